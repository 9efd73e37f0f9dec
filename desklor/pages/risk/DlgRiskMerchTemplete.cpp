/*
 * Lets the person choose varieties, a daily window and a ban on opening or closing, and sends them
 * as one rule. A new rule starts from empty entries; a modification asks for the stored rule, and
 * OnCommand hands the answer to ShowRule, which fills the controls and keeps the rule and the
 * boxes as first shown. OnOK compares against these, so that it can return what the controls
 * cannot express, and refuses to send a modification before the rule has arrived.
 */
#include "DlgRiskMerchTemplete.h"

#include "RiskRuleDialogs.h"
#include "RiskRuleModel.h"
#include "api/ViewData.h"
#include "shell/DesklorApp.h"

namespace {

// The code reaches these controls through id constants such as IDC_NAME, so a number changed here
// must be changed there too.
const DlgTemplate kMerchTemplate = {CDlgRiskMerchTemplete::IDD, L"交易品种", 365, 250, L"MS Shell Dlg", 8, DS_MODALFRAME, {
    {1027, DlgItemKind::TreeCtrl, L"", 7, 7, 110, 165, TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
    {1034, DlgItemKind::ListCtrl, L"", 122, 7, 236, 165, LVS_LIST | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
    {1028, DlgItemKind::PushButton, L"全选当前交易所", 7, 176, 70, 14, WS_TABSTOP},
    {1029, DlgItemKind::PushButton, L"全选所有交易所", 82, 176, 70, 14, WS_TABSTOP},
    {1030, DlgItemKind::PushButton, L"清空", 157, 176, 40, 14, WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"名称(可不填):", 7, 198, 52, 8},
    {1035, DlgItemKind::Edit, L"", 60, 196, 100, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {1036, DlgItemKind::CheckBox, L"禁止开仓", 175, 196, 50, 12, WS_TABSTOP},
    {1002, DlgItemKind::CheckBox, L"禁止平仓", 230, 196, 50, 12, WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"起始时间:", 7, 216, 38, 8},
    {1032, DlgItemKind::DateTime, L"", 46, 214, 55, 12, DTS_TIMEFORMAT | DTS_UPDOWN | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"终止时间:", 108, 216, 38, 8},
    {1033, DlgItemKind::DateTime, L"", 147, 214, 55, 12, DTS_TIMEFORMAT | DTS_UPDOWN | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"(起止均为0时表示全天有效)", 207, 216, 110, 8},
    {1072, DlgItemKind::Label, L"修改风控规则,所有已加载该规则的账号均受影响", 7, 234, 200, 8},
    {IDOK, DlgItemKind::PushButton, L"确定", 250, 230, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, DlgItemKind::PushButton, L"取消", 307, 230, 50, 14, WS_TABSTOP},
}};
// The constant exists for the call's side effect: registration runs during static initialization,
// after the template above it, because objects of one source file are initialized in order of
// definition.
const bool kMerchRegistered = ui::RegisterDialogTemplate(kMerchTemplate);

}  // namespace

CDlgRiskMerchTemplete::CDlgRiskMerchTemplete(CWnd* parent) : CDialog(IDD, parent), m_pViewData(TheViewData())
{
    m_picker.Connect(*this);
}

void CDlgRiskMerchTemplete::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    m_picker.Bind(pDX);
    DDX_Control(pDX, IDC_START_TIME, m_startPicker);
    DDX_Control(pDX, IDC_END_TIME, m_endPicker);
}

void CDlgRiskMerchTemplete::OnDestroy()
{
    // Counterpart of the Join in OnInitDialog. It also runs when that method returned early
    // without joining.
    m_notify.Leave();
    CDialog::OnDestroy();
}

BOOL CDlgRiskMerchTemplete::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_pViewData)
        return TRUE;
    m_picker.Prepare();
    // Joined before the rule is asked for, so that the dialog is already in place when the answer
    // comes.
    m_notify.Join(m_pViewData->m_pDlgRiskTemplete);
    if (m_bNew) {
        GetDlgItem(IDC_MODIFY_WARNING)->ShowWindow(SW_HIDE);
        m_startPicker.SetTime(risk::PickerTime(0, 0, 0));
        m_endPicker.SetTime(risk::PickerTime(0, 0, 0));
    } else {
        // The pickers and boxes are left alone here; ShowRule sets them when the answer arrives.
        AskForRiskRule(m_awaited, *m_pViewData, m_rule.id);
    }
    // The varieties are copied inside their own block, so the cache lock is released before the
    // picker is filled.
    std::vector<VarietyGroup> varieties;
    {
        auto lock = m_pViewData->LockCache();
        varieties = m_pViewData->m_varieties;
    }
    m_picker.Load(varieties);
    // In modify mode ShowRule selects the exchange instead, after it has marked the stored
    // varieties.
    if (m_bNew)
        m_picker.SelectFirstExchange();
    return TRUE;
}

