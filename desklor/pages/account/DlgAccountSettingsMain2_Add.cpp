/*
 * Collects the data of a master account, either new or being modified, and passes it to m_pParent
 * when OK is pressed. In modify mode the stored values are loaded first, because the type list and
 * the visibility of the institution id depend on them. The selected type then decides through
 * ApplyQsidRule whether that id is shown and required. OnOK checks the fields one after another
 * and closes the dialog only when they all pass; the dialog sends no request itself.
 */
#include "DlgAccountSettingsMain2_Add.h"

#include <algorithm>

#include "AccountInput.h"
#include "FundsText.h"
#include "api/ViewData.h"
#include "codepage.h"
#include "pages/DialogTitle.h"
#include "shell/DesklorApp.h"

namespace {

using D = CDlgAccountSettingsMain2_Add;

// Both controls of the institution id start hidden, and ApplyQsidRule shows them when the selected
// type calls for it.
const DlgTemplate kTemplate = {D::IDD, L"添加主账号", 269, 233, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {IDC_STATIC, DlgItemKind::Label, L"主 账 号：", 10, 10, 50, 8},
    {D::IDC_EDIT_ACCOUNT, DlgItemKind::Edit, L"", 62, 8, 90, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"交易密码：", 10, 30, 50, 8},
    {D::IDC_EDIT_PWD, DlgItemKind::Edit, L"", 62, 28, 90, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"初始资金：\r（可不填）", 10, 48, 50, 18},
    {D::IDC_EDIT_INITIAL_FUNDS, DlgItemKind::Edit, L"", 62, 50, 90, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"期初投入：\r（可不填）", 10, 70, 50, 18},
    {D::IDC_EDIT_INITIAL_INVESTMENT, DlgItemKind::Edit, L"", 62, 72, 90, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"优先资金：\r（可不填）", 10, 92, 50, 18},
    {D::IDC_EDIT_PRIORITY_FUNDS, DlgItemKind::Edit, L"", 62, 94, 90, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"管 理 费：\r（可不填）", 10, 114, 50, 18},
    {D::IDC_EDIT_MANAGE_FEES, DlgItemKind::Edit, L"", 62, 116, 90, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"%", 155, 119, 10, 8},
    {IDC_STATIC, DlgItemKind::Label, L"托 管 费：\r（可不填）", 10, 136, 50, 18},
    {D::IDC_EDIT_ESCROW_FEES, DlgItemKind::Edit, L"", 62, 138, 90, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"%", 155, 141, 10, 8},
    {IDC_STATIC, DlgItemKind::Label, L"账号类型:", 10, 162, 50, 8},
    {D::IDC_COMBO_ACCOUNT_TYPE, DlgItemKind::ComboBox, L"", 62, 160, 90, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {D::IDC_STATIC_QSID, DlgItemKind::Label, L"机  构  id:", 10, 184, 50, 8, DLG_ITEM_HIDDEN},
    {D::IDC_EDIT_QSID, DlgItemKind::Edit, L"", 62, 182, 90, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | DLG_ITEM_HIDDEN},
    {IDC_STATIC, DlgItemKind::Label,
     L"初始资金是可用于分配给子账号的资金，不填表示不限制\r\r期初投入、优先资金用于风控计算，可不填\r\r资金密码用于转账，可不填",
     170, 10, 90, 140},
    {IDOK, DlgItemKind::PushButton, L"确定", 140, 208, 55, 16, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, DlgItemKind::PushButton, L"取消", 204, 208, 55, 16, WS_TABSTOP},
}};
// The variable exists for its initializer, which registers the template during static
// initialization. It must stay below kTemplate, since objects of one source file are initialized
// in the order they are defined.
const bool kRegistered = ui::RegisterDialogTemplate(kTemplate);

// The amount fields in the order SetAccountFields takes them.
const T_AmountField kAmountFields[D::kAmountFieldCount] = {
    {D::IDC_EDIT_INITIAL_FUNDS, L"初始资金", kWrongAmountText},
    {D::IDC_EDIT_INITIAL_INVESTMENT, L"期初投入", kWrongAmountText},
    {D::IDC_EDIT_PRIORITY_FUNDS, L"优先资金", kWrongAmountText},
    {D::IDC_EDIT_MANAGE_FEES, L"管理费", kWrongFeeRateText},
    {D::IDC_EDIT_ESCROW_FEES, L"托管费", kWrongFeeRateText},
};

constexpr UINT kTellBox = MB_OK | MB_ICONINFORMATION;

}  // namespace

