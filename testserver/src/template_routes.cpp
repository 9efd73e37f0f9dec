// Fee and margin templates: one description per family (template_family.h) drives the same
// handlers: one group's templates, adding, renaming and deleting a template, its rows, the
// change of a row, loading a template onto a sub-account and the upload of a whole template.
#include <algorithm>
#include <cctype>

#include "answer_codes.h"
#include "demo_data.h"
#include "families.h"
#include "handler_support.h"
#include "routes.h"
#include "template_family.h"
#include "template_tree.h"

namespace testserver {
namespace {

using FamilyHandler = Answer (*)(RequestContext&, const TemplateFamily&);

// Adapts a family handler to the one-argument form the routes take. The family is captured by
// reference, so it must outlive the route; a temporary description would leave the handler with a
// dangling reference.
Handler bind(const TemplateFamily& family, FamilyHandler handler)
{
    return [&family, handler](RequestContext& context) { return handler(context, family); };
}

Json::Value& treeOf(RequestContext& context, const TemplateFamily& family)
{
    return context.data.mutableSection(family.section);
}

// Adds a template with an empty row list. Every check comes before the first change to the tree,
// so a refused request leaves no trace.
Answer addTemplate(RequestContext& context, const TemplateFamily& family)
{
    FieldReader in(context);
    const long long groupId = in.integer("groupId");
    const std::string name = in.required("name");
    if (!in.ok())
        return in.refusal();
    Json::Value& tree = treeOf(context, family);
    Answer refusal;
    Json::Value* group = groupForNewTemplate(tree, groupId, name, refusal);
    if (!group)
        return refusal;
    // The id is taken over the whole tree, not just this group, because later requests name a
    // template by id alone.
    appendTemplate(*group, nextTemplateId(tree), name, "rows", Json::Value(Json::arrayValue));
    logOperation(context, family.logKind, std::string("新增") + family.label + "模板", "模板: " + name);
    return Answer::ok();
}

// Renames a template in place; its id, rows and the accounts that have it loaded are untouched,
// since they refer to the id.
Answer modifyTemplate(RequestContext& context, const TemplateFamily& family)
{
    FieldReader in(context);
    const long long id = in.integer("id");
    const std::string name = in.required("name");
    if (!in.ok())
        return in.refusal();
    Json::Value* group = nullptr;
    Json::Value* item = findTemplate(treeOf(context, family), id, &group);
    if (!item)
        return notFound("模板不存在");
    // The template's own id is excepted, so sending back an unchanged name is accepted rather than
    // refused as a duplicate.
    if (groupHasTemplateNamed(*group, name, id))
        return refused("同组已有同名的模板: " + name);
    (*item)["name"] = name;
    logOperation(context, family.logKind, std::string("修改") + family.label + "模板", "模板: " + name);
    return Answer::ok();
}

// Deletes a template unless an account or sub-account still refers to it, which would leave that
// reference pointing at nothing.
Answer delTemplate(RequestContext& context, const TemplateFamily& family)
{
    FieldReader in(context);
    const long long id = in.integer("id");
    if (!in.ok())
        return in.refusal();
    Json::Value* group = nullptr;
    const Json::Value* item = findTemplate(treeOf(context, family), id, &group);
    if (!item)
        return notFound("模板不存在");
    if (templateInUse(context.data, family.accountKey, id))
        return refused("模板已加载到账号，不能删除");
    // The name is copied before the erase, because item points into the array that loses the
    // element and must not be used afterwards.
    const std::string name = textOf(*item, "name");
    eraseById((*group)["templates"], id);
    logOperation(context, family.logKind, std::string("删除") + family.label + "模板", "模板: " + name);
    return Answer::ok();
}

// Answers one page of a template's rows and adds the template id to the page object, so the caller
// can tell which template the page belongs to.
Answer queryRows(RequestContext& context, const TemplateFamily& family)
{
    FieldReader in(context);
    const long long id = in.integer("id");
    const PageRequest page = in.page();
    if (!in.ok())
        return in.refusal();
    const Json::Value* item = findTemplate(treeOf(context, family), id);
    if (!item)
        return notFound("模板不存在");
    Json::Value result = pageOf((*item)["rows"], page);
    // The cast selects the library's own 64-bit type; a bare long long can be an ambiguous
    // conversion where that type is long.
    result["tmpId"] = static_cast<Json::LargestInt>(id);
    return Answer::ok(result);
}

// The product of a contract code: its leading letters ("cu" of "cu2603").
std::string productOf(const std::string& code)
{
    // The cast to unsigned char is needed because isalpha is undefined for negative char values. A
    // code without leading letters gives an empty product.
    size_t letters = 0;
    while (letters < code.size() && std::isalpha(static_cast<unsigned char>(code[letters])))
        ++letters;
    return code.substr(0, letters);
}

// The new values of one row, as the row change sends them.
struct RowChange {
    int chargeType = 1;
    std::string currency;
    double rates[4] = {0, 0, 0, 0};
};

// Overwrites just the kind, the currency and the four rates, so one change can be applied to rows
// of different contracts and templates without disturbing their ids or contract fields.
void applyRowChange(Json::Value& row, const TemplateFamily& family, const RowChange& change)
{
    row["chargeType"] = change.chargeType;
    row[family.currencyKey] = change.currency;
    for (int n = 0; n < 4; ++n)
        row[family.rateKeys[n]] = change.rates[n];
}

// Changes a row, or creates it when no id is sent, and can spread the same values to other months
// and other templates. It works in three stages: read and check the fields, find or append the
// row, then write the values. Nothing is changed until the lookups have succeeded.
Answer changeRow(RequestContext& context, const TemplateFamily& family)
{
    FieldReader in(context);
    // 0 stands for "no row id sent" and selects the creating branch further down.
    const long long rowId = in.has("id") ? in.integer("id", 1) : 0;
    const long long contractId = in.integer("contractId");
    const std::string contractCode = in.required("contractCode");
    const long long templateId = in.integer("tmpId");
    RowChange change;
    // 1 relative, 2 absolute; a row of another kind (an older or imported one) keeps its kind
    // when it is sent back unchanged.
    change.chargeType = static_cast<int>(in.integer("chargeType", 0));
    change.currency = in.required(family.currencyKey);
    for (int n = 0; n < 4; ++n) {
        // Each rate goes into the slot of its key, the pairing applyRowChange relies on. A
        // negative rate is recorded as a failed field and refused at the ok() check below.
        change.rates[n] = in.number(family.rateKeys[n]);
        if (change.rates[n] < 0)
            in.fail(family.rateKeys[n], "must not be negative");
    }
    const bool allMonths = in.flag("isUseAllMonth") == 1;
    const bool allTemplates = in.flag("isUserAllTemplate") == 1;
    if (!in.ok())
        return in.refusal();

    Json::Value& tree = treeOf(context, family);
    Json::Value* group = nullptr;
    Json::Value* item = findTemplate(tree, templateId, &group);
    if (!item)
        return notFound("模板不存在");
    // Id and code must name the same contract. The code later decides which months are changed, so
    // a mismatch would spread the rates to another product.
    const Json::Value* contract = findById(context.data.section("contracts"), contractId);
    if (!contract || textOf(*contract, "code") != contractCode)
        return notFound("合约不存在: " + contractCode);
    Json::Value& rows = (*item)["rows"];
    if (rowId != 0) {
        // A row sent with an id must already belong to the given contract; this route cannot move
        // a row to a different one.
        const Json::Value* row = findById(rows, rowId);
        if (!row || (*row)["contractId"].asLargestInt() != contractId)
            return notFound("费率记录不存在");
    } else if (findById(rows, contractId, "contractId")) {
        // Without a row id, a contract that already has a row is refused, which keeps one row per
        // contract when rows are added here.
        return refused("该模板已有此合约的费率: " + contractCode);
    } else {
        // The new row gets its identity and contract fields only. Kind, currency and rates come
        // from the final loop, which finds the row by its contract id; there is no return in
        // between that could leave it incomplete.
        Json::Value row(Json::objectValue);
        // The template id times 1000 is the base for row ids, as in the upload: template 7 starts
        // from 7000.
        row["id"] = nextId(rows, static_cast<int>(templateId) * 1000);
        row["market"] = (*contract)["market"];
        row["contractId"] = static_cast<Json::LargestInt>(contractId);
        row["contractCode"] = contractCode;
        row["contractName"] = (*contract)["name"];
        row["localCurrency"] = (*contract)["currency"];
        rows.append(row);
    }

    // The row itself, then its product's other months and the group's other templates as asked.
    const std::string product = productOf(contractCode);
    // Decides which rows a change reaches. With all months on, a change to cu2603 also matches
    // cu2604, because both have the product cu; otherwise the contract id must be equal.
    auto sameContracts = [&](const Json::Value& row) {
        return allMonths ? productOf(textOf(row, "contractCode")) == product
                         : row["contractId"].asLargestInt() == contractId;
    };
    // Other templates of the same group have their existing rows changed, and none added: a
    // template without a row for the contract stays as it is. The edited template is skipped here
    // and handled by the next loop.
    if (allTemplates)
        for (auto& target : (*group)["templates"])
            if (&target != item)
                for (auto& row : target["rows"])
                    if (sameContracts(row))
                        applyRowChange(row, family, change);
    // The addressed row is matched by its id, or by contract id when it was just appended. Its
    // sibling months join only when all months were asked for.
    for (auto& row : rows)
        if ((rowId != 0 ? row["id"].asLargestInt() == rowId : row["contractId"].asLargestInt() == contractId)
            || (allMonths && sameContracts(row)))
            applyRowChange(row, family, change);
    // One entry is logged per request, naming the addressed template and contract even when the
    // change reached further rows.
    logOperation(context, family.logKind, std::string("修改") + family.label + "率",
                 "模板: " + textOf(*item, "name") + ", 合约: " + contractCode);
    return Answer::ok();
}

// Stores the template id in the sub-account under the family's key. The rows are not copied, so
// later changes to the template need no reload of this member.
Answer loadTemplate(RequestContext& context, const TemplateFamily& family)
{
    FieldReader in(context);
    const long long templateId = in.integer("id", 0);
    const long long accountId = in.integer("accountId");
    if (!in.ok())
        return in.refusal();
    // Id 0 skips the lookup and is stored as it is, which leaves the sub-account without a
    // template of this family.
    if (templateId != 0 && !findTemplate(treeOf(context, family), templateId))
        return notFound("模板不存在");
    Json::Value* sub = findById(table(context.data, "subAccounts"), accountId);
    if (!sub)
        return notFound("子账号不存在");
    (*sub)[family.accountKey] = static_cast<Json::LargestInt>(templateId);
    logOperation(context, family.logKind, std::string("加载") + family.label + "模板",
                 "子账号: " + (*sub)["account"].asString() + ", 模板: " + std::to_string(templateId));
    return Answer::ok();
}

// Keeps empty pieces: "a,,b" gives three, "a," gives two and an empty text gives one. The upload
// counts cells, so dropping empty ones would shift the columns.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        // Without a further separator find returns npos, which is cut to the text's length.
        // Otherwise end + 1 would wrap to 0 and the loop would start again.
        const size_t end = std::min(text.find(separator, start), text.size());
        pieces.push_back(text.substr(start, end - start));
        // After the last piece start is size + 1, which ends the loop; after a trailing separator
        // it equals size, which yields one last empty piece.
        start = end + 1;
    }
    return pieces;
}

