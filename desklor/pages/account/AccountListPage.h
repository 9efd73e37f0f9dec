#pragma once
// CAccountListPage: what the master-account and sub-account pages share. Each fills the page
// with one list control whose rows carry the account's id, checks a command's right and
// selected row before it acts, and opens the dialog of an answer (detail, funds) for the row
// the answer was asked about, as that row was when the person chose the action: moving the
// selection meanwhile neither drops the action nor turns it onto another row. The dialog
// names the account in its title.
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <json/value.h>

#include "AccountHost.h"
#include "pages/PageBase.h"

class CViewData;

// A command of an account page: its right key, the message without it, whether it needs a
// selected row, and what it does with the row's id (0 when it needs none).
template <class Page>
struct T_AccountCommand {
    UINT id;
    const wchar_t* rightKey;
    const wchar_t* deniedText;
    bool needsRow;
    void (Page::*action)(int id);
};

class CAccountListPage : public CDlgCurPageNumber {
public:
    BOOL OnInitDialog() override;

    CListCtrl* m_pList = nullptr;  // owned by the page base
    CViewData* m_pViewData = nullptr;

protected:
    // noRowText: the message of a command that needs a row when none is selected.
    explicit CAccountListPage(const wchar_t* noRowText);

    // Runs command `id` of `commands` after its checks; false when `id` is none of them.
    template <class Page, size_t N>
    bool RunCommand(Page& page, UINT id, const T_AccountCommand<Page> (&commands)[N])
    {
        for (const T_AccountCommand<Page>& command : commands) {
            if (command.id != id)
                continue;
            if (const std::optional<int> item = CheckCommand(command.rightKey, command.deniedText, command.needsRow))
                (page.*command.action)(*item);
            return true;
        }
        return false;
    }

    enum { kMasterAccountKind = 1, kSubAccountKind = 2 };
    // The risk rules loaded on account `id` of `kind`, in the rule loading dialog (modal).
    void RunRuleLoading(int kind, int id);
    // The fee, margin or exchange-rate template (templateKind) of account `id` of `kind`, in
    // the template loading dialog (modal), the group taken from the navigation view; the
    // template the account has is named in column `loadedColumn` of the selected row.
    void RunTemplateLoading(int templateKind, int kind, int id, int loadedColumn);

    // The row an action (修改, 出入金) asked about, kept from the moment the person chose it.
    struct T_AskedRow {
        RequestTicket ticket;                // the request its answer answers
        std::function<RequestTicket()> ask;  // sends that request again
        int id = 0;                          // the account's id
        std::vector<CString> cells;          // the row's texts
        Json::Value sent;                    // the row as the server sent it (null when the page keeps none)
        T_SelectedGroup group;               // the group selected then
    };
    // The text of `column` of the row asked about; empty when the row had none.
    static CString Cell(const T_AskedRow& asked, int column);
    // Sends `ask` about the selected row (whose id is `id`) and keeps the row for its answer;
    // `sent`: the row as the server sent it. The cursor over the page is busy until the answer.
    void AskAbout(int id, std::function<RequestTicket()> ask, Json::Value sent = Json::Value());
    // The action's answer of `code` in hand: the row asked about and the copy of `cache` of the
    // session record, taken by the one policy (CAwaitedAnswers::TakeOwn). Nothing when the
    // answer is not the page's own, failed (`failure` told under "提示") or was replaced (asked
    // again).
    struct T_ActionAnswer {
        T_AskedRow asked;
        Json::Value copy;
    };
    std::optional<T_ActionAnswer> TakeActionAnswer(E_RequestCode code, const std::optional<CString>& failure,
                                                   Json::Value SessionData::*cache);
    // The same, for an answer posted as a RequestResult (`lParam`, freed here).
    std::optional<T_ActionAnswer> TakeActionAnswer(E_RequestCode code, LPARAM lParam, Json::Value SessionData::*cache);

private:
    // The id of the row the command acts on (0 when it needs none); nothing, after its
    // message, when the right or the needed row is missing.
    std::optional<int> CheckCommand(const wchar_t* rightKey, const wchar_t* deniedText, bool needsRow);
    // Sends the request of `asked` and keeps it until its answer.
    void Send(T_AskedRow asked);

    const wchar_t* m_noRowText;
    std::map<E_RequestCode, T_AskedRow> m_asked;  // by the code of the action's answer
};
