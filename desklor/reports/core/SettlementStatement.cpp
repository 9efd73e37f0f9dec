/*
 * Turns the JSON "result" of a statement query into a SettlementStatement record.
 * ParseSettleStatement clears the record, reads the four head fields, then the currency rows and
 * the four lists. Tables of FieldSpec tie each JSON key to a struct member, and ReadRow walks such
 * a table through the typed readers, so a new column needs a struct member and one table entry.
 * Fund rows are filed in a map under their currency index, while the other lists keep the answer's
 * order in vectors.
 */
#include "reports/core/SettlementStatement.h"

#include <cstring>

#include <json/value.h>

#include "codepage.h"

namespace {

// Names of the seven currency rows of a cleared statement, in currency-index order. The
// record holds GBK text, so they are converted once.
const std::string& DefaultCurrencyName(int index) {
    // The language runs this initializer once, on the first call, even when several threads
    // construct statements at the same time. Later calls only read the finished list.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> gbk;
        for (const wchar_t* name : {L"基币", L"美元", L"港元", L"欧元", L"日元", L"英镑", L"人民币"}) {
            gbk.push_back(codepage::WideToGbk(name));
        }
        return gbk;
    }();
    // The index is not checked. Clear passes 0 to STATEMENT_CURRENCY_COUNT - 1, so a currency
    // added to the enum also needs a name in the list above, or this reads past its end.
    return names[index];
}

// "currencyCode" of a "fundList" element, in currency-index order.
const char* const kCurrencyCodes[STATEMENT_CURRENCY_COUNT] = {"BASE", "USD", "HKD", "EUR", "JPY", "GBP", "CNH"};

// Returns a pointer into `object`, or null when the key is missing; nothing is copied or inserted.
// jsoncpp's find accepts only an object or a null value, so callers check isObject before they
// come here.
const Json::Value* Member(const Json::Value& object, const char* key) {
    return object.find(key, key + std::strlen(key));
}

// The typed reads: a field is taken only from a value of its own kind; anything else leaves
// the fresh value in place. None of them can make jsoncpp throw.
void ReadText(const Json::Value& object, const char* key, std::string& out) {
    // A number is not turned into text: a value of 12.5 leaves `out` as it was, just as a missing
    // key does.
    const Json::Value* value = Member(object, key);
    if (value && value->isString()) out = value->asString();
}

void ReadInt(const Json::Value& object, const char* key, int& out) {
    const Json::Value* value = Member(object, key);
    if (!value) return;
    if (value->isBool()) {
        out = value->asBool() ? 1 : 0;
    } else if ((value->type() == Json::intValue || value->type() == Json::uintValue) && value->isInt()) {
        // isInt alone would also accept a real such as 3.0, hence the test of the type as well. It
        // also rejects what does not fit an int, where asInt would throw: 3000000000 leaves `out`
        // unchanged.
        out = value->asInt();
    }
}

// Any JSON number: the server writes whole amounts such as 3500 as integer literals, and
// reading only reals would silently turn them into 0.
void ReadDouble(const Json::Value& object, const char* key, double& out) {
    const Json::Value* value = Member(object, key);
    // isDouble holds for integer literals too, which is what lets 3500 through. It is false for a
    // quoted "3500", on which asDouble would throw.
    if (value && value->isDouble()) out = value->asDouble();
}

// One field of a row: its JSON key (the member's own name) and where it goes.
template <typename Row>
struct FieldSpec {
    // The member's type selects the constructor, and so which of the three pointers is set. The
    // other two stay null, which ReadRow relies on to pick the reader.
    FieldSpec(const char* k, std::string Row::*m) : key(k), text(m) {}
    FieldSpec(const char* k, int Row::*m) : key(k), integer(m) {}
    FieldSpec(const char* k, double Row::*m) : key(k), real(m) {}

    const char* key;
    std::string Row::*text = nullptr;
    int Row::*integer = nullptr;
    double Row::*real = nullptr;
};

// The member's name becomes the JSON key: STATEMENT_FIELD(StatementDealRow, dealPrice) gives the
// key "dealPrice" and &StatementDealRow::dealPrice. Renaming a struct member therefore changes the
// key that is read.
#define STATEMENT_FIELD(Row, name) FieldSpec<Row>(#name, &Row::name)

