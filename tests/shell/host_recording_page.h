#pragma once
// A list page that records what the page host asks of it (page moves, commands), for the
// tests of the host and the navigation view; registered in place of a real page's factory.
#include <vector>

#include "api/ViewData.h"
#include "shell/NotifyTarget.h"
#include "shell/PageFamilies.h"
#include "shell/PageRegistry.h"
#include "pages/PageBase.h"
#include "pages/admin/HostLinks.h"

namespace {

constexpr UINT kRecordingPageId = 9140;
const DlgTemplate kRecordingPage = {kRecordingPageId, L"", 300, 150, L"MS Shell Dlg", 9, WS_CHILD, {}};
inline const bool kRecordingPageRegistered = ui::RegisterDialogTemplate(kRecordingPage);

// Records what the host asks of it: page moves and the commands it receives.
class RecordingPage : public CDlgCurPageNumber {
public:
    RecordingPage() : CDlgCurPageNumber(kRecordingPageId) {}
    BOOL OnInitDialog() override
    {
        CDlgCurPageNumber::OnInitDialog();
        if (CListCtrl* list = CreatePageList()) {
            list->InsertColumn(0, L"合约", LVCFMT_LEFT, 120);
            list->InsertItem(0, L"CU2601");
        }
        return TRUE;
    }
    void GotoPage(int nPage) override
    {
        if (nPage != -1)
            m_nCurPage = nPage;
        gotos.push_back(nPage);
        // Page 0 is a new navigation node: as the fee page, ask for its rows.
        T_NavigationNode node;
        if (nPage == 0 && SelectedNavigationNode(node))
            QueryRowsOf(int(node.data));
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(int(wParam));
        // As the fee page does: the rows its own latest query brought are the rows it shows.
        if (wParam == WPARAM(REQ_FEE_QUERY_FEES)) {
            const auto* result = reinterpret_cast<const RequestResult*>(lParam);
            if (const RequestTicket answer = TakeAnswer(REQ_FEE_QUERY_FEES); answer && result && result->code == 0)
                ShowingRowsOf(answer);
        }
        DiscardNotification(wParam, lParam);
        return TRUE;
    }
    // The navigation makes a page that shows one object's rows ask for them; this one asks
    // for a fee template's rows, as the fee page does.
    void QueryRowsOf(int subject) override
    {
        rowQueries.push_back(subject);
        if (CViewData* viewData = ViewData())
            AwaitRows(viewData->RequestQueryFees(subject, 1, 1000000));
    }
    std::vector<int> gotos;
    std::vector<int> commands;
    std::vector<int> rowQueries;
};

RecordingPage* AsRecording(CDlgCurPageNumber* page) { return dynamic_cast<RecordingPage*>(page); }

// Registers RecordingPage for the kinds while the object lives; then the real pages again, so
// a whole-console test run later in the same process gets them.
class RecordingPages {
public:
    explicit RecordingPages(std::vector<PageKind> kinds) : m_kinds(std::move(kinds))
    {
        // The families register once per process (the first page host does it); done first
        // here, they can no longer put their real pages back in place of these.
        RegisterPageFamilies();
        for (PageKind kind : m_kinds)
            RegisterPageFactory(kind, [] { return new RecordingPage; });
    }
    ~RecordingPages()
    {
        for (PageKind kind : m_kinds)
            RegisterPageFactory(kind, nullptr);
        for (PageFamilyRegistration registerFamily : kPageFamilies)
            registerFamily();
    }

private:
    std::vector<PageKind> m_kinds;
};

}  // namespace
