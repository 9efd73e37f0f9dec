#pragma once
// The record types of the session object's caches. Texts are GBK byte strings, as every
// answer is converted to GBK when it is opened.
#include <string>
#include <vector>

#include "cstring.h"
#include "log/ExportFile.h"
#include "w32types.h"

// A template (id, name) or, in the risk-rule catalogue, a rule (rule id, rule text).
struct IdName {
    int id = 0;
    std::string name;
};

// A group of templates, or one category of the risk-rule catalogue.
struct IdNameGroup {
    int id = 0;
    std::string name;
    std::vector<IdName> items;
};

// One variety under a group of the variety tree (code 71).
struct VarietyInfo {
    int id = 0;            // running number in answer order
    std::string code;      // the element's "id" text, sent in a rule's "varietys"
    std::string name;
    bool selected = false; // set by the instrument picker, false as parsed
    std::string parentId;
};

// A group node of the variety tree (code 71).
struct VarietyGroup {
    int id = 0;
    std::string code = "0";
    std::string name;
    std::vector<VarietyInfo> items;
};

// One risk rule of a list (codes 64, 72).
struct RiskRuleItem {
    int id = 0;
    std::string name;
    std::string remark;
    int type = 0;
    int totalSize = 0;
};

// One risk rule in full (code 66; sent by codes 65 and 67). Each field takes the JSON key
// of its name.
struct RiskRuleDetail {
    int id = 0;
    std::string name;
    std::string varietys;
    std::string startTime;
    std::string endTime;
    int type = 0;
    int subType = 0;
    int parm1 = 0;
    int parm2 = 0;
    int parm3 = 0;
    int parm4 = 0;
    int parm5 = 0;
    int notifySpace = 0;
    int closePercent = 0;
    int action = 0;
    std::string comments;
};

// The last sub-account deposit or withdrawal as the funds dialog entered it.
struct CashChangeInfo {
    int id = 0;
    CString account;
    CString currency;
    CString allocatableFunds;
    CString priorityFunds;
    CString initialInvestment;
    int direction = 1;
};

// A master-account type (code 19).
struct AccountType {
    int id = 0;
    std::string name;
    int qsidShowType = 1;
};

// One rate of an exchange-rate template (code 58).
struct RateItem {
    int templateId = 0;
    std::string currencyKey;
    double rate = 0;
};

// One menu of the logged-in administrator (code 3).
struct MenuItem {
    int id = 0;
    std::string name;
    int parentId = 0;
};

// One row of the operation log (code 90).
struct OperateLogEntry {
    int id = 0;
    std::string operatorName;  // "operator" (a C++ keyword)
    std::string operate;
    std::string remark;
    std::string dateTime;
    std::string ip;
    std::string macAddr;
    int totalSize = 0;
};

// One line of the current operation log in the bottom pane (code 91).
struct CurrentLogEntry {
    std::string operate;
    std::string remark;
    std::string dateTime;
};

// One contract's rates in a fee or margin template (codes 43, 44, 52, 53 and the CSV files).
struct TemplateRateRow {
    int id = 0;
    std::string market;
    int contractId = 0;
    std::string contractCode;
    std::string contractName;
    std::string localCurrency;
    std::string currency;     // "feeCurrency" / "marginCurrency"
    double rates[4] = {0, 0, 0, 0};
    int chargeType = 1;       // 1 relative, 2 absolute
    int totalSize = 0;
    int tmpId = 0;
};

// The operation-log page's query (code 90). Texts are GBK.
struct LogQuery {
    std::string startTime;
    std::string endTime;
    std::string manager;
    std::string keyWord;
    bool groupBool = false;
    bool subAccountBool = false;
    bool manageBool = false;
    bool riskRuleBool = false;
    bool feeBool = false;
    bool marginBool = false;
    bool changeFundsBool = false;
    bool riskBool = false;
    bool modifyHoldBool = false;
    bool modifyRateBool = false;
    int pageNum = 1;
    int pageSize = 100;
};

// How a batch statement export ended: the lParam of notification 89. lParam 0 means every
// trade day's statement was written (or the range had no trade day); anything else tells the
// page which part of the run went wrong, so it never reports a partial export as complete.
struct BatchExportEnd {
    int failedDays = 0;            // days whose statement did not arrive (failed exchange,
                                   // error code, unreadable answer)
    int unwrittenDays = 0;         // days whose statement arrived but whose file was not written
    bool tradeDaysFailed = false;  // the trade days of the range could not be fetched at all
    WriteFailure writeFailure = WriteFailure::None;  // why the last unwritten day's file was not

    // Bits 0-29 failed days, 30-59 unwritten days (each capped), bit 60 the trade-day failure,
    // 61-63 the write failure.
    LPARAM ToLParam() const
    {
        const auto capped = [](int count) {
            return static_cast<long long>(count < 0 ? 0 : (count > kCountMask ? kCountMask : count));
        };
        return static_cast<LPARAM>(capped(failedDays) | capped(unwrittenDays) << 30 |
                                   static_cast<long long>(tradeDaysFailed) << 60 |
                                   static_cast<long long>(writeFailure) << 61);
    }
    static BatchExportEnd FromLParam(LPARAM value)
    {
        const long long bits = static_cast<long long>(value);
        BatchExportEnd end;
        end.failedDays = static_cast<int>(bits & kCountMask);
        end.unwrittenDays = static_cast<int>(bits >> 30 & kCountMask);
        end.tradeDaysFailed = (bits >> 60 & 1) != 0;
        end.writeFailure = static_cast<WriteFailure>(static_cast<unsigned long long>(bits) >> 61);
        return end;
    }

private:
    static constexpr int kCountMask = (1 << 30) - 1;
};
static_assert(sizeof(LPARAM) >= 8, "BatchExportEnd packs its counts into a 64-bit lParam");
static_assert(static_cast<int>(WriteFailure::Other) < 8, "a write failure fits bits 61-63");
