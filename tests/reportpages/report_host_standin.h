#pragma once
// Stand-ins for the page host and the navigation tree, as far as a report page sees them.
#include <algorithm>
#include <vector>

#include "pages/PageBase.h"
#include "report_pages_support.h"
#include "reports/ReportHost.h"
#include "shell/TopView.h"

// The page host as far as a page sees it: receives the answers (the session object's
// m_pTopView) and passes its pages' codes on, and counts the page-label redraws.
class HostStandIn : public CWnd, public IPageHost {
public:
    HostStandIn()
    {
        CreateEx(0, nullptr, L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1100, 520), nullptr, 0);
    }
    ~HostStandIn() override { m_target.Leave(); }
    void Join(CViewData& view) { m_target.Join(view.m_pTopView); }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        heard.push_back(wParam);
        // The report codes go on to the page; the rest (86 and the log refresh) the page
        // host keeps for itself.
        const bool forPage = (wParam >= REQ_REPORT_QUERY_FUNDS && wParam <= REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1) ||
                             wParam == REQ_REPORT_QUERY_FINAL_DATA || wParam == REQ_REPORT_QUERY_FINAL_DATA_EXPORT ||
                             wParam == REQ_LOG_QUERY_OPERATE_LOGS;
        if (page && forPage)
            page->SendMessage(WM_COMMAND, wParam, lParam);
        else
            DiscardNotification(wParam, lParam);
        return TRUE;
    }
    void UpdatePageNumberText() override { ++labelRedraws; }

    bool Heard(WPARAM id) const { return std::count(heard.begin(), heard.end(), id) > 0; }

    CWnd* page = nullptr;
    std::vector<WPARAM> heard;
    int labelRedraws = 0;

private:
    CNotifyTarget m_target{*this};
};

// The navigation tree's selection as the pages read it.
inline void SelectNode(int id, int type, const wchar_t* text = L"上海营业部")
{
    SetTreeSelectionReader([=] { return TreeSelection{true, id, type, text}; });
}

