/*
 * Translates between the stored form of a risk rule and what the dialogs show: ban boxes, times of
 * day, variety codes and list texts. Variety ticks live in the groups' selected flags:
 * SelectVarieties sets them from a code list, and SelectionOf and MergedVarietyCodes read them
 * back. Code lists are comma separated, with "0" for all varieties. The functions work on what
 * they are passed, so locking is the caller's matter; the one kept state is the unreadable text in
 * CRuleTime.
 */
#include "RiskRuleModel.h"

#include <algorithm>
#include <cstdio>

#include "codepage.h"
#include "text/CodeConvert.h"

namespace risk {

namespace {

// The pickers need a full date, but just the time of day is read back, so the day itself never
// reaches a rule.
constexpr int kPickerYear = 2020;
constexpr int kPickerMonth = 2;
constexpr int kPickerDay = 12;

const wchar_t kAllVarieties[] = L"全部品种";

// Every code of a rule's list, as the dialogs split it.
CStringArray CodesOf(const std::string& codes)
{
    CStringArray pieces;
    DivideStr(WideOf(codes), pieces, L",");
    return pieces;
}

bool HasCode(const CStringArray& codes, const CString& code)
{
    for (int i = 0; i < codes.GetSize(); ++i)
        if (codes[i] == code)
            return true;
    return false;
}

// "%d:%d:%d" where the parts after the hour may be missing but the hour may not, and nothing
// may follow the parts read: "abc", "" or "9:30 pm" are no time of day.
bool ReadsAsTime(const std::string& text, int& hour, int& minute, int& second)
{
    int ends[3] = {-1, -1, -1};  // where the text read so far ends, after each part
    // %n is not counted in the result, so parts is the number of values read. "9:30" gives 2 parts
    // ending at 4, its full length; "9:30 pm" also ends at 4 but is 7 long and fails. For an empty
    // text sscanf returns a negative value, and the first test keeps it from being used as an
    // index.
    const int parts = std::sscanf(text.c_str(), "%d%n:%d%n:%d%n", &hour, &ends[0], &minute, &ends[1], &second, &ends[2]);
    return parts >= 1 && ends[parts - 1] == int(text.size());
}

// A code list split at every ",", empty pieces included, so joining gives the list back.
std::vector<std::string> SplitCodes(const std::string& codes)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t comma = codes.find(','); comma != std::string::npos; comma = codes.find(',', start)) {
        pieces.push_back(codes.substr(start, comma - start));
        start = comma + 1;
    }
    pieces.push_back(codes.substr(start));
    return pieces;
}

// Whether a stored code still goes out: no variety has it, or a variety of it is selected.
bool KeepsCode(const std::vector<VarietyGroup>& groups, const std::string& code)
{
    // The search goes on after an unselected match, since another group may hold the same code
    // selected.
    bool known = false;
    for (const VarietyGroup& group : groups)
        for (const VarietyInfo& variety : group.items)
            if (variety.code == code) {
                if (variety.selected)
                    return true;
                known = true;
            }
    return !known;
}

// Works on bytes, which suits GBK here: its second bytes start at 0x40, so neither a comma nor a
// space can be half of a character.
void TrimTrailing(std::string& text, char separator)
{
    while (!text.empty() && text.back() == separator)
        text.pop_back();
}

}  // namespace

T_BanAction BanActionOf(bool forbidOpen, bool forbidClose)
{
    if (forbidOpen && forbidClose)
        return {ACTION_FORBID_BOTH, L"禁止开仓,禁止平仓"};
    if (forbidOpen)
        return {ACTION_FORBID_OPEN, L"禁止开仓"};
    if (forbidClose)
        return {ACTION_FORBID_CLOSE, L"禁止平仓"};
    return {ACTION_NONE, CString()};
}

bool ForbidsOpening(int action) { return action == ACTION_FORBID_OPEN || action == ACTION_FORBID_BOTH; }
bool ForbidsClosing(int action) { return action == ACTION_FORBID_CLOSE || action == ACTION_FORBID_BOTH; }

CTime PickerTime(int hour, int minute, int second)
{
    return CTime(kPickerYear, kPickerMonth, kPickerDay, hour, minute, second);
}

CTime PickerTimeOf(const std::string& text, bool* valid)
{
    int hour = 0, minute = 0, second = 0;
    const bool isTime = ReadsAsTime(text, hour, minute, second);
    // Missing parts keep their 0, so "9" becomes 09:00:00, while "25:00" reads as a time but fails
    // the range and yields midnight with valid false.
    const bool inRange = hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
    if (valid)
        *valid = isTime && inRange;
    return isTime && inRange ? PickerTime(hour, minute, second) : PickerTime(0, 0, 0);
}

std::string RuleTimeText(const CTime& time)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.GetHour(), time.GetMinute(), time.GetSecond());
    return text;
}

bool IsMidnight(const CTime& time)
{
    return time.GetHour() == 0 && time.GetMinute() == 0 && time.GetSecond() == 0;
}

CString TimeWindowPrefix(const std::string& start, const std::string& end)
{
    int startHour = 0, startMinute = 0, endHour = 0, endMinute = 0;
    // Parts that cannot be read stay 0 and seconds are dropped: "9:30:15" and "11:05" give
    // [09:30-11:05].
    std::sscanf(start.c_str(), "%d:%d", &startHour, &startMinute);
    std::sscanf(end.c_str(), "%d:%d", &endHour, &endMinute);
    CString prefix;
    prefix.Format(L"[%02d:%02d-%02d:%02d]", startHour, startMinute, endHour, endMinute);
    return prefix;
}

