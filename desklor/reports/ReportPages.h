#pragma once
// The six report pages. They are twins (CReportPage); each adds its query, its export and
// its own controls.
#include "ReportPage.h"

class CDlg_Report_Funds : public CReportPage {
public:
    explicit CDlg_Report_Funds(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    RequestTicket QueryList() override;

protected:
    RequestTicket SendExport(const QueryScope& scope) override;

private:
    // The text of the selected sort field, and "asc" for the first order entry, else "desc".
    CString SortLabel() const;
    CString SortOrder() const;
};

class CDlg_Report_Cashs : public CReportPage {
public:
    explicit CDlg_Report_Cashs(CWnd* parent = nullptr);
    RequestTicket QueryList() override;

protected:
    RequestTicket SendExport(const QueryScope& scope) override;
};

// The reports of one day (deals, orders, positions): the same query with the page's own
// builder, and the deals and orders exports.
class CDayReportPage : public CReportPage {
public:
    // The page's query of one day, and its export of a date range (null: no export).
    using QueryBuilder = RequestTicket (*)(CViewData& view, const CString& date, const QueryScope& scope, int pageNum,
                                           int pageSize);
    using ExportBuilder = RequestTicket (*)(CViewData& view, const QueryScope& scope, const CString& startDate,
                                   const CString& endDate);
    CDayReportPage(const ReportPageSpec& spec, QueryBuilder query, ExportBuilder exportAll, CWnd* parent);
    RequestTicket QueryList() override;

protected:
    RequestTicket SendExport(const QueryScope& scope) override;

private:
    QueryBuilder m_query;
    ExportBuilder m_export;
};

class CDlg_Report_Deals : public CDayReportPage {
public:
    explicit CDlg_Report_Deals(CWnd* parent = nullptr);
};

class CDlg_Report_Orders : public CDayReportPage {
public:
    explicit CDlg_Report_Orders(CWnd* parent = nullptr);
};

class CDlg_Report_Worth : public CReportPage {
public:
    explicit CDlg_Report_Worth(CWnd* parent = nullptr);
    RequestTicket QueryList() override;

protected:
    RequestTicket SendExport(const QueryScope& scope) override;
    void OnTreeSelect(LPARAM node) override;
    // A branch office's net worth is asked with its master accounts, as the navigation does.
    void AskAbout(const TreeSelection& node) override;
    bool OnPageCommand(WPARAM wParam, LPARAM lParam) override;

public:
    // The navigation selected group `groupId`: the page asks for its master accounts, and the
    // combo shows only the answer to the latest ask. The group's net worth is asked once they
    // have come; meanwhile the list shows nothing of the node left and says it is loading.
    void QueryMasterAccounts(int groupId);
    // The navigation selected a node without master accounts: none is shown, and an answer
    // still on its way for an earlier group is not taken.
    void DropMasterAccounts();
    // What the list says for a branch office without master accounts.
    static const wchar_t* NoMasterAccountText() { return L"该分公司没有主账号，无净值可查。"; }

private:
    void FillMasterAccounts(LPARAM lParam);
    // The master account chosen in the combo; -1 when it offers none.
    int ChosenMasterAccount() const;
    // The combo offers no master account, and no longer says why.
    static void EmptyMasterAccounts(CComboBox& master);
    int m_masterGroupAsked = 0;  // the group of the latest master-account ask
};

class CDlg_Report_Holds : public CDayReportPage {
public:
    explicit CDlg_Report_Holds(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    // Button 1074 "修改": changes the selected position records (CDlgModifyHold).
    void ModifySelectedHolds();

protected:
    void OnSecondButton() override { ModifySelectedHolds(); }
};
