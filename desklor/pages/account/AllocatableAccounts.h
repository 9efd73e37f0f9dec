#pragma once
// The master accounts a dialog offers for one group, from the allocatable-accounts answer of
// one type: 0 those that may still be allocated to the group (the allocation dialog), 1 those
// a sub-account of the group may trade through (the sub-account dialog). Both types share one
// request code and the dialog open at the time hears of every answer of it, so the dialog
// shows a list only when its own request's answer filled the cache of its type: a list asked
// for another group, by a dialog that has closed, or of the other type never reaches it.
//
// While the list is on its way the combo box that will show it is disabled and holds the one
// entry "正在加载…", and the cursor over the dialog is busy. When the answer failed the person
// is told why, and the combo box says that the list is missing.
#include <optional>

#include <json/value.h>

#include "shell/AwaitedAnswers.h"
#include "uicontrols.h"

class CViewData;

class CAllocatableAccounts {
public:
    // `dialog` offers the list in `combo`.
    CAllocatableAccounts(CWnd& dialog, CComboBox& combo, int type)
        : m_dialog(dialog), m_combo(combo), m_type(type), m_awaited(dialog)
    {
    }

    // Asks for the list of group `groupId` and waits for that answer only.
    void Ask(CViewData& viewData, int groupId);
    // The list the answer of `ticket` (about group `groupId`) put in the cache of this type;
    // nothing when that answer has not come or another one replaced it.
    std::optional<Json::Value> ListOf(CViewData& viewData, const RequestTicket& ticket, int groupId) const;
    // In OnCommand of the answer, whose RequestResult (`lParam`) it frees: when the
    // notification answers the dialog's latest request, the list it brought, the combo box
    // emptied and enabled to show it. Nothing otherwise: not the dialog's own answer; a failure,
    // told under "提示"; or a list a later answer replaced before it could be read, asked again.
    std::optional<Json::Value> TakeList(CViewData* viewData, LPARAM lParam);
    // Why the combo box offers no master account of the group: it is loading, or its answer
    // failed. Empty once the list is shown (which may be empty).
    const wchar_t* WhyNoList() const { return m_whyNoList; }
    // Whether the list is missing because its answer failed (as against still loading).
    bool Failed() const;

private:
    // The combo box disabled with the single entry `entry`; `why` for WhyNoList.
    void ShowNoList(const wchar_t* entry, const wchar_t* why);

    CWnd& m_dialog;
    CComboBox& m_combo;
    const int m_type;
    int m_groupId = -1;
    const wchar_t* m_whyNoList = nullptr;
    CAwaitedAnswers m_awaited;
};
