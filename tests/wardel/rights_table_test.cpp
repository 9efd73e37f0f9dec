// The rights table: states from raw values, kind precedence, id lookups and the filtered lists.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "RightsTable.h"

namespace auth {

// The filling side as a writer would be: each right into its kind's lookup and list, under
// that kind's lock.
struct RightsTableFiller {
    // The kind's lock is held across both writes, so another holder of that lock never sees the
    // lookup and the list disagree. A kind whose lookup pointer is null gets a list entry only.
    // Adding a code twice overwrites its lookup value but appends a second list entry.
    static void Add(CRightsTable& table, int kind, const std::wstring& code, int raw, unsigned char flag1 = 0,
                    unsigned char flag2 = 0)
    {
        std::lock_guard<std::recursive_mutex> guard(table.ListLock(kind));
        if (CRightsTable::CodeLookup* lookup = table.CodeLookupOfKind(kind)) (*lookup)[code] = raw;
        table.ListOfKind(kind).push_back(T_RightEntry{raw, code, L"name of " + code, L"", flag1, flag2});
    }
    // Takes no lock and makes no list entry, so call it only while no other thread uses the table.
    static void AddId(CRightsTable& table, bool second, int id, int raw) { (second ? table.m_ids2 : table.m_ids)[id] = raw; }
};

}  // namespace auth

