/*
 * Runs the rule dialog that fits a category and hands back the ticket of what it sent, and fetches
 * a rule's detail for both dialogs. The dialog's fields are filled before DoModal, because its
 * initialisation runs inside that call. In modify mode AskForRiskRule sends the query and
 * TakeAskedRiskRule later accepts or rejects the answer.
 */
#include "RiskRuleDialogs.h"

#include <memory>

#include "DlgRiskCommTemplete.h"
#include "DlgRiskMerchTemplete.h"
#include "RiskRuleModel.h"
#include "api/ViewData.h"
#include "shell/AwaitedAnswers.h"

namespace {

RequestTicket RunRuleDialog(CWnd* parent, bool isNew, int ruleId, int type)
{
    if (type == risk::kCategoryVariety) {
        CDlgRiskMerchTemplete dlg(parent);
        dlg.m_bNew = isNew;
        dlg.m_rule.id = ruleId;
        dlg.m_rule.type = type;
        dlg.DoModal();
        // Read after DoModal has returned; cancelling before anything was sent leaves the ticket
        // empty.
        return dlg.m_sent;
    }
    CDlgRiskCommTemplete dlg(parent);
    dlg.m_bNew = isNew;
    dlg.m_category.id = type;
    dlg.m_rule.id = ruleId;
    dlg.m_rule.type = type;
    dlg.DoModal();
    return dlg.m_sent;
}

}  // namespace

RequestTicket OpenNewRiskRule(CWnd* parent, int type) { return RunRuleDialog(parent, true, 0, type); }

RequestTicket OpenRiskRuleForChange(CWnd* parent, int ruleId, int type)
{
    return RunRuleDialog(parent, false, ruleId, type);
}

void AskForRiskRule(CAwaitedAnswers& awaited, CViewData& data, int ruleId)
{
    awaited.Await(data.RequestQueryRiskById(ruleId));
}

std::optional<RiskRuleDetail> TakeAskedRiskRule(CWnd& dialog, CAwaitedAnswers& awaited, CViewData& data, LPARAM lParam,
                                                const RiskRuleItem& asked)
{
    // Owns the record from the start, so each return below frees it.
    std::unique_ptr<RequestResult> result(reinterpret_cast<RequestResult*>(lParam));
    auto taken = awaited.TakeOwn(
        REQ_RISK_QUERY_RISK_BY_ID, FailureText(result.get()), data, data.m_riskRule,
        [](const RiskRuleDetail& rule) { return rule; },
        [&](const RequestTicket&) { AskForRiskRule(awaited, data, asked.id); });
    if (!taken)
        return std::nullopt;
    // The dialog's own answer, yet of another rule or category (a server that answered
    // amiss): saved under this rule it would overwrite it.
    if (taken.copy->id != asked.id || taken.copy->type != asked.type) {
        dialog.MessageBox(L"服务器答复的不是所选的风控策略，请稍后再试。", L"提示", MB_OK);
        return std::nullopt;
    }
    return std::move(taken.copy);
}
