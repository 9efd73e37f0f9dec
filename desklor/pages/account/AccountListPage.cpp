/*
 * Runs the commands of an account list and matches each later answer to the row it was asked
 * about. A command first passes CheckCommand; an action that needs server data then goes through
 * AskAbout, which copies the selected row, and Send, which files it in m_asked under the request
 * code. TakeActionAnswer pairs the arriving answer with that copy and hands both to the page. One
 * row is kept per code, so a newer request of the same code replaces the older one.
 */
#include "AccountListPage.h"

#include <memory>
#include <utility>

#include "api/ViewData.h"
#include "shell/SessionAnswers.h"

#include "pages/ListPageTemplate.h"
#include "pages/risk/DlgRiskSet.h"
#include "pages/template/DlgLoadTemplete.h"

CAccountListPage::CAccountListPage(const wchar_t* noRowText)
    : CDlgCurPageNumber(ListPageTemplateId()), m_noRowText(noRowText)
{
}

BOOL CAccountListPage::OnInitDialog()
{
    CDlgCurPageNumber::OnInitDialog();
    m_pViewData = ViewData();
    // Stays null without a session object; CheckCommand then refuses, so the actions it guards may
    // use the list unchecked.
    m_pList = CreatePageList();
    return TRUE;
}

std::optional<int> CAccountListPage::CheckCommand(const wchar_t* rightKey, const wchar_t* deniedText, bool needsRow)
{
    // The right is checked before the row, so a person without it is told that and is not asked to
    // select a row first.
    if (!m_pViewData || !m_pList || !CheckRight(rightKey, deniedText))
        return std::nullopt;
    const int row = SelectedRow(*m_pList);
    if (row < 0) {
        // Zero stands for no selection here; with a row selected, even a command that needs none
        // receives that row's id.
        if (!needsRow)
            return 0;
        MessageBox(m_noRowText, L"提示", MB_OK);
        return std::nullopt;
    }
    return int(m_pList->GetItemData(row));
}

void CAccountListPage::RunRuleLoading(int kind, int id)
{
    CDlgRiskSet dlg(this);
    dlg.m_nAccountType = kind;
    dlg.m_nAccountId = id;
    dlg.DoModal();
}

void CAccountListPage::RunTemplateLoading(int templateKind, int kind, int id, int loadedColumn)
{
    CDlgLoadTemplete dlg(this);
    if (const int row = SelectedRow(*m_pList); row >= 0)
        dlg.m_strLoadedName = m_pList->GetItemText(row, loadedColumn);
    dlg.m_nKind = templateKind;
    dlg.m_nGroupId = -1;
    dlg.m_nAccountId = id;
    dlg.m_nAccountType = kind;
    dlg.DoModal();
}

void CAccountListPage::AskAbout(int id, std::function<RequestTicket()> ask, Json::Value sent)
{
    T_AskedRow asked;
    asked.ask = std::move(ask);
    asked.id = id;
    asked.sent = std::move(sent);
    asked.group = SelectedAccountGroup().value_or(T_SelectedGroup{});
    // The texts are copied now, since the selection may have moved or the list been refilled by
    // the time the answer comes.
    if (const int row = SelectedRow(*m_pList); row >= 0)
        for (int column = 0; column < m_pList->GetHeaderCtrl()->GetItemCount(); ++column)
            asked.cells.push_back(m_pList->GetItemText(row, column));
    Send(std::move(asked));
}

void CAccountListPage::Send(T_AskedRow asked)
{
    // An empty ticket means there is no answer to wait for, so the row is not kept.
    asked.ticket = asked.ask();
    if (!asked.ticket)
        return;
    AwaitAnswer(asked.ticket);
    // The key is read before the assignment moves the contents out of `asked`, as std::move itself
    // is only a cast.
    m_asked[asked.ticket.Code()] = std::move(asked);
}

CString CAccountListPage::Cell(const T_AskedRow& asked, int column)
{
    return column >= 0 && size_t(column) < asked.cells.size() ? asked.cells[size_t(column)] : CString();
}

std::optional<CAccountListPage::T_ActionAnswer> CAccountListPage::TakeActionAnswer(
    E_RequestCode code, const std::optional<CString>& failure, Json::Value SessionData::*cache)
{
    const auto asked = m_asked.find(code);
    if (!m_pViewData || asked == m_asked.end())
        return std::nullopt;
    // The last callback sends again with a copy of the kept row, because Send overwrites that same
    // map entry. Assigning to an existing key leaves the iterator `asked` valid for the lines
    // below.
    const auto taken = Awaited().TakeOwn(
        code, failure,
        [&](const RequestTicket& ticket) { return CopySessionAnswer(*m_pViewData, cache, ticket); },
        [&](const RequestTicket&) { Send(asked->second); });
    std::optional<T_ActionAnswer> answer;
    // The row is handed out only if its ticket is the one taken, so an answer is not paired with
    // the row of another request.
    if (taken && asked->second.ticket == taken.ticket)
        answer = T_ActionAnswer{std::move(asked->second), std::move(*taken.copy)};
    if (!Awaited().Awaits(code))
        m_asked.erase(asked);  // the wait ended: the answer is in hand, or its failure was told
    return answer;
}

std::optional<CAccountListPage::T_ActionAnswer> CAccountListPage::TakeActionAnswer(E_RequestCode code, LPARAM lParam,
                                                                                  Json::Value SessionData::*cache)
{
    const std::unique_ptr<RequestResult> result(reinterpret_cast<RequestResult*>(lParam));
    return TakeActionAnswer(code, FailureText(result.get()), cache);
}