CDlgAccountSettingsMain2_Add::CDlgAccountSettingsMain2_Add(CWnd* parent) : CDialog(IDD, parent)
{
    OnControl(CBN_SELCHANGE, IDC_COMBO_ACCOUNT_TYPE, [this] { OnSelChangeAccountType(); });
}

void CDlgAccountSettingsMain2_Add::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Binds the combo box to its member. CDialog::OnInitDialog runs this exchange, so the box can
    // be used only after that call.
    DDX_Control(pDX, IDC_COMBO_ACCOUNT_TYPE, m_cbAccountType);
}

BOOL CDlgAccountSettingsMain2_Add::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pViewData = TheViewData();
    // This must come before the next two calls: FillAccountTypes selects by m_nAccountTypeId and
    // ApplyQsidRule shows m_strQsid, and both members may be set here.
    if (m_bModify)
        ShowModifyValues();
    FillAccountTypes();
    ApplyQsidRule();
    return TRUE;
}

void CDlgAccountSettingsMain2_Add::ShowModifyValues()
{
    SetWindowText(TitleNaming(L"修改主账号", m_strAccount));
    SetDlgItemText(IDC_EDIT_ACCOUNT, m_strAccount);
    // The account cannot be edited in modify mode, but OnOK still reads its text from the disabled
    // control.
    GetDlgItem(IDC_EDIT_ACCOUNT)->EnableWindow(FALSE);
    // The first argument is an index into kAmountFields, so these numbers must follow that table.
    // Figures 0 to 2 come from members, 3 and 4 from the detail record.
    ShowFigure(0, m_dInitialFunds);
    ShowFigure(1, m_dInitialInvestment);
    ShowFigure(2, m_dPriorityFunds);
    const Json::Value& detail = m_detail;
    ShowFigure(3, jsonread::DoubleOr(detail, "manageFees"));
    ShowFigure(4, jsonread::DoubleOr(detail, "escrowFees"));
    jsonread::ReadInt(detail, "accountTypeId", m_nAccountTypeId);
    std::string typeName;
    if (jsonread::ReadText(detail, "accountTypeName", typeName))
        m_strAccountTypeName = CString(codepage::GbkToWide(typeName).c_str());
    std::string qsid;
    if (jsonread::ReadText(detail, "qsid", qsid))
        m_strQsid = CString(codepage::GbkToWide(qsid).c_str());
}

void CDlgAccountSettingsMain2_Add::ShowFigure(size_t field, double value)
{
    // The pair is kept so that OnOK can recognize an untouched field. For example, 0.1234567 is
    // displayed as 0.123457, and if that text is still there, 0.1234567 is sent.
    m_filledFigures[field] = StoredFigure(value);
    SetDlgItemText(kAmountFields[field].id, m_filledFigures[field].shown);
}

void CDlgAccountSettingsMain2_Add::FillAccountTypes()
{
    if (!m_pViewData)
        return;
    // Held to the end of the method, because `types` refers to the shared list and is not a copy.
    auto lock = m_pViewData->LockCache();
    const std::vector<AccountType>& types = m_pViewData->m_accountTypes;
    int selected = -1;
    for (size_t n = 0; n < types.size(); ++n) {
        m_cbAccountType.InsertString(int(n), CString(codepage::GbkToWide(types[n].name).c_str()));
        // The item data carries the type id, which is what OnOK and ApplyQsidRule read; the
        // position in the box is not the id.
        m_cbAccountType.SetItemData(int(n), DWORD_PTR(types[n].id));
        // If an id occurs twice, the first entry is the one selected.
        if (types[n].id == m_nAccountTypeId && selected < 0)
            selected = int(n);
    }
    // The account's own type stays chosen even when the start-up list does not know it.
    if (selected < 0 && m_bModify && m_nAccountTypeId != -1) {
        // The extra entry goes after the known ones. With three known types at 0 to 2 and an
        // unknown id 9, it lands at 3 and is labelled with the stored name, or "9" if there is
        // none.
        selected = int(types.size());
        CString name = m_strAccountTypeName;
        if (name.IsEmpty())
            name.Format(L"%d", m_nAccountTypeId);
        m_cbAccountType.InsertString(selected, name);
        m_cbAccountType.SetItemData(selected, DWORD_PTR(m_nAccountTypeId));
    }
    // Without a match the index is still -1, and max turns it into 0, so a new account starts with
    // the first type.
    if (m_cbAccountType.GetCount() > 0)
        m_cbAccountType.SetCurSel(std::max(selected, 0));
}

