#include "AccountListPage.h"

#include "pages/risk/DlgRiskSet.h"

namespace {

// The empty child page the account lists fill with their list control.
const DlgTemplate kPageTemplate = {131, L"", 300, 200, L"MS Shell Dlg", 9, WS_CHILD, {}};
const bool kPageRegistered = ui::RegisterDialogTemplate(kPageTemplate);

}  // namespace

BOOL CAccountListPage::OnInitDialog()
{
    CDlgCurPageNumber::OnInitDialog();
    m_pViewData = ViewData();
    m_pList = CreatePageList();
    return TRUE;
}

std::optional<int> CAccountListPage::CheckCommand(const wchar_t* rightKey, const wchar_t* deniedText, bool needsRow)
{
    if (!m_pViewData || !m_pList || !CheckRight(rightKey, deniedText))
        return std::nullopt;
    const int row = SelectedRow(*m_pList);
    if (row < 0) {
        if (!needsRow)
            return 0;
        MessageBox(m_noRowText, L"提示", MB_OK);
        return std::nullopt;
    }
    return int(m_pList->GetItemData(row));
}

int CAccountListPage::RowOfAwaitedAnswer() const
{
    if (!m_pList)
        return -1;
    const int row = SelectedRow(*m_pList);
    if (row < 0 || int(m_pList->GetItemData(row)) != m_nAnswerId)
        return -1;
    return row;
}

void CAccountListPage::RunRuleLoading(int kind, int id)
{
    CDlgRiskSet dlg(this);
    dlg.m_nAccountType = kind;
    dlg.m_nAccountId = id;
    dlg.DoModal();
}
