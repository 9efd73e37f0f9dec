#pragma once
// What the route families share: reading and checking field values, the data tables, paging,
// the right check and the operation log.

#include <functional>
#include <string>
#include <vector>

#include <json/value.h>

#include "operation_log.h"
#include "report_rows.h"
#include "routes.h"

namespace testserver {

// The page a list query asks for: "pageNum" (from 1) and "pageSize".
struct PageRequest {
    long long num = 0;
    long long size = 0;
};

// Reads the fields of one request as a real server's binding would, keeping the first value
// that does not fit; handlers read everything and then ask ok() once:
//   FieldReader in(context);
//   const long long id = in.integer("id");
//   if (!in.ok()) return in.refusal();
class FieldReader {
public:
    explicit FieldReader(const RequestContext& context) : m_context(context) {}

    bool has(const std::string& name) const;
    std::string text(const std::string& name) const;
    // A text that must not be empty.
    std::string required(const std::string& name);
    // A whole decimal number within [min, max].
    long long integer(const std::string& name, long long min = -2147483648LL, long long max = 2147483647LL);
    // 0 or 1.
    int flag(const std::string& name);
    // A decimal number as "%f" writes it ("-12.500000"); no exponent, no grouping, no comma.
    double number(const std::string& name);
    // The same, where an empty text means "not given": `given` tells which.
    double optionalNumber(const std::string& name, bool& given);
    // Comma-separated whole numbers (empty pieces are refused).
    std::vector<long long> integerList(const std::string& name);
    // "pageNum" (from 1) and "pageSize" (1 to 1000000).
    PageRequest page();

    void fail(const std::string& name, const std::string& why);
    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    Answer refusal() const;

private:
    const RequestContext& m_context;
    std::string m_error;
};

bool isDecimalNumber(const std::string& text);

// An array section of the data set, created empty when absent.
Json::Value& table(DemoData& data, const std::string& name);
// The element whose `key` member equals `id`, or null.
Json::Value* findById(Json::Value& rows, long long id, const char* key = "id");
const Json::Value* findById(const Json::Value& rows, long long id, const char* key = "id");
// One more than the largest "id" of the rows, and at least `first`.
int nextId(const Json::Value& rows, int first = 1);
// Removes the elements the predicate picks; how many went.
int eraseWhere(Json::Value& rows, const std::function<bool(const Json::Value&)>& pick);
void eraseById(Json::Value& rows, long long id);
bool listHas(const Json::Value& list, const Json::Value& value);
// A member's text, empty when it is absent or not a string.
std::string textOf(const Json::Value& object, const char* key);

// {"totalSize": all rows, "list": the rows of the page asked for}; as an answer, the page's rows
// are written from where they are, not copied.
Answer pageAnswer(const std::vector<const Json::Value*>& rows, const PageRequest& page);
Answer pageAnswer(const std::vector<const ReportRow*>& rows, const PageRequest& page);
Answer pageAnswer(const std::vector<const LogEntry*>& rows, const PageRequest& page);
Json::Value pageOf(const std::vector<const Json::Value*>& rows, const PageRequest& page);
Json::Value pageOf(const Json::Value& rows, const PageRequest& page);

// The paged list of a group ("groupId", "pageNum", "pageSize"): the rows of the data section
// `section` that `inGroups` places in the group or a group below it, each answered as `row` makes it.
using RowInGroups = std::function<bool(const Json::Value& row, const std::vector<long long>& groups)>;
using RowAnswer = std::function<Json::Value(const DemoData& data, const Json::Value& row)>;
Answer groupListPage(RequestContext& context, const char* section, const RowInGroups& inGroups,
                     const RowAnswer& answerRow);
// Whether the row's own "groupId" is one of the groups.
bool ownGroupIn(const Json::Value& row, const std::vector<long long>& groups);

Answer notFound(const std::string& message);
// The row of the data section `section` named by the request's one field "id"; null, with the
// answer in `refusal`, when the field is bad or no row has that id (`missing`: the not-found text).
Json::Value* readRowById(RequestContext& context, const char* section, const std::string& missing, Answer& refusal);
Answer refused(const std::string& message);

// Whether the logged-in administrator holds the right key ("*" grants every key).
bool hasRight(const RequestContext& context, const std::string& key);
// The handler behind a right check: without the key the request is refused with kCodeNoRight.
Handler needsRight(std::string key, Handler handler);

// Operation-log categories, as the log query's flags name them without "Bool".
namespace LogKind {
inline constexpr const char* kGroup = "group";
inline constexpr const char* kSubAccount = "subAccount";  // master and sub-accounts
inline constexpr const char* kManage = "manage";          // administrators
inline constexpr const char* kRiskRule = "riskRule";      // rule definitions
inline constexpr const char* kFee = "fee";
inline constexpr const char* kMargin = "margin";
inline constexpr const char* kChangeFunds = "changeFunds";
inline constexpr const char* kRisk = "risk";              // rules loaded onto accounts
inline constexpr const char* kModifyHold = "modifyHold";
inline constexpr const char* kModifyRate = "modifyRate";
}  // namespace LogKind

// Appends an entry to the operation log ("operateLogs") for the logged-in administrator.
void logOperation(RequestContext& context, const char* kind, const std::string& operate, const std::string& remark);

// Local time as "YYYY-MM-DD HH:MM:SS" and today's date as "YYYY-MM-DD".
std::string nowText();
std::string todayText();

// The name of a group, empty when it does not exist.
std::string groupName(const DemoData& data, long long groupId);
// The group and every group below it, and the group and every group above it, from the
// "groups" table; a group is taken once, so a parent cycle in a data file cannot hang them.
std::vector<long long> groupSubtree(const DemoData& data, long long groupId);
std::vector<long long> groupAncestry(const Json::Value& groups, long long groupId);
// The group, every group above it and every group below it.
std::vector<long long> groupLineage(const DemoData& data, long long groupId);

// Whether the master account is listed in the group: its own group or one it was allocated to.
bool listedIn(const Json::Value& account, long long groupId);
bool listedInAny(const Json::Value& account, const std::vector<long long>& groups);
// Whether a sub-account of the group may trade through the master account: it is listed in the
// group's lineage. These are the accounts the allocatable-accounts query of type 1 offers.
bool tradableInGroup(const DemoData& data, const Json::Value& account, long long groupId);

// The currencies of every fund table, the base currency first.
extern const char* const kCurrencies[7];
bool isCurrency(const std::string& code);

}  // namespace testserver
