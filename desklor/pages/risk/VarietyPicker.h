#pragma once
// CVarietyPicker: the exchange tree and the variety check list that the variety rule dialog
// and the variety selection dialog share. It works on its own copy of the variety tree, whose
// per-variety selected flag keeps the ticks of every exchange, also of those not shown.
#include <vector>

#include "api/Records.h"
#include "uicontrols.h"
#include "uidialog.h"

class CVarietyPicker {
public:
    enum { IDC_SELECT_EXCHANGE = 1028, IDC_SELECT_ALL_EXCHANGES = 1029, IDC_CLEAR_VARIETIES = 1030 };

    CVarietyPicker(int treeId, int listId) : m_treeId(treeId), m_listId(listId) {}
    CVarietyPicker(const CVarietyPicker&) = delete;
    CVarietyPicker& operator=(const CVarietyPicker&) = delete;

    // Adds the tree, list and button handlers to the dialog's tables (its constructor).
    void Connect(CWnd& dialog);
    void Bind(CDataExchange* pDX);
    // Gives the list its check boxes.
    void Prepare();
    // Copies the session's variety tree and inserts one root item per exchange.
    void Load(const std::vector<VarietyGroup>& varieties);
    // Selects the first exchange, which lists its varieties with their ticks.
    void SelectFirstExchange();

    void OnSelchangedExchangeTree();
    void OnItemchangedVarietyList(const NMLISTVIEW& change);
    void OnSelectExchange();
    void OnSelectAllExchanges();
    void OnClearVarieties();

    std::vector<VarietyGroup> m_varieties;
    CTreeCtrl m_tree;
    CListCtrl m_list;

private:
    VarietyGroup* SelectedGroup();
    void CheckAllRows(bool checked);

    int m_treeId;
    int m_listId;
    // While the picker itself fills or ticks the list, the list's item-changed notifications
    // (a new row says "unchecked") must not overwrite the flags they come from.
    bool m_bFilling = false;
};