namespace {

using auth::CRightsTable;
using auth::RightsTableFiller;
using auth::T_RightItem;

// Keeps the order of the items, so comparing the result with a literal list checks order as well
// as content.
std::vector<std::wstring> Codes(const std::vector<T_RightItem>& items)
{
    std::vector<std::wstring> codes;
    for (const T_RightItem& item : items) codes.push_back(item.code);
    return codes;
}

// A code or id that was never entered counts as state 3, which is allowed: refusal needs an
// explicit entry.
TEST(RightsTable, EmptyTableAllowsEverything)
{
    CRightsTable table;
    EXPECT_TRUE(table.CheckRight(L"manager:list:query"));
    EXPECT_TRUE(table.CheckRightById(3));
    EXPECT_TRUE(table.CheckRightById2(3));
    EXPECT_TRUE(table.CheckRightOfKind5(L"x"));
    EXPECT_EQ(table.GetRightState(L"x"), 3);
    EXPECT_EQ(table.GetRightStateById(1), 3);
    EXPECT_EQ(table.GetRightStateById2(1), 3);
    // Starts with three elements, so an empty result proves that the call clears the caller's
    // vector even when it has nothing to list.
    std::vector<T_RightItem> out(3);
    table.GetAllRightList(out);
    EXPECT_TRUE(out.empty());
    table.GetRightListOfKind1(out, true, 0, true);
    EXPECT_TRUE(out.empty());

    // The process-wide table is one object.
    EXPECT_EQ(auth::GetRightsTable(), auth::GetRightsTable());
    // Relies on no refusal of this code having been put into the shared table; the other checks
    // use tables of their own.
    auth::IRightsTable* shared = auth::GetRightsTable();
    EXPECT_TRUE(shared->CheckRight(L"anything"));
}

TEST(RightsTable, StatesFromRawValues)
{
    // Pairs of raw value and expected state: 0 gives 1, 2 gives 2, and the other values tried, -1
    // included, give 3.
    const std::pair<int, int> cases[] = {{0, 1}, {2, 2}, {1, 3}, {-1, 3}, {7, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(CRightsTable::ToRightState(c.first), c.second) << c.first;
        EXPECT_EQ(CRightsTable::IsRightAllowed(c.second), c.second == 3);
    }
    CRightsTable table;
    RightsTableFiller::Add(table, 3, L"refused", 0);
    RightsTableFiller::Add(table, 3, L"blocked", 2);
    RightsTableFiller::Add(table, 3, L"granted", 1);
    // Id 10 goes into both id lookups with opposite values, so a mix-up of the two would show
    // below.
    RightsTableFiller::AddId(table, false, 10, 0);
    RightsTableFiller::AddId(table, true, 10, 1);
    EXPECT_FALSE(table.CheckRight(L"refused"));
    EXPECT_EQ(table.GetRightState(L"refused"), 1);
    EXPECT_FALSE(table.CheckRight(L"blocked"));
    EXPECT_EQ(table.GetRightState(L"blocked"), 2);
    EXPECT_TRUE(table.CheckRight(L"granted"));
    EXPECT_FALSE(table.CheckRightById(10));
    EXPECT_TRUE(table.CheckRightById2(10));
    EXPECT_EQ(table.GetRightStateById(10), 1);
    EXPECT_EQ(table.GetRightStateOfKind(1, L"granted"), 3);  // kinds without a lookup
}

// The first kind that knows the code decides. "both" is granted in kind 3 but refused in kind 4,
// so it is refused. "three-five" enters kind 5 first, which shows that insertion order doesn't
// matter.
TEST(RightsTable, KindFourBeforeThreeBeforeFive)
{
    CRightsTable table;
    RightsTableFiller::Add(table, 3, L"both", 1);
    RightsTableFiller::Add(table, 4, L"both", 0);
    RightsTableFiller::Add(table, 5, L"three-five", 0);
    RightsTableFiller::Add(table, 3, L"three-five", 1);
    EXPECT_FALSE(table.CheckRight(L"both"));
    EXPECT_TRUE(table.CheckRight(L"three-five"));
    EXPECT_FALSE(table.CheckRightOfKind5(L"three-five"));
    // Kind 5 has no entry for "both", so the default applies here although kind 4 refuses it.
    EXPECT_TRUE(table.CheckRightOfKind5(L"both"));
}

TEST(RightsTable, ListsFilterByFlags)
{
    CRightsTable table;
    RightsTableFiller::Add(table, 1, L"a", 1, 0, 1);
    RightsTableFiller::Add(table, 1, L"b", 0, 1, 1);
    RightsTableFiller::Add(table, 1, L"c", 1, 0, 0);
    RightsTableFiller::Add(table, 2, L"d", 1, 1, 1);
    RightsTableFiller::Add(table, 5, L"e", 2, 1, 2);
    std::vector<T_RightItem> out;
    // Only "a" passes: "c" differs from it just in the second flag (0), "b" in raw value and first
    // flag.
    table.GetRightListOfKind1(out, false, 1, false);
    EXPECT_EQ(Codes(out), (std::vector<std::wstring>{L"a"}));
    table.GetRightListOfKind1(out, true, 0, true);
    EXPECT_EQ(Codes(out), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].name, L"name of b");
    EXPECT_TRUE(out[1].extra.empty());
    EXPECT_FALSE(out[1].allowed);
    EXPECT_TRUE(out[0].allowed);
    EXPECT_EQ(out[0].kind, 1);
    table.GetRightListOfKind2(out, true, 1, false);
    EXPECT_EQ(Codes(out), (std::vector<std::wstring>{L"d"}));
    // No right of kind 3 was added, so the "d" left from the previous call must vanish.
    table.GetRightListOfKind3(out, true, 0, true);
    EXPECT_TRUE(out.empty());

    // Lists across kinds, in kind order, the rights whose first flag is 1. Refused "b" and blocked
    // "e" still appear, while "a" and "c" drop out.
    table.GetAllRightList(out);
    EXPECT_EQ(Codes(out), (std::vector<std::wstring>{L"b", L"d", L"e"}));
    EXPECT_EQ(out[2].kind, 5);

    table.ClearAll();
    table.GetAllRightList(out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(table.CheckRight(L"b"));
}

TEST(RightsTable, ListingWhileAnotherThreadClears)
{
    CRightsTable table;
    for (int i = 0; i < 200; ++i) RightsTableFiller::Add(table, 4, L"r" + std::to_wstring(i), 1, 1, 1);
    std::thread clearer([&] {
        for (int i = 0; i < 50; ++i) {
            table.ClearAll();
            RightsTableFiller::Add(table, 4, L"again", 1, 1, 1);
        }
    });
    std::vector<T_RightItem> out;
    // Results go unchecked here because they depend on timing: a read may fall before a clear, or
    // between a clear and the following add.
    for (int i = 0; i < 50; ++i) {
        table.GetAllRightList(out);
        table.GetRightListOfKind4(out, true, 0, true);
        table.CheckRight(L"again");
    }
    // Once joined, the outcome is fixed: the last round cleared the table and then added "again"
    // once.
    clearer.join();
    table.GetRightListOfKind4(out, true, 0, true);
    EXPECT_EQ(Codes(out), (std::vector<std::wstring>{L"again"}));
}

}  // namespace