// Market and code must both match. The result points into the data set and is null when there is
// no such contract.
const Json::Value* findContract(const DemoData& data, const std::string& market, const std::string& code)
{
    for (const auto& contract : data.section("contracts"))
        if (textOf(contract, "market") == market && textOf(contract, "code") == code)
            return &contract;
    return nullptr;
}

// "file": rows joined by "|", each "market,code,currency,rate0,rate1,rate2,rate3,chargeType".
Answer uploadTemplate(RequestContext& context, const TemplateFamily& family)
{
    // The upload is all or nothing: rows are collected in a local array, and the tree is changed
    // only after the last line has passed. The first bad line ends the request with its number.
    FieldReader in(context);
    const long long groupId = in.integer("groupId");
    const std::string name = in.required("name");
    const std::string file = in.required("file");
    if (!in.ok())
        return in.refusal();
    Json::Value& tree = treeOf(context, family);
    Answer refusal;
    Json::Value* group = groupForNewTemplate(tree, groupId, name, refusal);
    if (!group)
        return refusal;
    // Taken before the rows are built, since their ids derive from it; nothing adds a template to
    // the tree before the append below uses it.
    const int templateId = nextTemplateId(tree);
    Json::Value rows(Json::arrayValue);
    int line = 0;
    for (const std::string& text : split(file, '|')) {
        // Counted from 1, as the messages show it to the user.
        ++line;
        const std::vector<std::string> cells = split(text, ',');
        const std::string where = "第" + std::to_string(line) + "行";
        auto badLine = [&where](const std::string& what) { return Answer::error(kCodeBadFields, "参数错误: " + where + what); };
        // The exact count makes the fixed indexes 0 to 7 below valid. A "|" at the end of the file
        // produces an empty last line, which is refused here.
        if (cells.size() != 8)
            return badLine("不是8个字段");
        const Json::Value* contract = findContract(context.data, cells[0], cells[1]);
        if (!contract)
            return notFound(where + "合约不存在: " + cells[0] + " " + cells[1]);
        // Cells 3 to 6 hold the rates. They are checked first because stod throws on text that is
        // not a number.
        for (int n = 3; n < 7; ++n)
            if (!isDecimalNumber(cells[static_cast<size_t>(n)]))
                return badLine("费率不是数字: " + cells[static_cast<size_t>(n)]);
        // Only these two texts pass, so the stoi below cannot fail.
        if (cells[7] != "1" && cells[7] != "2")
            return badLine("收取方式不是1或2: " + cells[7]);
        Json::Value row(Json::objectValue);
        // The size is read before the append, so template 12 gets the row ids 12000, 12001, 12002
        // and so on.
        row["id"] = templateId * 1000 + static_cast<int>(rows.size());
        row["market"] = cells[0];
        row["contractId"] = (*contract)["id"];
        row["contractCode"] = cells[1];
        row["contractName"] = (*contract)["name"];
        row["localCurrency"] = (*contract)["currency"];
        RowChange change;
        change.chargeType = std::stoi(cells[7]);
        change.currency = cells[2];
        // Rate n stands in cell n + 3, after market, code and currency.
        for (int n = 0; n < 4; ++n)
            change.rates[n] = std::stod(cells[static_cast<size_t>(n + 3)]);
        applyRowChange(row, family, change);
        rows.append(row);
    }
    // The count must be read before the rows are moved into the tree.
    const std::string remark = "模板: " + name + ", " + std::to_string(rows.size()) + "条";
    appendTemplate(*group, templateId, name, "rows", std::move(rows));
    logOperation(context, family.logKind, std::string("导入") + family.label + "模板", remark);
    return Answer::ok();
}

