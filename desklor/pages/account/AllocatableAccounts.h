#pragma once
// The master accounts a dialog offers for one group, from the allocatable-accounts answer of
// one type: 0 those that may still be allocated to the group (the allocation dialog), 1 those
// a sub-account of the group may trade through (the sub-account dialog). Both types share one
// request code and the dialog open at the time hears of every answer of it, so the dialog
// shows a list only when its own request's answer filled the cache of its type: a list asked
// for another group, by a dialog that has closed, or of the other type never reaches it.
#include <optional>

#include <json/value.h>

#include "shell/AwaitedAnswers.h"

class CViewData;

class CAllocatableAccounts {
public:
    explicit CAllocatableAccounts(int type) : m_type(type) {}

    // Asks for the list of group `groupId` and waits for that answer only.
    void Ask(CViewData& viewData, int groupId);
    // The list the answer of `ticket` (about group `groupId`) put in the cache of this type;
    // nothing when that answer has not come or another one replaced it.
    std::optional<Json::Value> ListOf(CViewData& viewData, const RequestTicket& ticket, int groupId) const;
    // In OnCommand of the answer: the list when the notification being handled answers the
    // dialog's latest request; nothing otherwise. When a later answer replaced the list
    // before it could be read, the group's list is asked for again.
    std::optional<Json::Value> TakeList(CViewData& viewData);

private:
    const int m_type;
    int m_groupId = -1;
    CAwaitedAnswers m_awaited;
};
