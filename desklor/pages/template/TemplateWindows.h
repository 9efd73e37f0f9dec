#pragma once
// What tells the windows of the fee-rate and margin-rate templates apart: the page's column
// captions, context menu and command, the row editor's dialog and controls, and the session
// object's builders. The pages (TemplateRatePage.h) and the row editors
// (DlgModifyTemplateRow.h) are one code each, driven by this description; the request codes
// and the row cache come from the session object's own family description (TemplateFamily).
#include <string>

#include <json/value.h>

#include "api/RequestLedger.h"
#include "api/families/TemplateTree.h"
#include "ui.h"

class CViewData;

struct T_TemplateWindows {
    E_TemplateKind kind;
    // The page: captions and widths of the columns that differ (4 currency, 5-8 the rates).
    const wchar_t* currencyCaption;
    const wchar_t* rateCaptions[4];
    int rateWidths[4];
    UINT contextMenuId;
    UINT modifyCommand;
    const wchar_t* modifyText;
    RequestTicket (CViewData::*queryRows)(int templateId, int pageNum, int pageSize);
    RequestTicket (CViewData::*modifyRow)(const TemplateRateRow& row, int tmpId, int isUseAllMonth, int isUserAllTemplate);
    // The row editor.
    UINT editorId;
    const wchar_t* editorCaption;
    int contractEdit;
    int currencyCombo;
    int rateEdits[4];
    const wchar_t* rateLabels[4];
    const wchar_t* relativeChargeText;
};

const T_TemplateWindows& TemplateWindows(E_TemplateKind kind);

// The template selected in the navigation tree (a node two levels under the root); false
// when the selection is the root or a group, or there is none.
bool SelectedTemplate(int& templateId);

// A rate as the lists and editors show it: "%lf" (six decimals), empty when exactly 0.
CString RateText(double rate);

// A number shown in an edit as a text that may hold fewer decimals than the number: while the
// edit still holds that text the number goes back exactly, otherwise the edit's text is read.
struct T_ShownNumber {
    double value = 0;
    CString text;
    double ValueFor(const CString& edited) const;
};
// The words of a charge type in a list: "相对" 1, "绝对" 2, empty otherwise.
CString ChargeTypeText(int chargeType);

// The member `key` of a row of an answer as wide text (GBK through the system code page);
// numbers and booleans as their text, anything else (missing, array, object) empty. Shared
// with the master-accounts page's list.
std::wstring JsonStringMember(const Json::Value& value, const char* key);
