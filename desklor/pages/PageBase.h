#pragma once
// CDlgCurPageNumber: the base of every list page. The server pages each list query
// ("pageNum", "pageSize" in, "totalSize" out); the base keeps the three numbers the paging
// needs and the two operations through which the page host's navigator reads and moves the
// page in front without knowing its class.
//
// It also holds what the list pages share: the empty paint cycle, the list control that fills
// the whole page (created by CreatePageList, sized by OnSize), the rule for the selected row,
// the rights check before a command and the redraw of the host's page label after a fill.
#include <memory>
#include <optional>

#include "shell/AwaitedAnswers.h"
#include "shell/NotifyTarget.h"
#include "ui.h"

class CViewData;

// The window that holds the pages: redraws its "当前第%i/%i页" label after a page was filled.
class IPageHost {
public:
    virtual ~IPageHost() = default;
    virtual void UpdatePageNumberText() = 0;
};

class CDlgCurPageNumber : public CDialog {
public:
    explicit CDlgCurPageNumber(UINT templateId, CWnd* parent = nullptr) : CDialog(templateId, parent), m_awaited(*this)
    {
        AcceptNotifications(*this);  // the page host forwards answers here
    }

    int m_nTotalCount = 0;  // rows the server reported for the list query ("totalSize")
    int m_nPageSize = 100;  // rows per page ("pageSize")
    int m_nCurPage = 1;     // page shown, counted from 1 ("pageNum")

    // The page shown and the number of pages. The standard body serves every page the server
    // pages; a page that pages itself otherwise overrides it.
    virtual void GetPageInfo(int& nCurPage, int& nPageCount);
    // Moves to page nPage and asks for it again; -1 keeps the page (a refresh).
    virtual void GotoPage(int nPage) = 0;

    // Pages that hold rows, at least 1: ceil(total / pageSize).
    static int PageCount(int totalCount, int pageSize);
    // The first row in the selected state, -1 when none: commands act on this row only.
    static int SelectedRow(const CListCtrl& list);
    // A page that shows the rows of the object chosen in the navigation (a template's rates or
    // rows) sends their query itself and owns the wait: only the answer to its own latest query
    // fills it. The navigation and the page host ask through this.
    virtual void QueryRowsOf(int subject) { (void)subject; }
    // After a change of `subject` (a template's rows, a category's rules) the page asks again
    // for its rows when they are what it shows or waits for; a page that went on to another
    // object, or to none, asks nothing.
    void RefreshRowsOf(int subject);
    // The navigation's selection is no object whose rows the page shows (a group above the
    // templates): the page waits no more, shows no rows and says `whatToChoose` in its list.
    void ShowNoRows(const wchar_t* whatToChoose);
    // The page host brought the page in front. The host frees the answers of a page that is not
    // in front, so a page still waiting for its rows, or showing none of the selection's, asks
    // for them again here.
    virtual void OnShownInFront() {}
    // Whether the list shows the rows of `subject` as the answer to the page's own latest query
    // of them gave them: false while that answer is awaited or after it failed, when the list
    // may still show another object's rows.
    bool ShowsRowsOf(int subject) const { return m_rowsShown && m_rowsShown.subject == subject; }
    // The ticket of the answer whose rows the list shows; none while it waits.
    const RequestTicket& RowsShown() const { return m_rowsShown; }
    // The text told when a command would act on rows that are not yet those of the object
    // selected, its own not having arrived yet.
    static const wchar_t* RowsNotLoadedText();
    // What a template's rows page says while the selection is a group, not a template.
    static const wchar_t* ChooseTemplateText();

    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;

    // The list control that fills the page, or null (no session object, or a page whose list
    // comes from its dialog template).
    CListCtrl* GetPageList() const { return m_pList.get(); }

protected:
    // For OnInitDialog of the pages whose client area is one list: creates the report-style
    // list (grid lines, full-row selection, control id 0), sized by OnSize. Without a session
    // object it creates nothing and returns null.
    CListCtrl* CreatePageList();
    // Looks for rightKey among the user's right keys (exact text). When missing, shows
    // deniedText under "提示" and answers false.
    bool CheckRight(const wchar_t* rightKey, const wchar_t* deniedText);
    // After a fill: the window holding the pages redraws its page label.
    void RefreshHostPageLabel();
    // The session object through the application's document, or null.
    static CViewData* ViewData();

    // An answer that opens a dialog (a detail, funds) belongs to the row it was asked for:
    // the page keeps the ticket of its request about the row's id. `loading`: the list that
    // will show the answer, empty and saying so until then.
    void AwaitAnswer(const RequestTicket& ticket, CListCtrl* loading = nullptr) { m_awaited.Await(ticket, loading); }
    // The ticket of the notification being handled when it answers the page's latest request
    // of `code`; none otherwise.
    RequestTicket TakeAnswer(E_RequestCode code) { return m_awaited.Take(code); }
    // The page sent the query of the rows it shows (`ticket`): until its answer is shown the
    // list shows no rows, only that they are loading.
    // `refusedText` is what the list says when the query could not be sent (the
    // administrator lacks the right to the list).
    void AwaitRows(const RequestTicket& ticket, const wchar_t* refusedText = nullptr);
    // The page's waits, for the pages that take their answers with a copy (TakeOwn, TakeCopy).
    CAwaitedAnswers& Awaited() { return m_awaited; }
    // For OnShownInFront of a page that shows the rows (answers of `code`) of the navigation's
    // selection, `selected` (none when nothing whose rows it shows is selected): a page still
    // waiting for its rows, or not showing the selection's, asks for them again; with nothing
    // selected it stops waiting.
    void AskForRowsWhenShown(E_RequestCode code, std::optional<int> selected);
    // The list now shows the rows `answer` (the page's own) gave.
    void ShowingRowsOf(const RequestTicket& answer) { m_rowsShown = answer; }

private:
    std::unique_ptr<CListCtrl> m_pList;
    CAwaitedAnswers m_awaited;
    RequestTicket m_rowsShown;
    RequestTicket m_rowsAsked;  // the page's latest query of the rows it shows or waits for
    std::optional<E_RequestCode> m_rowsCode;  // the code of its rows queries, once one was sent
};