// Registers the eight routes of one family. Each entry lists the path, the body fields and the
// handler; the fields must agree with what the handler reads.
void addFamily(Routes& routes, const TemplateFamily& family)
{
    const std::string prefix = family.prefix;
    routes.add({prefix + "/query_tmps", {"groupId"}, queryTemplatesOfGroup(family.section)});
    routes.add({prefix + "/add_template", {"groupId", "name"}, bind(family, addTemplate)});
    routes.add({prefix + "/modify_template", {"id", "name"}, bind(family, modifyTemplate)});
    routes.add({prefix + "/del_template", {"id"}, bind(family, delTemplate)});
    routes.add({family.rowsPath, {"id", "pageNum", "pageSize"}, bind(family, queryRows)});
    // The "id?" entry is the field changeRow tests with has(), as a new row is sent without it.
    // The currency and rate names come from the family, so both families share one handler.
    routes.add({family.rowPath,
                {"id?", "contractId", "contractCode", "tmpId", "chargeType", family.currencyKey, family.rateKeys[0],
                 family.rateKeys[1], family.rateKeys[2], family.rateKeys[3], "isUseAllMonth", "isUserAllTemplate"},
                bind(family, changeRow)});
    // Of these routes, loading alone is wrapped in a check of a right, named by the family.
    routes.add({family.loadPath, {"id", "accountId"}, needsRight(family.loadRight, bind(family, loadTemplate))});
    routes.add({prefix + "/upload_tmps", {"groupId", "name", "file"}, bind(family, uploadTemplate)});
}

}  // namespace

void addTemplateRoutes(Routes& routes)
{
    addFamily(routes, kFeeFamily);
    addFamily(routes, kMarginFamily);
}

}  // namespace testserver
