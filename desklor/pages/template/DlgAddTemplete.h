#pragma once
// CDlgAddTemplete: names a new fee or margin template, or renames one. The caller sets the
// caption, the id (group when adding, template when renaming), the current name and the
// request the OK button sends (40/41 fee add/rename, 49/50 margin add/rename):
//   CDlgAddTemplete dlg(this);
//   dlg.SetCaption(L"修改");
//   dlg.SetTemplateInfo(templateId, templateName);
//   dlg.m_nRequestCode = REQ_FEE_MODIFY_TEMPLATE;
//   dlg.DoModal();
// The answer goes to the navigation view.
#include "api/RequestCode.h"
#include "ui.h"

class CDlgAddTemplete : public CDialog {
public:
    enum { IDD = 316, IDC_EDIT_NAME = 1008 };

    explicit CDlgAddTemplete(CWnd* parent = nullptr);

    void SetCaption(const CString& title) { m_strTitle = title; }
    void SetTemplateInfo(int id, const CString& name)
    {
        m_nId = id;
        m_strName = name;
    }

    int m_nId = 0;
    CString m_strName;
    int m_nRequestCode = REQ_FEE_ADD_TEMPLATE;
    CString m_strTitle = L"添加";

    BOOL OnInitDialog() override;
    void OnOK() override;
};