risk::T_BanBoxes CDlgRiskMerchTemplete::BanBoxes()
{
    return {IsDlgButtonChecked(IDC_FORBID_OPEN) != 0, IsDlgButtonChecked(IDC_FORBID_CLOSE) != 0};
}

void CDlgRiskMerchTemplete::OnOK()
{
    // A modification whose rule never arrived has nothing to save: sending would overwrite
    // the stored rule with an empty one.
    if (!m_pViewData || (!m_bNew && !m_bLoaded))
        return;
    const risk::T_VarietySelection selection = risk::SelectionOf(m_picker.m_varieties, ';');
    // A modification also passes the stored codes to the merge, while a new rule has none to pass.
    // The check below tests the merged result, not the person's selection alone.
    const std::string codes = risk::MergedVarietyCodes(m_picker.m_varieties, m_bNew ? std::string() : m_stored.varietys);
    if (codes.empty()) {
        MessageBox(L"请选择至少一个交易品种", L"提示", MB_OK);
        return;
    }
    const risk::T_BanBoxes boxes = BanBoxes();
    const risk::T_BanAction ban = risk::BanActionOf(boxes.forbidOpen, boxes.forbidClose);
    // Boxes left as they showed the stored rule keep its action, which they may not show.
    const bool storedBan = m_bLoaded && boxes == m_shownBan;
    // If a stored action ticks neither box and the person leaves both clear, storedBan is true and
    // the rule passes with its old action. For a new rule m_bLoaded is false, so at least one box
    // is required.
    if (ban.action == risk::ACTION_NONE && !storedBan) {
        MessageBox(L"禁止开仓 和 禁止平仓 至少要勾选一个", L"提示", MB_OK);
        return;
    }
    CTime startShown, endShown;
    m_startPicker.GetTime(startShown);
    m_endPicker.GetTime(endShown);
    CString name;
    GetDlgItemText(IDC_NAME, name);

    // A modification starts from the stored rule, so fields not assigned below go back unchanged.
    RiskRuleDetail rule = m_bNew ? RiskRuleDetail() : m_stored;
    rule.id = m_rule.id;
    rule.name = risk::GbkOf(name);
    rule.varietys = codes;
    // The picker values pass through m_startTime and m_endTime, which ShowRule loaded with the
    // stored times, rather than being formatted directly.
    rule.startTime = m_startTime.TextFor(startShown);
    rule.endTime = m_endTime.TextFor(endShown);
    rule.type = risk::kCategoryVariety;
    // A modified rule keeps the subType it was stored with.
    if (m_bNew)
        rule.subType = risk::kVarietyRuleId;
    rule.action = storedBan ? m_stored.action : ban.action;
    // The description is rebuilt on each confirmation from the window, the variety names and the
    // ban text of the boxes. The names are joined unconverted, so they must already be in the
    // encoding GbkOf produces.
    rule.comments =
        risk::GbkOf(risk::TimeWindowPrefix(rule.startTime, rule.endTime)) + selection.names + "," + risk::GbkOf(ban.text);
    // The ticket is kept before the dialog ends; the dialog does not wait for the server's reply.
    m_sent = m_bNew ? m_pViewData->RequestAddRisk(rule) : m_pViewData->RequestModifyRisk(rule);
    CDialog::OnOK();
}

BOOL CDlgRiskMerchTemplete::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (wParam != REQ_RISK_QUERY_RISK_BY_ID || !m_pViewData)
        return CDialog::OnCommand(wParam, lParam);
    // An empty result leaves the controls untouched and m_bLoaded false, so OnOK still sends
    // nothing.
    if (const std::optional<RiskRuleDetail> rule = TakeAskedRiskRule(*this, m_awaited, *m_pViewData, lParam, m_rule))
        ShowRule(*rule);
    return TRUE;
}

void CDlgRiskMerchTemplete::ShowRule(const RiskRuleDetail& rule)
{
    SetDlgItemText(IDC_NAME, risk::WideOf(rule.name));
    m_startPicker.SetTime(m_startTime.Load(rule.startTime));
    m_endPicker.SetTime(m_endTime.Load(rule.endTime));
    CheckDlgButton(IDC_FORBID_OPEN, risk::ForbidsOpening(rule.action) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_FORBID_CLOSE, risk::ForbidsClosing(rule.action) ? BST_CHECKED : BST_UNCHECKED);
    // Works on the list loaded in OnInitDialog, and comes before the exchange is selected so that
    // the marks are set by then.
    risk::SelectVarieties(m_picker.m_varieties, risk::StoredVarietyCodes(rule.varietys));
    m_picker.SelectFirstExchange();
    m_stored = rule;
    // Read back from the controls just set, so that OnOK compares like with like. An action
    // neither test recognizes is remembered as two clear boxes.
    m_shownBan = BanBoxes();
    // Opens OnOK for modifications, so it follows the filling of m_stored and m_shownBan.
    m_bLoaded = true;
}
