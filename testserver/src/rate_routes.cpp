// Exchange-rate templates: one group's templates, the six rates of one template, adding,
// changing and deleting a template, and loading it onto a master or sub-account.
#include "answer_codes.h"
#include "demo_data.h"
#include "families.h"
#include "handler_support.h"
#include "routes.h"
#include "template_tree.h"

namespace testserver {
namespace {

// Shared by rateTree and the template list route, so both work on the same section.
const char* const kSection = "rateTemplates";
// The six rates in body order and the currency each is kept under.
const char* const kRateFields[6] = {"usdRate", "hkdRate", "eurRate", "jpyRate", "gbpRate", "cnhRate"};
// Paired with kRateFields by index: readRates stores "usdRate" under "USD" because both stand
// first. A change of order in one array must be made in the other.
const char* const kRateCurrencies[6] = {"USD", "HKD", "EUR", "JPY", "GBP", "CNH"};

// Gives a reference into the data set, so whatever is changed through a template or group found in
// this tree changes the stored one.
Json::Value& rateTree(RequestContext& context)
{
    return context.data.mutableSection(kSection);
}

// The six rates of a request as the template keeps them: [{"USD": 7.1}, ...].
Json::Value readRates(FieldReader& in)
{
    Json::Value rates(Json::arrayValue);
    for (int n = 0; n < 6; ++n) {
        const double rate = in.number(kRateFields[n]);
        // Zero is refused along with negative rates. The loop goes on after a failure because the
        // reader keeps the first one and the handler asks ok() once at the end.
        if (rate <= 0)
            in.fail(kRateFields[n], "must be greater than 0");
        Json::Value entry(Json::objectValue);
        entry[kRateCurrencies[n]] = rate;
        rates.append(entry);
    }
    return rates;
}

// Each currency's rate changes where the template keeps it, so the stored order of the
// currencies (the order they are listed in) stays; a currency the template lacks is added.
void setRates(Json::Value& stored, const Json::Value& rates)
{
    for (const Json::Value& rate : rates) {
        // Each entry has exactly one member, as readRates builds it, so the first name is the
        // currency.
        const std::string currency = rate.getMemberNames().front();
        Json::Value* entry = nullptr;
        // The first entry with the currency wins. isObject() comes first because isMember() may
        // not be called on a number or a string. With stored HKD 0.9 and USD 7.0, a new USD 7.1
        // changes the second entry and HKD stays in front.
        for (Json::Value& candidate : stored)
            if (!entry && candidate.isObject() && candidate.isMember(currency))
                entry = &candidate;
        if (entry)
            (*entry)[currency] = rate[currency];
        else
            stored.append(rate);
    }
}

Answer queryRateById(RequestContext& context)
{
    FieldReader in(context);
    const long long id = in.integer("id");
    if (!in.ok())
        return in.refusal();
    const Json::Value* item = findTemplate(rateTree(context), id);
    if (!item)
        return notFound("汇率模板不存在");
    Json::Value result(Json::objectValue);
    // The cast picks one jsoncpp constructor; a plain long long is ambiguous where int64_t is
    // long.
    result["id"] = static_cast<Json::LargestInt>(id);
    result["list"] = (*item)["rates"];
    return Answer::ok(result);
}

Answer addRate(RequestContext& context)
{
    FieldReader in(context);
    const std::string name = in.required("name");
    const long long groupId = in.integer("groupId");
    const Json::Value rates = readRates(in);
    if (!in.ok())
        return in.refusal();
    Json::Value& tree = rateTree(context);
    Answer refusal;
    // A null group means the new template was turned down and the answer is already in refusal.
    // Nothing has been stored or logged by this handler at that point.
    Json::Value* group = groupForNewTemplate(tree, groupId, name, refusal);
    if (!group)
        return refusal;
    // The id is drawn from the whole tree, not from the group, since findTemplate looks an id up
    // without being told a group.
    appendTemplate(*group, nextTemplateId(tree), name, "rates", rates);
    logOperation(context, LogKind::kModifyRate, "新增汇率模板", "模板: " + name);
    return Answer::ok();
}

Answer modifyRate(RequestContext& context)
{
    FieldReader in(context);
    const long long id = in.integer("id");
    const std::string name = in.required("name");
    const Json::Value rates = readRates(in);
    if (!in.ok())
        return in.refusal();
    Json::Value* group = nullptr;
    // Also hands back the group that holds the template, because the request names only the
    // template and the name check needs its siblings.
    Json::Value* item = findTemplate(rateTree(context), id, &group);
    if (!item)
        return notFound("汇率模板不存在");
    // The template's own id goes along because it is itself in this group, and a request that
    // changes only the rates sends its current name again.
    if (groupHasTemplateNamed(*group, name, id))
        return refused("同组已有同名的模板: " + name);
    (*item)["name"] = name;
    setRates((*item)["rates"], rates);
    logOperation(context, LogKind::kModifyRate, "修改汇率", "模板: " + name);
    return Answer::ok();
}

Answer delRate(RequestContext& context)
{
    FieldReader in(context);
    const long long id = in.integer("id");
    if (!in.ok())
        return in.refusal();
    Json::Value* group = nullptr;
    const Json::Value* item = findTemplate(rateTree(context), id, &group);
    if (!item)
        return notFound("汇率模板不存在");
    // Accounts refer to a template by id alone, so deleting one in use would leave them with an id
    // that finds nothing.
    if (templateInUse(context.data, "rateTemplateId", id))
        return refused("模板已加载到账号，不能删除");
    // Copied before the erase, since item points into the row that eraseById removes and the log
    // entry still needs the name.
    const std::string name = textOf(*item, "name");
    eraseById((*group)["templates"], id);
    logOperation(context, LogKind::kModifyRate, "删除汇率模板", "模板: " + name);
    return Answer::ok();
}

// "type" 1 loads onto a master account, 2 onto a sub-account; each kind has its right key.
Answer loadRate(RequestContext& context)
{
    FieldReader in(context);
    // The lower bound lets 0 through, which stands for no template: it skips the lookup below and
    // is stored on the account as it is.
    const long long templateId = in.integer("id", 0);
    const long long accountId = in.integer("accountId");
    const long long type = in.integer("type", 1, 2);
    if (!in.ok())
        return in.refusal();
    // The key depends on a field of the body, so the check can only be made here, once type is
    // known to be 1 or 2.
    if (!hasRight(context, type == 1 ? "primary:list:rate" : "subaccount:list:rate"))
        return Answer::error(kCodeNoRight, "没有操作权限");
    if (templateId != 0 && !findTemplate(rateTree(context), templateId))
        return notFound("汇率模板不存在");
    // The same type picks the table, so an account id is looked up among one kind only. Type 2
    // with id 0 needs "subaccount:list:rate" and then sets rateTemplateId to 0 on a row of
    // "subAccounts".
    Json::Value* account = findById(table(context.data, type == 1 ? "accounts" : "subAccounts"), accountId);
    if (!account)
        return notFound("账号不存在");
    (*account)["rateTemplateId"] = static_cast<Json::LargestInt>(templateId);
    logOperation(context, LogKind::kModifyRate, "加载汇率模板",
                 "账号: " + (*account)["account"].asString() + ", 模板: " + std::to_string(templateId));
    return Answer::ok();
}

}  // namespace

void addRateRoutes(Routes& routes)
{
    // Adding names a group and modifying names a template, so a modify request cannot move a
    // template to another group. The rate fields come from the array readRates uses, which keeps
    // the declared fields and the ones read in step.
    std::vector<std::string> addFields {"name", "groupId"};
    std::vector<std::string> modifyFields {"id", "name"};
    addFields.insert(addFields.end(), std::begin(kRateFields), std::end(kRateFields));
    modifyFields.insert(modifyFields.end(), std::begin(kRateFields), std::end(kRateFields));
    routes.add({"/rate/query_tmps", {"groupId"}, queryTemplatesOfGroup(kSection)});
    routes.add({"/rate/query_rate_by_id", {"id"}, queryRateById});
    routes.add({"/rate/add_rate", addFields, addRate});
    routes.add({"/rate/modify_rate", modifyFields, modifyRate});
    routes.add({"/rate/del_rate", {"id"}, delRate});
    routes.add({"/rate/load_rate", {"id", "accountId", "type"}, loadRate});
}

}  // namespace testserver
