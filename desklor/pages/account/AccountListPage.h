#pragma once
// CAccountListPage: what the master-account and sub-account pages share. Each fills the page
// with one list control whose rows carry the account's id, checks a command's right and
// selected row before it acts, and opens the dialog of an answer (detail, funds) only on the
// row the answer was asked for (CDlgCurPageNumber::RowOfAwaitedAnswer).
#include <optional>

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

private:
    // The id of the row the command acts on (0 when it needs none); nothing, after its
    // message, when the right or the needed row is missing.
    std::optional<int> CheckCommand(const wchar_t* rightKey, const wchar_t* deniedText, bool needsRow);

    const wchar_t* m_noRowText;
};
