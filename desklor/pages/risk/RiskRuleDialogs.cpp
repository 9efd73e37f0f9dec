#include "RiskRuleDialogs.h"

#include "DlgRiskCommTemplete.h"
#include "DlgRiskMerchTemplete.h"
#include "RiskRuleModel.h"

namespace {

void RunRuleDialog(CWnd* parent, bool isNew, int ruleId, int type)
{
    if (type == risk::kCategoryVariety) {
        CDlgRiskMerchTemplete dlg(parent);
        dlg.m_bNew = isNew;
        dlg.m_rule.id = ruleId;
        dlg.m_rule.type = type;
        dlg.DoModal();
        return;
    }
    CDlgRiskCommTemplete dlg(parent);
    dlg.m_bNew = isNew;
    dlg.m_category.id = type;
    dlg.m_rule.id = ruleId;
    dlg.m_rule.type = type;
    dlg.DoModal();
}

}  // namespace

void OpenNewRiskRule(CWnd* parent, int type) { RunRuleDialog(parent, true, 0, type); }

void OpenRiskRuleForChange(CWnd* parent, int ruleId, int type) { RunRuleDialog(parent, false, ruleId, type); }
