// Codes 64-72: risk rules and the variety tree.
#include "AnswerShapes.h"
#include "api/RequestFamilies.h"
#include "api/ViewData.h"

using jsonread::Elements;

namespace {
bool ReadRuleListInOnePass(CViewData& view, wholelist::CPlainText& text);
}

void RegisterRiskRequests(CParserTable& table)
{
    table.Add(REQ_RISK_QUERY_LIST, &CViewData::ParseQueryRiskList);
    table.Add(REQ_RISK_ADD_RISK, &CViewData::ParseAddRisk);
    table.Add(REQ_RISK_QUERY_RISK_BY_ID, &CViewData::ParseQueryRiskById);
    table.Add(REQ_RISK_MODIFY_RISK, &CViewData::ParseModifyRisk);
    table.Add(REQ_RISK_DEL_RISK, &CViewData::ParseDelRisk);
    table.Add(REQ_RISK_LOAD_RISKS, &CViewData::ParseLoadRisks);
    table.Add(REQ_RISK_UNLOAD_RISKS, &CViewData::ParseUnloadRisks);
    table.Add(REQ_RISK_QUERY_VARIETYS, &CViewData::ParseQueryVarietys);
    table.Add(REQ_RISK_QUERY_LOADED_RISKS, &CViewData::ParseQueryLoadedRisks);
    table.AddWholeList(REQ_RISK_QUERY_LIST, ReadRuleListInOnePass);
}

namespace {

// The rule list is always asked for whole, in one page.
constexpr int kWholeListPage = 1;
constexpr int kWholeListSize = 1000000;

// The fields of a rule in the order the add and modify requests send them; the answer of
// code 66 names them with the same keys. Each is a text or an int of RiskRuleDetail.
using T_RuleField = T_RecordField<RiskRuleDetail>;

const T_RuleField kRuleFields[] = {
    {"id", nullptr, &RiskRuleDetail::id},  // sent by the modification only
    {"name", &RiskRuleDetail::name, nullptr},
    {"varietys", &RiskRuleDetail::varietys, nullptr},
    {"startTime", &RiskRuleDetail::startTime, nullptr},
    {"endTime", &RiskRuleDetail::endTime, nullptr},
    {"type", nullptr, &RiskRuleDetail::type},
    {"subType", nullptr, &RiskRuleDetail::subType},
    {"parm1", nullptr, &RiskRuleDetail::parm1},
    {"parm2", nullptr, &RiskRuleDetail::parm2},
    {"parm3", nullptr, &RiskRuleDetail::parm3},
    {"parm4", nullptr, &RiskRuleDetail::parm4},
    {"parm5", nullptr, &RiskRuleDetail::parm5},
    {"notifySpace", nullptr, &RiskRuleDetail::notifySpace},
    {"closePercent", nullptr, &RiskRuleDetail::closePercent},
    {"action", nullptr, &RiskRuleDetail::action},
    {"comments", &RiskRuleDetail::comments, nullptr},
};

// Every field of the rule, empty texts included; the id first when `withId`.
CRequestBody& AppendRule(CRequestBody& body, const RiskRuleDetail& rule, bool withId)
{
    for (const T_RuleField& field : kRuleFields) {
        if (field.number == &RiskRuleDetail::id && !withId)
            continue;
        if (field.text)
            body.Text(field.key, rule.*field.text);
        else
            body.Int(field.key, rule.*field.number);
    }
    return body;
}

// A rule as the answer gives it: every field the answer holds with its type; the others
// keep the defaults of a new rule.
RiskRuleDetail ReadRule(const Json::Value& result)
{
    RiskRuleDetail rule;
    for (const T_RuleField& field : kRuleFields) {
        if (field.text)
            jsonread::ReadText(result, field.key, rule.*field.text);
        else
            jsonread::ReadInt(result, field.key, rule.*field.number);
    }
    return rule;
}

// The members of a rule of a list.
const T_RecordField<RiskRuleItem> kRuleListFields[] = {
    {"id", nullptr, &RiskRuleItem::id},
    {"name", &RiskRuleItem::name, nullptr},
    {"type", nullptr, &RiskRuleItem::type},
    {"remark", &RiskRuleItem::remark, nullptr},
};
const std::vector<const char*> kRuleListKeys = FieldKeys(kRuleListFields);

RiskRuleItem ReadRuleItem(const wholelist::CRow& row, int totalSize)
{
    RiskRuleItem rule;
    ReadFields(row, kRuleListFields, rule);
    rule.totalSize = totalSize;
    return rule;
}

// The rules of "result"."list" in order; `withTotal` copies "result"."totalSize" into each.
void FillRuleList(const Json::Value& result, bool withTotal, std::vector<RiskRuleItem>& rules)
{
    AppendListRows(result, rules, kRuleListKeys, [withTotal](const wholelist::CRow& row, int totalSize) {
        return ReadRuleItem(row, withTotal ? totalSize : 0);
    });
}

// The rule list (asked whole) in one pass (WholeList.h); false hands the text to its parser.
bool ReadRuleListInOnePass(CViewData& view, wholelist::CPlainText& text)
{
    return ReadListRowsInOnePass(view, REQ_RISK_QUERY_LIST, text, kRuleListKeys, view.m_riskRules,
                                 [](const wholelist::CRow& row, const wholelist::ListHead& head) {
                                     return ReadRuleItem(row, head.totalInt);
                                 });
}

// Groups (type 0 under parentId "0") numbered in answer order, each with a copy of every
// variety (type 1) whose parentId is the group's code; varieties are attached after the
// whole list was read, so their order against the groups does not matter.
std::vector<VarietyGroup> BuildVarietyTree(const Json::Value& list)
{
    std::vector<VarietyGroup> groups;
    std::vector<VarietyInfo> varieties;
    for (const Json::Value& element : Elements(list)) {
        const std::string parentId = jsonread::TextOr(element, "parentId", "0");
        const int kind = jsonread::IntOr(element, "type");
        if (kind == 0 && parentId == "0") {
            VarietyGroup group;
            group.id = static_cast<int>(groups.size()) + 1;
            jsonread::ReadText(element, "id", group.code);
            jsonread::ReadText(element, "name", group.name);
            groups.push_back(std::move(group));
        } else if (kind == 1 && parentId != "0") {
            VarietyInfo variety;
            variety.id = static_cast<int>(varieties.size()) + 1;
            jsonread::ReadText(element, "id", variety.code);
            jsonread::ReadText(element, "name", variety.name);
            variety.parentId = parentId;
            varieties.push_back(std::move(variety));
        }
    }
    for (VarietyGroup& group : groups)
        for (const VarietyInfo& variety : varieties)
            if (variety.parentId == group.code)
                group.items.push_back(variety);
    return groups;
}

}  // namespace

