/*
 * Answers small questions about the selected group, the level-1 groups and a cached group name
 * from the page host, the navigation view and the session, giving an empty result when that source
 * is absent.
 */
#include "AccountHost.h"

#include "api/ViewData.h"
#include "codepage.h"
#include "shell/LeftView.h"
#include "shell/TopView.h"

std::optional<T_SelectedGroup> SelectedAccountGroup()
{
    const CTopView* host = CTopView::Instance();
    if (!host)
        return std::nullopt;
    return T_SelectedGroup{host->m_nSelGroupId, host->m_nNodeType};
}

bool HasLevel1Groups()
{
    const CLeftView* left = CLeftView::Instance();
    return left && !left->m_vecLevel1Ids.empty();
}

CString CachedGroupName(CViewData& viewData, int id)
{
    // The lock lasts until the return, because the loop walks the session's own array and the name
    // must be copied out first.
    auto lock = viewData.LockCache();
    if (!viewData.m_pSession)
        return CString();
    for (const Json::Value& group : jsonread::Elements(viewData.m_pSession->m_groups)) {
        int groupId = 0;
        if (jsonread::ReadInt(group, "id", groupId) && groupId == id)
            return CString(codepage::GbkToWide(jsonread::TextOr(group, "name")).c_str());
    }
    return CString();
}
