#pragma once
// Opens the rule dialog that edits rules of `type`: the variety rule dialog for category 1,
// the common rule dialog for any other. Modal; the dialog sends its own request.
class CWnd;

// A new rule of category `type`.
void OpenNewRiskRule(CWnd* parent, int type);
// Rule `ruleId` of category `type`, loaded from the server by the dialog.
void OpenRiskRuleForChange(CWnd* parent, int ruleId, int type);
