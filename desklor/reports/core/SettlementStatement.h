#pragma once
// One settlement statement as the back-office server answers "/report/query_final_data":
// the funds of a client or a group per currency, and its deals, closed positions, open
// positions and position totals for a day, a month or a date range.
//
// Texts are GBK byte strings, stored as the answer's (already GBK) JSON gives them. The
// record is a plain value: each thread lays out its own copy.
#include <map>
#include <string>
#include <vector>

namespace Json {
class Value;
}

// Currency index used throughout the console: the key of SettlementStatement::m_funds.
enum E_StatementCurrency {
    STATEMENT_CURRENCY_BASE = 0,
    STATEMENT_CURRENCY_USD,
    STATEMENT_CURRENCY_HKD,
    STATEMENT_CURRENCY_EUR,
    STATEMENT_CURRENCY_JPY,
    STATEMENT_CURRENCY_GBP,
    STATEMENT_CURRENCY_CNH,
    STATEMENT_CURRENCY_COUNT
};

// One element of "fundList": the funds of one currency.
struct StatementFundRow {
    std::string currencyCode;
    std::string currencyName;
    double currencyRate = 0;
    std::string balance;
    double beginInterestByTrade = 0;
    double finalInterestByTrade = 0;
    double customerInterest = 0;
    double closeInterest = 0;
    double beginInterestByMarket = 0;
    double finalInterestByMarket = 0;
    double priorityFunds = 0;
    double laterFunds = 0;
    double enableBalance = 0;
    double holdMargin = 0;
    double moneyInOut = 0;
    double moneyInOutAllTime = 0;
    double beginCostInput = 0;
    double feeBase = 0;
    double feeAdditional = 0;
    double feeAll = 0;
    double closeEarnByTrade = 0;
    double holdEarnByTrade = 0;
    double earnAllByTrade = 0;
    double closeEarnByMarket = 0;
    double holdEarnByMarket = 0;
    double earnAllByMarket = 0;
    double riskDegree = 0;
};

// One element of "dealList". direction is "B" (buy) or "S" (sell); buildType 1 opens a
// position, any other value closes one.
struct StatementDealRow {
    std::string dealDate;
    std::string dealTime;
    std::string exchangeName;
    std::string contractCode;
    std::string contractName;
    std::string direction;
    int buildType = 0;
    double dealPrice = 0;
    int dealVolume = 0;
    double dealAmount = 0;
    double dealFee = 0;
    double dealFeeBase = 0;
    double additionalFees = 0;
    double closeEarnByTrade = 0;
    double closeEarnByMarket = 0;
    std::string systemNo;
};

// One element of "closeDetailsList": a closed position (dealPrice is the closing price).
struct StatementCloseRow {
    std::string closeDate;
    std::string closeTime;
    std::string exchangeName;
    std::string contractCode;
    std::string contractName;
    std::string direction;
    double dealPrice = 0;
    int dealVolume = 0;
    std::string openDate;
    std::string openTime;
    double openPrice = 0;
    double lastSettlePrice = 0;
    double closeEarnByTrade = 0;
    double closeEarnByMarket = 0;
};

// One element of "holdDetailsList": an open position.
struct StatementHoldRow {
    std::string exchangeName;
    std::string contractCode;
    std::string direction;
    int holdVolume = 0;
    double openPrice = 0;
    std::string openDay;
    double lastSettlePrice = 0;
    double settlePrice = 0;
    double holdEarnByTrade = 0;
    double holdEarnByMarket = 0;
    double holdMargin = 0;
};

// One element of "holdList": the position totals of one contract.
struct StatementHoldSumRow {
    std::string exchangeName;
    std::string contractCode;
    int holdVolumeBuy = 0;
    double openPriceAvgBuy = 0;
    double holdPriceAvgBuy = 0;
    int holdVolumeSell = 0;
    double openPriceAvgSell = 0;
    double holdPriceAvgSell = 0;
    double lastSettlePrice = 0;
    double settlePrice = 0;
    double holdEarnByTrade = 0;
    double holdEarnByMarket = 0;
    double holdMargin = 0;
};

class SettlementStatement {
public:
    // A fresh statement already holds the seven currency rows (see Clear).
    SettlementStatement();

    // Empties every list and text, sets m_clientNum to 0 and puts seven fresh fund rows
    // under the currency indexes 0 to 6, named 基币, 美元, 港元, 欧元, 日元, 英镑, 人民币.
    void Clear();

    std::map<int, StatementFundRow> m_funds;      // "fundList", by currency index
    std::vector<StatementDealRow> m_deals;        // "dealList"
    std::vector<StatementCloseRow> m_closes;      // "closeDetailsList"
    std::vector<StatementHoldRow> m_holdDetails;  // "holdDetailsList"
    std::vector<StatementHoldSumRow> m_holdSums;  // "holdList"
    int m_clientNum = 0;                          // "clientNum"; 0 marks a group statement
    std::string m_name;                           // "name": client or group name
    std::string m_date;                           // "date": a day, or "start至end"
    std::string m_tradeDay;                       // "tradeDay": printed as the table date
};

// Fills `statement` from the "result" member of the server's answer (GBK strings, see
// above). The statement is cleared first, so a second parse never accumulates rows. Reads
// are typed and never throw: a field whose key is missing or whose value has another type
// keeps its fresh value, and a "result" that is not an object leaves the record cleared.
//   text   - only from a JSON string;
//   int    - only from a JSON integer within the int range, or a boolean (true = 1);
//   double - from any JSON number, integer literals included ("dealPrice": 3500 is 3500).
// A "fundList" element whose "currencyCode" is missing or not one of BASE, USD, HKD, EUR,
// JPY, GBP, CNH (exact case) is ignored rather than overwriting the base-currency row.
// List elements that are not JSON objects are skipped.
void ParseSettleStatement(const Json::Value& result, SettlementStatement& statement);
