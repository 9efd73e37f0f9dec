#pragma once
// What the risk-rule windows share: category ids, the action codes and their description
// texts, the time-of-day form of the rule pickers, variety selections written as code lists,
// and how a rule is named in a list. Texts of the session object's records are GBK.
#include <optional>
#include <string>
#include <vector>

#include "api/Records.h"
#include "ctime.h"
#include "cstring.h"

namespace risk {

// Categories of the catalogue (a rule's `type`).
constexpr int kCategoryAll = 0;        // "所有规则": every category, no dialog
constexpr int kCategoryVariety = 1;    // "交易品种": the variety rule dialog
constexpr int kCategoryForceClose = 9;
constexpr int kCategoryTimedClose = 10;
constexpr int kLastCategory = 10;
constexpr int kVarietyRuleId = 1000;   // the one rule of category 1

// Action codes of a rule.
enum E_RiskAction {
    ACTION_NONE = 0,
    ACTION_FORBID_OPEN = 1,
    ACTION_FORBID_CLOSE = 2,
    ACTION_FORBID_BOTH = 3,
    ACTION_NOTICE = 4,
    ACTION_FORCE_CLOSE = 5,
    ACTION_NOTICE_AND_CLOSE = 6,
    ACTION_TIMED = 7,  // a category 10 rule that shows neither the bans nor the notice row
};

// The ban of the two boxes "禁止开仓" and "禁止平仓": action 1, 2 or 3 with its description
// text; ACTION_NONE and an empty text when neither is checked.
struct T_BanAction {
    int action;
    CString text;
};
T_BanAction BanActionOf(bool forbidOpen, bool forbidClose);
// The two boxes as they are checked.
struct T_BanBoxes {
    bool forbidOpen = false;
    bool forbidClose = false;
    bool operator==(const T_BanBoxes& other) const
    {
        return forbidOpen == other.forbidOpen && forbidClose == other.forbidClose;
    }
};
// The boxes a stored action checks: 1 or 3 "禁止开仓", 2 or 3 "禁止平仓".
bool ForbidsOpening(int action);
bool ForbidsClosing(int action);

// ---- times of day --------------------------------------------------------------------------
// The pickers hold a time of day on the fixed date 2020-02-12.
CTime PickerTime(int hour, int minute, int second);
// "%d:%d:%d" of a rule (a missing part after the hour counts as 0) on the picker date. A text
// that is no time ("abc", "") or a time outside 00:00:00-23:59:59 cannot be shown: the result
// is midnight and `valid` false.
CTime PickerTimeOf(const std::string& text, bool* valid = nullptr);
// "%02d:%02d:%02d" of a picker's time.
std::string RuleTimeText(const CTime& time);
bool IsMidnight(const CTime& time);
// "[%02d:%02d-%02d:%02d]": hours and minutes of the daily window (rule times as sent), at the
// head of a description.
CString TimeWindowPrefix(const std::string& start, const std::string& end);

// A rule's time of day behind a picker. A stored time the picker cannot show shows as
// midnight and is kept as stored while the picker stays there, so saving a rule whose time
// the person did not change never turns it into midnight (with the other end: all day).
class CRuleTime {
public:
    // The picker's time for a stored time.
    CTime Load(const std::string& stored);
    // The time to send while the picker shows `picker`.
    std::string TextFor(const CTime& picker) const;

private:
    std::optional<std::string> m_unshown;  // the stored time the picker could not show ("" too)
};

// ---- varieties -----------------------------------------------------------------------------
// Selects by a rule's code list: empty selects nothing, "0" every variety, otherwise each
// variety (of every group) whose code is one of the codes; codes nobody has are ignored.
void SelectVarieties(std::vector<VarietyGroup>& groups, const std::string& codes);
void SetAllVarieties(std::vector<VarietyGroup>& groups, bool selected);
// The selection as a rule sends it: codes joined by "," ("0" when every variety is selected
// or there are no groups; empty when nothing is) and the names of the selected varieties,
// each followed by `nameSeparator`, with the trailing separators removed.
struct T_VarietySelection {
    std::string codes;
    std::string names;  // GBK
};
T_VarietySelection SelectionOf(const std::vector<VarietyGroup>& groups, char nameSeparator);
// The code list to send for a selection that started from the stored list `stored`: "0" when
// every variety is selected; otherwise the stored codes in their order, less the known ones
// now unselected, then the newly selected codes in tree order. A stored code no variety has
// stays: nobody could untick it. An empty or "0" stored list gives the selection's own list.
std::string MergedVarietyCodes(const std::vector<VarietyGroup>& groups, const std::string& stored);
// The display text of a stored code list: "全部品种" for "0" (or empty), otherwise the name
// of every variety with one of the codes, in code order, separated by blanks.
CString VarietyTextOf(const std::vector<VarietyGroup>& groups, const std::string& codes);
// A stored code list, where empty means every variety.
std::string StoredVarietyCodes(const std::string& varietys);

// ---- lists ---------------------------------------------------------------------------------
// How a rule is named in a list: its name, or its remark when the name is empty.
CString RuleListText(const RiskRuleItem& rule);
// Rule ids in decimal joined by "," (no trailing comma).
std::string JoinRuleIds(const std::vector<int>& ids);

CString WideOf(const std::string& gbk);
std::string GbkOf(const CString& text);

}  // namespace risk