void CDlgAccountSettingsMain2_Add::OnSelChangeAccountType()
{
    ApplyQsidRule();
}

void CDlgAccountSettingsMain2_Add::ApplyQsidRule()
{
    const int selected = m_cbAccountType.GetCurSel();
    if (selected < 0)
        return;
    const int typeId = int(m_cbAccountType.GetItemData(selected));
    // Stays 1, which hides the field, when the id is not in the list, as with the extra entry
    // FillAccountTypes adds.
    int showType = 1;
    if (m_pViewData) {
        auto lock = m_pViewData->LockCache();
        for (const AccountType& type : m_pViewData->m_accountTypes)
            if (type.id == typeId) {
                showType = type.qsidShowType;
                break;
            }
    }
    // A show type other than 1 or 2 changes neither the flag nor the controls, so the state of the
    // previous selection remains.
    if (showType == 1 || showType == 2)
        m_bQsidShown = showType == 2;
    if (showType == 1) {
        GetDlgItem(IDC_STATIC_QSID)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_EDIT_QSID)->ShowWindow(SW_HIDE);
    } else if (showType == 2) {
        GetDlgItem(IDC_STATIC_QSID)->ShowWindow(SW_SHOW);
        GetDlgItem(IDC_EDIT_QSID)->ShowWindow(SW_SHOW);
        // The box is filled from m_strQsid each time such a type is selected, which replaces text
        // typed before.
        SetDlgItemText(IDC_EDIT_QSID, m_strQsid);
    }
}

void CDlgAccountSettingsMain2_Add::Tell(const wchar_t* text)
{
    MessageBox(text, L"提示", kTellBox);
}

void CDlgAccountSettingsMain2_Add::OnOK()
{
    CString account;
    GetDlgItemText(IDC_EDIT_ACCOUNT, account);
    if (account.IsEmpty())
        return Tell(L"请填写主账号。");
    CString typedPwd;
    GetDlgItemText(IDC_EDIT_PWD, typedPwd);
    // In modify mode a blank password is accepted and reaches the parent as an empty string.
    if (!m_bModify && typedPwd.IsEmpty())
        return Tell(L"请填写密码。");
    // Nothing means the encipherment failed and the person has been told; an empty string passes
    // this test.
    const std::optional<CString> pwd = ReadEncipheredPassword(*this, IDC_EDIT_PWD);
    if (!pwd)
        return;
    const int selected = m_cbAccountType.GetCurSel();
    if (selected < 0)
        return Tell(L"请选择账号类型。");
    // An institution id hidden for the account's own type goes back as stored; a type the
    // person chose that shows none clears it.
    const bool ownType = m_bModify && int(m_cbAccountType.GetItemData(selected)) == m_nAccountTypeId;
    CString qsid = ownType ? m_strQsid : CString();
    // m_bQsidShown was set by ApplyQsidRule for the selected type. When the field is shown, its
    // text replaces the value chosen above and must not be empty.
    if (m_bQsidShown) {
        GetDlgItemText(IDC_EDIT_QSID, qsid);
        if (qsid.IsEmpty())
            return Tell(L"请填写机构id");
    }
    CString amounts[std::size(kAmountFields)];
    // The loop stops at the first wrong field, whose message ReadAmountField has already shown, so
    // the person corrects one at a time.
    for (size_t n = 0; n < std::size(kAmountFields); ++n) {
        const std::optional<CString> amount = ReadAmountField(*this, kAmountFields[n], kTellBox, m_filledFigures[n]);
        if (!amount)
            return;
        amounts[n] = *amount;
    }
    // The fields are handed over before EndDialog, so the parent already holds them when the
    // dialog closes with IDOK. The amounts are passed by position and rely on the order of
    // kAmountFields.
    if (m_pParent)
        m_pParent->SetAccountFields(account, *pwd, amounts[0], amounts[1], amounts[2], amounts[3], amounts[4], qsid,
                                    int(m_cbAccountType.GetItemData(selected)));
    EndDialog(IDOK);
}
