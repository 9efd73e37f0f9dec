#pragma once
// The dialogs the navigation view's commands open belong to the group and template families;
// those register how to open them here (from their page-family registration function), so
// the view fills and opens them without knowing their classes. Unregistered: nothing opens.
#include <functional>

#include <json/value.h>

#include "ui.h"

// CDlgAddGroup: add (modify false) under the parent, or modify group groupId, of level
// `level`, showing `detail` (the copy of its detail answer).
struct GroupDialogArgs {
    bool modify = false;
    int groupId = 0;
    int parentId = 0;
    CString parentName;
    int level = 0;
    Json::Value detail;
};
// CDlgAddTemplete: caption "添加"/"修改", SetTemplateInfo(id, name), the request it sends.
struct TemplateDialogArgs {
    CString caption;
    int id = 0;
    CString name;
    int requestCode = 0;
};
// CDlgModifyRate: the request it sends and SetRateInfo(id, name, USD, HKD, EUR, JPY, GBP, CNH).
struct RateDialogArgs {
    int requestCode = 0;
    int id = 0;
    CString name;
    double rates[6] = {0, 0, 0, 0, 0, 0};
};

struct NavigationDialogs {
    std::function<void(CWnd* owner, const GroupDialogArgs&)> openGroup;
    std::function<void(CWnd* owner, const TemplateDialogArgs&)> openTemplate;
    std::function<void(CWnd* owner, const RateDialogArgs&)> openRate;
};
// The registered openers (empty functions until a family sets them).
NavigationDialogs& TheNavigationDialogs();