// The order of entries has no effect on the result, since each goes to its own member.
// currencyCode must stay in the table because ReadFunds files the row by it. balance is a text
// member, so it is taken only from a JSON string.
const FieldSpec<StatementFundRow> kFundFields[] = {
    STATEMENT_FIELD(StatementFundRow, currencyCode),
    STATEMENT_FIELD(StatementFundRow, currencyName),
    STATEMENT_FIELD(StatementFundRow, currencyRate),
    STATEMENT_FIELD(StatementFundRow, balance),
    STATEMENT_FIELD(StatementFundRow, beginInterestByTrade),
    STATEMENT_FIELD(StatementFundRow, finalInterestByTrade),
    STATEMENT_FIELD(StatementFundRow, customerInterest),
    STATEMENT_FIELD(StatementFundRow, closeInterest),
    STATEMENT_FIELD(StatementFundRow, beginInterestByMarket),
    STATEMENT_FIELD(StatementFundRow, finalInterestByMarket),
    STATEMENT_FIELD(StatementFundRow, priorityFunds),
    STATEMENT_FIELD(StatementFundRow, laterFunds),
    STATEMENT_FIELD(StatementFundRow, enableBalance),
    STATEMENT_FIELD(StatementFundRow, holdMargin),
    STATEMENT_FIELD(StatementFundRow, moneyInOut),
    STATEMENT_FIELD(StatementFundRow, moneyInOutAllTime),
    STATEMENT_FIELD(StatementFundRow, beginCostInput),
    STATEMENT_FIELD(StatementFundRow, feeBase),
    STATEMENT_FIELD(StatementFundRow, feeAdditional),
    STATEMENT_FIELD(StatementFundRow, feeAll),
    STATEMENT_FIELD(StatementFundRow, closeEarnByTrade),
    STATEMENT_FIELD(StatementFundRow, holdEarnByTrade),
    STATEMENT_FIELD(StatementFundRow, earnAllByTrade),
    STATEMENT_FIELD(StatementFundRow, closeEarnByMarket),
    STATEMENT_FIELD(StatementFundRow, holdEarnByMarket),
    STATEMENT_FIELD(StatementFundRow, earnAllByMarket),
    STATEMENT_FIELD(StatementFundRow, riskDegree),
};

// direction and buildType are kept as sent; turning them into words is left to the code that
// prints the statement.
const FieldSpec<StatementDealRow> kDealFields[] = {
    STATEMENT_FIELD(StatementDealRow, dealDate),
    STATEMENT_FIELD(StatementDealRow, dealTime),
    STATEMENT_FIELD(StatementDealRow, exchangeName),
    STATEMENT_FIELD(StatementDealRow, contractCode),
    STATEMENT_FIELD(StatementDealRow, contractName),
    STATEMENT_FIELD(StatementDealRow, direction),
    STATEMENT_FIELD(StatementDealRow, buildType),
    STATEMENT_FIELD(StatementDealRow, dealPrice),
    STATEMENT_FIELD(StatementDealRow, dealVolume),
    STATEMENT_FIELD(StatementDealRow, dealAmount),
    STATEMENT_FIELD(StatementDealRow, dealFee),
    STATEMENT_FIELD(StatementDealRow, dealFeeBase),
    STATEMENT_FIELD(StatementDealRow, additionalFees),
    STATEMENT_FIELD(StatementDealRow, closeEarnByTrade),
    STATEMENT_FIELD(StatementDealRow, closeEarnByMarket),
    STATEMENT_FIELD(StatementDealRow, systemNo),
};

// Both profits are read, by trade and mark-to-market, so one parsed record can be printed on
// either basis.
const FieldSpec<StatementCloseRow> kCloseFields[] = {
    STATEMENT_FIELD(StatementCloseRow, closeDate),
    STATEMENT_FIELD(StatementCloseRow, closeTime),
    STATEMENT_FIELD(StatementCloseRow, exchangeName),
    STATEMENT_FIELD(StatementCloseRow, contractCode),
    STATEMENT_FIELD(StatementCloseRow, contractName),
    STATEMENT_FIELD(StatementCloseRow, direction),
    STATEMENT_FIELD(StatementCloseRow, dealPrice),
    STATEMENT_FIELD(StatementCloseRow, dealVolume),
    STATEMENT_FIELD(StatementCloseRow, openDate),
    STATEMENT_FIELD(StatementCloseRow, openTime),
    STATEMENT_FIELD(StatementCloseRow, openPrice),
    STATEMENT_FIELD(StatementCloseRow, lastSettlePrice),
    STATEMENT_FIELD(StatementCloseRow, closeEarnByTrade),
    STATEMENT_FIELD(StatementCloseRow, closeEarnByMarket),
};

// The opening day has the key openDay here, but openDate in a closed position.
const FieldSpec<StatementHoldRow> kHoldFields[] = {
    STATEMENT_FIELD(StatementHoldRow, exchangeName),
    STATEMENT_FIELD(StatementHoldRow, contractCode),
    STATEMENT_FIELD(StatementHoldRow, direction),
    STATEMENT_FIELD(StatementHoldRow, holdVolume),
    STATEMENT_FIELD(StatementHoldRow, openPrice),
    STATEMENT_FIELD(StatementHoldRow, openDay),
    STATEMENT_FIELD(StatementHoldRow, lastSettlePrice),
    STATEMENT_FIELD(StatementHoldRow, settlePrice),
    STATEMENT_FIELD(StatementHoldRow, holdEarnByTrade),
    STATEMENT_FIELD(StatementHoldRow, holdEarnByMarket),
    STATEMENT_FIELD(StatementHoldRow, holdMargin),
};