CTime CRuleTime::Load(const std::string& stored)
{
    bool valid = true;
    const CTime shown = PickerTimeOf(stored, &valid);
    // The picker can show only midnight for such a text, so the original is kept for TextFor.
    // Loading a valid time clears what an earlier load left.
    m_unshown = valid ? std::nullopt : std::optional<std::string>(stored);
    return shown;
}

std::string CRuleTime::TextFor(const CTime& picker) const
{
    // A stored "25:00" goes back unchanged while the picker still stands at midnight; once
    // 09:00:00 is picked, that is sent instead.
    return m_unshown && IsMidnight(picker) ? *m_unshown : RuleTimeText(picker);
}

void SetAllVarieties(std::vector<VarietyGroup>& groups, bool selected)
{
    for (VarietyGroup& group : groups)
        for (VarietyInfo& variety : group.items)
            variety.selected = selected;
}

void SelectVarieties(std::vector<VarietyGroup>& groups, const std::string& codes)
{
    // Ticks are only ever added here: an empty list changes nothing, and flags already set remain.
    if (codes.empty())
        return;
    if (codes == "0") {
        SetAllVarieties(groups, true);
        return;
    }
    const CStringArray wanted = CodesOf(codes);
    for (VarietyGroup& group : groups)
        for (VarietyInfo& variety : group.items)
            if (HasCode(wanted, WideOf(variety.code)))
                variety.selected = true;
}

T_VarietySelection SelectionOf(const std::vector<VarietyGroup>& groups, char nameSeparator)
{
    T_VarietySelection selection;
    bool all = true;
    for (const VarietyGroup& group : groups)
        for (const VarietyInfo& variety : group.items) {
            all = all && variety.selected;
            if (!variety.selected)
                continue;
            selection.codes += variety.code + ",";
            selection.names += variety.name + nameSeparator;
        }
    TrimTrailing(selection.codes, ',');
    TrimTrailing(selection.names, nameSeparator);
    // The names stay spelled out even when the codes shrink to "0".
    if (all)
        selection.codes = "0";
    return selection;
}

std::string MergedVarietyCodes(const std::vector<VarietyGroup>& groups, const std::string& stored)
{
    const std::string chosen = SelectionOf(groups, ' ').codes;
    // With everything ticked, or no explicit list to start from, there is no stored order or
    // unknown code to preserve.
    if (chosen == "0" || stored.empty() || stored == "0")
        return chosen;
    // Take stored "rb,xx,cu" where no variety has xx, rb is unticked and cu and ag are ticked: rb
    // drops out, xx and cu keep their places, and ag is appended, giving "xx,cu,ag".
    const std::vector<std::string> storedCodes = SplitCodes(stored);
    std::vector<std::string> codes;
    for (const std::string& code : storedCodes)
        if (KeepsCode(groups, code))
            codes.push_back(code);
    for (const VarietyGroup& group : groups)
        for (const VarietyInfo& variety : group.items)
            if (variety.selected && std::find(codes.begin(), codes.end(), variety.code) == codes.end() &&
                std::find(storedCodes.begin(), storedCodes.end(), variety.code) == storedCodes.end())
                codes.push_back(variety.code);
    std::string joined;
    for (const std::string& code : codes)
        joined += (joined.empty() ? "" : ",") + code;
    return joined;
}

std::string StoredVarietyCodes(const std::string& varietys)
{
    // An empty stored list means all varieties, whereas SelectVarieties ticks nothing for it;
    // converting first makes the two agree.
    return varietys.empty() ? std::string("0") : varietys;
}

CString VarietyTextOf(const std::vector<VarietyGroup>& groups, const std::string& codes)
{
    const std::string stored = StoredVarietyCodes(codes);
    if (stored == "0")
        return kAllVarieties;
    const CStringArray wanted = CodesOf(stored);
    std::string names;
    // The codes form the outer loop, so the names follow the rule's order rather than the groups'.
    // A code without a variety is left out of the text.
    for (int i = 0; i < wanted.GetSize(); ++i)
        for (const VarietyGroup& group : groups)
            for (const VarietyInfo& variety : group.items)
                if (WideOf(variety.code) == wanted[i])
                    names += variety.name + " ";
    TrimTrailing(names, ' ');
    return WideOf(names);
}

CString RuleListText(const RiskRuleItem& rule)
{
    // A rule without a name is listed by its remark, so its row is blank only when both are empty.
    return WideOf(rule.name.empty() ? rule.remark : rule.name);
}

std::string JoinRuleIds(const std::vector<int>& ids)
{
    std::string joined;
    for (int id : ids)
        joined += (joined.empty() ? "" : ",") + std::to_string(id);
    return joined;
}

// Rule texts are held as GBK bytes while the controls take wide text; this and GbkOf are the two
// directions.
CString WideOf(const std::string& gbk) { return CString(codepage::GbkToWide(gbk)); }

std::string GbkOf(const CString& text) { return codepage::WideToGbk(std::wstring(text)); }

}  // namespace risk
