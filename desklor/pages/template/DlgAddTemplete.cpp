/*
 * Asks for a template's name and sends it with the request the caller chose. kNameRequests maps
 * the request code to a CViewData member function and to whether this is a renaming; OnInitDialog
 * and OnOK both look it up, so m_nRequestCode must be set before DoModal. The dialog closes
 * without waiting for the server's answer.
 */
#include "pages/template/DlgAddTemplete.h"

#include <string>

#include "api/ViewData.h"
#include "codepage.h"
#include "shell/DesklorApp.h"

namespace {

const DlgTemplate kAddTemplateTemplate = {CDlgAddTemplete::IDD, L"添加", 200, 70, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {IDC_STATIC, DlgItemKind::Label, L"名称:", 12, 17, 30, 8},
    {CDlgAddTemplete::IDC_EDIT_NAME, DlgItemKind::Edit, L"", 45, 15, 143, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDOK, DlgItemKind::PushButton, L"确定", 78, 45, 52, 16, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, DlgItemKind::PushButton, L"取消", 136, 45, 52, 16, WS_TABSTOP},
}};
const bool kAddTemplateRegistered = ui::RegisterDialogTemplate(kAddTemplateTemplate);

// What OK sends for each request code; the id is the group when adding, the template when
// renaming.
struct T_NameRequest {
    int code;
    RequestTicket (CViewData::*send)(int id, std::string name);
    bool rename;
};
const T_NameRequest kNameRequests[] = {
    {REQ_FEE_ADD_TEMPLATE, &CViewData::RequestAddFeeTemplate, false},
    {REQ_FEE_MODIFY_TEMPLATE, &CViewData::RequestModifyFeeTemplate, true},
    {REQ_MARGIN_ADD_TEMPLATE, &CViewData::RequestAddMarginTemplate, false},
    {REQ_MARGIN_MODIFY_TEMPLATE, &CViewData::RequestModifyMarginTemplate, true},
};

// Gives null for a code that is not in the table, which both callers test for.
const T_NameRequest* FindNameRequest(int code)
{
    for (const T_NameRequest& request : kNameRequests)
        if (request.code == code)
            return &request;
    return nullptr;
}

}  // namespace

CDlgAddTemplete::CDlgAddTemplete(CWnd* parent) : CDialog(IDD, parent) {}

BOOL CDlgAddTemplete::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_strTitle);
    const T_NameRequest* request = FindNameRequest(m_nRequestCode);
    // The old name is filled in for a renaming; otherwise the field starts empty.
    if (request && request->rename)
        SetDlgItemText(IDC_EDIT_NAME, m_strName);
    return TRUE;
}

void CDlgAddTemplete::OnOK()
{
    // Overwrites the name the caller set, so after DoModal m_strName holds the entry.
    GetDlgItemText(IDC_EDIT_NAME, m_strName);
    if (m_strName.IsEmpty()) {
        MessageBox(L"名称不能为空.", L"提示", MB_OK | MB_ICONERROR);
        return;
    }
    CViewData* viewData = TheViewData();
    if (!viewData) {
        MessageBox(L"出错.", L"提示", MB_OK | MB_ICONERROR);
        return;
    }
    // The member function from the table is called on the session object, with the name converted
    // to the GBK bytes it takes.
    if (const T_NameRequest* request = FindNameRequest(m_nRequestCode))
        (viewData->*request->send)(m_nId, codepage::WideToGbk(m_strName.str()));
    EndDialog(IDOK);
}