// One row carries the buy and the sell side of a contract, each with its own volume and averages,
// so there is no direction to read.
const FieldSpec<StatementHoldSumRow> kHoldSumFields[] = {
    STATEMENT_FIELD(StatementHoldSumRow, exchangeName),
    STATEMENT_FIELD(StatementHoldSumRow, contractCode),
    STATEMENT_FIELD(StatementHoldSumRow, holdVolumeBuy),
    STATEMENT_FIELD(StatementHoldSumRow, openPriceAvgBuy),
    STATEMENT_FIELD(StatementHoldSumRow, holdPriceAvgBuy),
    STATEMENT_FIELD(StatementHoldSumRow, holdVolumeSell),
    STATEMENT_FIELD(StatementHoldSumRow, openPriceAvgSell),
    STATEMENT_FIELD(StatementHoldSumRow, holdPriceAvgSell),
    STATEMENT_FIELD(StatementHoldSumRow, lastSettlePrice),
    STATEMENT_FIELD(StatementHoldSumRow, settlePrice),
    STATEMENT_FIELD(StatementHoldSumRow, holdEarnByTrade),
    STATEMENT_FIELD(StatementHoldSumRow, holdEarnByMarket),
    STATEMENT_FIELD(StatementHoldSumRow, holdMargin),
};

#undef STATEMENT_FIELD

// N is deduced from the table, so a new entry is picked up without a count to maintain.
template <typename Row, size_t N>
Row ReadRow(const Json::Value& object, const FieldSpec<Row> (&fields)[N]) {
    Row row;
    for (const FieldSpec<Row>& field : fields) {
        // One of the three pointers is set per entry, so one reader runs. A reader that finds
        // nothing usable leaves the default that `row` was created with.
        if (field.text) ReadText(object, field.key, row.*field.text);
        if (field.integer) ReadInt(object, field.key, row.*field.integer);
        if (field.real) ReadDouble(object, field.key, row.*field.real);
    }
    return row;
}

// Appends one row per object element of result[key]; a missing or non-array list adds none.
template <typename Row, size_t N>
void ReadList(const Json::Value& result, const char* key, const FieldSpec<Row> (&fields)[N], std::vector<Row>& out) {
    const Json::Value* list = Member(result, key);
    if (!list || !list->isArray()) return;
    // An upper bound: of three elements with one null among them, two become rows.
    out.reserve(list->size());
    for (const Json::Value& element : *list) {
        // The object test also protects Member, whose find must not be called on a number, text or
        // array.
        if (element.isObject()) out.push_back(ReadRow(element, fields));
    }
}

// The currency index of a "currencyCode", or -1 when it names none of the seven.
int CurrencyIndex(const std::string& code) {
    // The index is the position in kCurrencyCodes, so that array must follow the enum: "CNH" gives
    // 6, while "usd" and an empty code give -1.
    for (int index = 0; index < STATEMENT_CURRENCY_COUNT; ++index) {
        if (code == kCurrencyCodes[index]) return index;
    }
    return -1;
}

void ReadFunds(const Json::Value& result, std::map<int, StatementFundRow>& funds) {
    const Json::Value* list = Member(result, "fundList");
    if (!list || !list->isArray()) return;
    for (const Json::Value& element : *list) {
        if (!element.isObject()) continue;
        StatementFundRow row = ReadRow(element, kFundFields);
        // The code is looked up before the row is moved from.
        const int index = CurrencyIndex(row.currencyCode);
        // The assignment replaces the whole default row, its name included. When two elements
        // carry the same currency, the later one wins. Dropping -1 keeps the map at the seven
        // known keys.
        if (index >= 0) funds[index] = std::move(row);
    }
}

}  // namespace

SettlementStatement::SettlementStatement() { Clear(); }

void SettlementStatement::Clear() {
    m_deals.clear();
    m_closes.clear();
    m_holdDetails.clear();
    m_holdSums.clear();
    m_clientNum = 0;
    m_name.clear();
    m_date.clear();
    m_tradeDay.clear();
    // The rows must go before the loop: operator[] then creates zeroed ones, whereas surviving
    // rows would keep their old amounts and get only a new name.
    m_funds.clear();
    for (int index = 0; index < STATEMENT_CURRENCY_COUNT; ++index) {
        m_funds[index].currencyName = DefaultCurrencyName(index);
    }
}

void ParseSettleStatement(const Json::Value& result, SettlementStatement& statement) {
    // Clearing comes before the object check, so an unusable answer leaves an empty statement and
    // not the previous client's figures.
    statement.Clear();
    // The readers below call Member on `result` without a check of their own, so this line must
    // stay ahead of them.
    if (!result.isObject()) return;
    ReadInt(result, "clientNum", statement.m_clientNum);
    ReadText(result, "name", statement.m_name);
    ReadText(result, "date", statement.m_date);
    ReadText(result, "tradeDay", statement.m_tradeDay);
    // Funds have their own reader because they are filed by currency and replace default rows,
    // where ReadList appends.
    ReadFunds(result, statement.m_funds);
    ReadList(result, "dealList", kDealFields, statement.m_deals);
    ReadList(result, "closeDetailsList", kCloseFields, statement.m_closes);
    ReadList(result, "holdDetailsList", kHoldFields, statement.m_holdDetails);
    ReadList(result, "holdList", kHoldSumFields, statement.m_holdSums);
}
