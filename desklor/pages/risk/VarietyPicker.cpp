/*
 * Shows one exchange's varieties at a time as check rows beside an exchange tree, while the ticks
 * of every exchange live in the selected flags of m_varieties. A tree selection rebuilds the list
 * from those flags, and a tick by the person writes back to the flag of its variety. The three
 * buttons change the flags first and then the visible rows. The controls must be bound before
 * Prepare, Load and SelectFirstExchange run, in that order.
 */
#include "VarietyPicker.h"

#include "RiskRuleModel.h"

void CVarietyPicker::Connect(CWnd& dialog)
{
    dialog.OnNotifyCode(TVN_SELCHANGED, m_treeId, [this](NMHDR*, LRESULT*) { OnSelchangedExchangeTree(); });
    dialog.OnNotifyCode(LVN_ITEMCHANGED, m_listId, [this](NMHDR* hdr, LRESULT*) {
        OnItemchangedVarietyList(*reinterpret_cast<NMLISTVIEW*>(hdr));
    });
    dialog.OnControl(BN_CLICKED, IDC_SELECT_EXCHANGE, [this] { OnSelectExchange(); });
    dialog.OnControl(BN_CLICKED, IDC_SELECT_ALL_EXCHANGES, [this] { OnSelectAllExchanges(); });
    dialog.OnControl(BN_CLICKED, IDC_CLEAR_VARIETIES, [this] { OnClearVarieties(); });
}

void CVarietyPicker::Bind(CDataExchange* pDX)
{
    DDX_Control(pDX, m_treeId, m_tree);
    DDX_Control(pDX, m_listId, m_list);
}

void CVarietyPicker::Prepare()
{
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_CHECKBOXES);
}

// Each root item carries its group id as item data, which is how SelectedGroup gets back from the
// tree to m_varieties.
void CVarietyPicker::Load(const std::vector<VarietyGroup>& varieties)
{
    m_tree.DeleteAllItems();
    m_varieties = varieties;
    for (const VarietyGroup& group : m_varieties) {
        HTREEITEM item = m_tree.InsertItem(risk::WideOf(group.name));
        m_tree.SetItemData(item, DWORD_PTR(group.id));
    }
}

void CVarietyPicker::SelectFirstExchange()
{
    HTREEITEM first = m_tree.GetRootItem();
    if (!first)
        return;
    m_tree.SelectItem(first);
    OnSelchangedExchangeTree();  // also when it was selected already: the ticks may have changed
}

// The pointer leads into m_varieties, so it must not be kept across a Load, which replaces that
// vector.
VarietyGroup* CVarietyPicker::SelectedGroup()
{
    HTREEITEM item = m_tree.GetSelectedItem();
    if (!item)
        return nullptr;
    const int id = int(m_tree.GetItemData(item));
    for (VarietyGroup& group : m_varieties)
        if (group.id == id)
            return &group;
    return nullptr;
}

void CVarietyPicker::OnSelchangedExchangeTree()
{
    if (m_varieties.empty() || !m_tree.GetSelectedItem())
        return;
    m_bFilling = true;
    m_list.DeleteAllItems();
    if (const VarietyGroup* group = SelectedGroup()) {
        m_list.SetRedraw(FALSE);
        for (const VarietyInfo& variety : group->items) {
            // Inserting at the current row count appends, so the rows follow the order of the
            // group; the variety id travels as row data for the way back.
            const int row = m_list.InsertItem(LVIF_TEXT | LVIF_PARAM, m_list.GetItemCount(), risk::WideOf(variety.name),
                                              0, 0, 0, LPARAM(variety.id));
            m_list.SetCheck(row, variety.selected);
        }
        m_list.SetRedraw(TRUE);
    }
    m_bFilling = false;
}

void CVarietyPicker::OnItemchangedVarietyList(const NMLISTVIEW& change)
{
    // Ticks arrive as state changes of a row; an iItem of -1 stands for no single row and has no
    // flag to update.
    if (m_bFilling || change.uChanged != LVIF_STATE || change.iItem < 0)
        return;
    VarietyGroup* group = SelectedGroup();
    if (!group)
        return;
    const int id = int(m_list.GetItemData(change.iItem));
    for (VarietyInfo& variety : group->items)
        if (variety.id == id)
            variety.selected = m_list.GetCheck(change.iItem) != FALSE;
}

void CVarietyPicker::CheckAllRows(bool checked)
{
    m_bFilling = true;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        m_list.SetCheck(row, checked);
    m_bFilling = false;
}

void CVarietyPicker::OnSelectExchange()
{
    if (VarietyGroup* group = SelectedGroup())
        for (VarietyInfo& variety : group->items)
            variety.selected = true;
    CheckAllRows(true);
}

void CVarietyPicker::OnSelectAllExchanges()
{
    risk::SetAllVarieties(m_varieties, true);
    CheckAllRows(true);
}

void CVarietyPicker::OnClearVarieties()
{
    risk::SetAllVarieties(m_varieties, false);
    CheckAllRows(false);
}
