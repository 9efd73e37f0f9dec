#include "AccountListPage.h"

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