// ---- builders ------------------------------------------------------------------------------

RequestTicket CViewData::RequestQueryRiskList(int type, int, int)
{
    CRequestBody body = TokenBody();
    body.Int("type", type).Int("pageNum", kWholeListPage).Int("pageSize", kWholeListSize);
    return Send(REQ_RISK_QUERY_LIST, body, type);
}

RequestTicket CViewData::RequestAddRisk(const RiskRuleDetail& rule)
{
    CRequestBody body = TokenBody();
    return Send(REQ_RISK_ADD_RISK, AppendRule(body, rule, false), rule.type);
}

RequestTicket CViewData::RequestQueryRiskById(int id)
{
    return Send(REQ_RISK_QUERY_RISK_BY_ID, TokenBody().Int("id", id), id);
}

RequestTicket CViewData::RequestModifyRisk(const RiskRuleDetail& rule)
{
    CRequestBody body = TokenBody();
    return Send(REQ_RISK_MODIFY_RISK, AppendRule(body, rule, true), rule.type);
}

RequestTicket CViewData::RequestDelRisk(int id, int category)
{
    return Send(REQ_RISK_DEL_RISK, TokenBody().Int("id", id), category);
}

RequestTicket CViewData::RequestLoadRisks(std::string ids, int type, int accountId)
{
    return Send(REQ_RISK_LOAD_RISKS, TokenBody().Text("ids", ids).Int("type", type).Int("accountId", accountId));
}

RequestTicket CViewData::RequestUnloadRisks(std::string ids, int type, int accountId)
{
    return Send(REQ_RISK_UNLOAD_RISKS, TokenBody().Text("ids", ids).Int("type", type).Int("accountId", accountId));
}

RequestTicket CViewData::RequestQueryVarietys()
{
    return Send(REQ_RISK_QUERY_VARIETYS, TokenBody());
}

RequestTicket CViewData::RequestQueryLoadedRisks(int type, int accountId)
{
    return Send(REQ_RISK_QUERY_LOADED_RISKS, TokenBody().Int("type", type).Int("accountId", accountId));
}

// ---- parsers -------------------------------------------------------------------------------

void CViewData::ParseQueryRiskList(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(
        REQ_RISK_QUERY_LIST, ok, message, answer, [this] { m_riskRules = std::vector<RiskRuleItem>(); },
        [this](CAnswer& a) { FillRuleList(a.Result(), true, m_riskRules); }, &m_riskRules);
}

void CViewData::ParseAddRisk(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_RISK_ADD_RISK, ok, message, answer);
}

// The rule is replaced whole at every answer: a field the server did not send must not keep
// the previous rule's value, which the dialog would otherwise save into this rule.
void CViewData::ParseQueryRiskById(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(
        REQ_RISK_QUERY_RISK_BY_ID, ok, message, answer, [this] { m_riskRule = RiskRuleDetail(); },
        [this](CAnswer& a) { m_riskRule = ReadRule(a.Result()); }, &m_riskRule);
}

void CViewData::ParseModifyRisk(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_RISK_MODIFY_RISK, ok, message, answer);
}

void CViewData::ParseDelRisk(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_RISK_DEL_RISK, ok, message, answer);
}

void CViewData::ParseLoadRisks(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_RISK_LOAD_RISKS, ok, message, answer);
}

void CViewData::ParseUnloadRisks(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_RISK_UNLOAD_RISKS, ok, message, answer);
}

void CViewData::ParseQueryVarietys(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(
        REQ_RISK_QUERY_VARIETYS, ok, message, answer, [this] { m_varieties.clear(); },
        [this](CAnswer& a) {
            if (jsonread::Has(a.Result(), "list"))
                m_varieties = BuildVarietyTree(jsonread::Member(a.Result(), "list"));
        });
}

void CViewData::ParseQueryLoadedRisks(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(
        REQ_RISK_QUERY_LOADED_RISKS, ok, message, answer, [this] { m_loadedRisks = std::vector<RiskRuleItem>(); },
        [this](CAnswer& a) { FillRuleList(a.Result(), false, m_loadedRisks); }, &m_loadedRisks);
}
