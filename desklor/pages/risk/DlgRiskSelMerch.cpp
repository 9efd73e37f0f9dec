/*
 * Lets the user tick varieties and turns the ticks back into a code list for the caller. On
 * opening, the cached varieties are copied under the lock, the caller's codes are ticked in that
 * copy and the picker is loaded from it. OK merges the ticks with the codes the dialog was opened
 * with, so m_strCodes has to be set before the dialog runs; it is overwritten only when the choice
 * is accepted.
 */
#include "DlgRiskSelMerch.h"

#include "RiskRuleModel.h"
#include "api/ViewData.h"
#include "shell/DesklorApp.h"

namespace {

const DlgTemplate kSelMerchTemplate = {CDlgRiskSelMerch::IDD, L"选择品种", 401, 252, L"MS Shell Dlg", 8, DS_MODALFRAME, {
    {1049, DlgItemKind::TreeCtrl, L"", 7, 7, 120, 210, TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
    {1053, DlgItemKind::ListCtrl, L"", 132, 7, 262, 210, LVS_LIST | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
    {1028, DlgItemKind::PushButton, L"全选当前交易所", 7, 228, 70, 14, WS_TABSTOP},
    {1029, DlgItemKind::PushButton, L"全选所有交易所", 82, 228, 70, 14, WS_TABSTOP},
    {1030, DlgItemKind::PushButton, L"清空", 157, 228, 45, 14, WS_TABSTOP},
    {IDOK, DlgItemKind::PushButton, L"确定", 287, 228, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, DlgItemKind::PushButton, L"取消", 344, 228, 50, 14, WS_TABSTOP},
}};
const bool kSelMerchRegistered = ui::RegisterDialogTemplate(kSelMerchTemplate);

}  // namespace

CDlgRiskSelMerch::CDlgRiskSelMerch(CWnd* parent) : CDialog(IDD, parent)
{
    m_picker.Connect(*this);
}

void CDlgRiskSelMerch::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    m_picker.Bind(pDX);
}

BOOL CDlgRiskSelMerch::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_picker.Prepare();
    CViewData* viewData = TheViewData();
    if (!viewData)
        return TRUE;
    std::vector<VarietyGroup> varieties;
    {
        // The block ends with the copy, so the cache lock is not held while the controls are
        // filled.
        auto lock = viewData->LockCache();
        varieties = viewData->m_varieties;
    }
    risk::SelectVarieties(varieties, m_strCodes);
    m_picker.Load(varieties);
    m_picker.SelectFirstExchange();
    return TRUE;
}

void CDlgRiskSelMerch::OnOK()
{
    // The codes the selection started from keep their order, and those no variety has stay.
    const std::string codes = risk::MergedVarietyCodes(m_picker.m_varieties, m_strCodes);
    if (codes.empty()) {
        MessageBox(L"请选择至少一个交易品种", L"提示", MB_OK);
        return;
    }
    m_strCodes = codes;
    // A kept code that no variety has adds nothing here, so there can be fewer names than codes.
    m_strNames = codes == "0" ? risk::GbkOf(L"全部品种") : risk::SelectionOf(m_picker.m_varieties, ' ').names;
    CDialog::OnOK();
}
