#pragma once
// A list page that records what the page host asks of it (page moves, commands), for the
// tests of the host and the navigation view; registered in place of a real page's factory.
#include <vector>

#include "shell/NotifyTarget.h"
#include "shell/PageRegistry.h"
#include "pages/PageBase.h"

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
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(int(wParam));
        DiscardNotification(wParam, lParam);
        return TRUE;
    }
    // The navigation makes a page that shows one object's rows ask for them.
    void QueryRowsOf(int subject) override { rowQueries.push_back(subject); }
    std::vector<int> gotos;
    std::vector<int> commands;
    std::vector<int> rowQueries;
};

RecordingPage* AsRecording(CDlgCurPageNumber* page) { return dynamic_cast<RecordingPage*>(page); }

// Registers RecordingPage for the kinds while the object lives.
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
    }

private:
    std::vector<PageKind> m_kinds;
};

}  // namespace
