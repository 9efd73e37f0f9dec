#pragma once
// Opens the rule dialog that edits rules of `type`: the variety rule dialog for category 1,
// the common rule dialog for any other. Modal; the dialog sends its own request, whose ticket
// the opener gets back (none when nothing was sent). In modify mode the dialog asks for the
// rule's detail and takes its answer here, the same in both.
#include <optional>

#include "api/Records.h"
#include "api/RequestLedger.h"
#include "ui.h"

class CAwaitedAnswers;
class CViewData;

// A new rule of category `type`.
RequestTicket OpenNewRiskRule(CWnd* parent, int type);
// Rule `ruleId` of category `type`, loaded from the server by the dialog.
RequestTicket OpenRiskRuleForChange(CWnd* parent, int ruleId, int type);

// Asks for the detail of rule `ruleId` (code 67); `awaited`, the dialog's, waits for it.
void AskForRiskRule(CAwaitedAnswers& awaited, CViewData& data, int ruleId);
// The detail of `asked` that code 67 (`lParam`: its record, freed here) brought to `dialog`,
// taken by the one policy (CAwaitedAnswers::TakeOwn): none when it is not the dialog's own latest answer,
// failed (told), was replaced (asked again) or tells of another rule (told: nothing of it may
// be shown or saved under this one).
std::optional<RiskRuleDetail> TakeAskedRiskRule(CWnd& dialog, CAwaitedAnswers& awaited, CViewData& data, LPARAM lParam,
                                                const RiskRuleItem& asked);
