// The risk-rule catalogue, byte for byte in GBK, against a UTF-8 copy of the table converted
// here with iconv (not with the library's own conversions).
#include <fstream>
#include <sstream>

#include <iconv.h>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"

namespace {

// Compares the catalogue that a CViewData holds after construction with a text table, category by
// category and rule by rule. ReadTable turns each table line into a Row, converting its texts to
// GBK, and the main test walks catalogue and rows in step with one shared index, so both must have
// the same order. The remaining tests check that a rebuild keeps the sizes and which values a new
// view starts with.
std::string Utf8ToGbkWithIconv(const std::string& utf8)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in = utf8;
    // GBK takes at most two bytes for a character, so this is always enough: a three-byte UTF-8
    // character gets 10 bytes of room and uses 2.
    std::string out(in.size() * 2 + 4, '\0');
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    EXPECT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1)) << utf8;
    iconv_close(cd);
    // iconv has lowered outLeft by the bytes it wrote. With 10 bytes of room and 8 left, the
    // result is cut to 2.
    out.resize(out.size() - outLeft);
    return out;
}

struct Row {
    int categoryId;
    std::string category;
    int ruleId;  // -1: a category without rules
    std::string text;
};

std::vector<Row> ReadTable()
{
    std::ifstream in(std::string(DESKLOR_SOURCE_DIR) + "/tests/api/data/risk_catalogue.txt");
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::stringstream fields(line);
        std::string id, category, ruleId, text;
        std::getline(fields, id, '|');
        std::getline(fields, category, '|');
        std::getline(fields, ruleId, '|');
        // Reads to the end of the line, so a '|' inside the rule text stays part of it.
        std::getline(fields, text);
        rows.push_back({std::stoi(id), Utf8ToGbkWithIconv(category), ruleId.empty() ? -1 : std::stoi(ruleId),
                        Utf8ToGbkWithIconv(text)});
    }
    return rows;
}

TEST(RiskCatalogue, MatchesTheTableByteForByte)
{
    const std::vector<Row> table = ReadTable();
    // 98 rules and one line for the single category that has none.
    ASSERT_EQ(table.size(), 99u);
    CViewData view;
    auto lock = view.LockCache();
    const std::vector<IdNameGroup>& catalogue = view.m_riskCatalogue;
    ASSERT_EQ(catalogue.size(), 11u);
    size_t rules = 0;
    size_t next = 0;
    for (const IdNameGroup& group : catalogue) {
        ASSERT_LT(next, table.size());
        EXPECT_EQ(group.id, table[next].categoryId);
        EXPECT_EQ(group.name, table[next].category);
        // An empty category still uses up one table row, so the index moves on without a rule
        // being counted.
        if (table[next].ruleId < 0) {
            EXPECT_TRUE(group.items.empty());
            ++next;
            continue;
        }
        for (const IdName& rule : group.items) {
            ASSERT_LT(next, table.size());
            // Catches a group that holds too many rules and runs on into the rows of the next
            // category.
            EXPECT_EQ(table[next].categoryId, group.id);
            EXPECT_EQ(rule.id, table[next].ruleId);
            EXPECT_EQ(rule.name, table[next].text) << rule.id;
            ++next;
            ++rules;
        }
    }
    EXPECT_EQ(next, table.size());
    EXPECT_EQ(rules, 98u);
    EXPECT_EQ(catalogue[9].items.size(), 26u);
    EXPECT_EQ(catalogue[10].items.size(), 21u);
}

TEST(RiskCatalogue, RebuildingGivesTheSameCatalogue)
{
    CViewData view;
    // A copy, because the rebuild below changes the member itself. A rebuild that appended instead
    // of replacing would give larger sizes.
    const std::vector<IdNameGroup> first = view.m_riskCatalogue;
    view.BuildRiskRuleCatalogue();
    ASSERT_EQ(view.m_riskCatalogue.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(view.m_riskCatalogue[i].items.size(), first[i].items.size());
}

TEST(ViewData, FreshObject)
{
    CViewData view;
    for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
        EXPECT_FALSE(view.Slot(static_cast<E_WindowSlot>(slot)).IsRegistered());
    ASSERT_NE(view.m_pSession, nullptr);
    EXPECT_TRUE(view.m_pSession->m_token.empty());
    EXPECT_TRUE(view.SessionKey().empty());
    EXPECT_TRUE(view.GatewayToken().empty());
    EXPECT_EQ(view.m_strRootName, Gbk(L"资产管理平台"));
    EXPECT_EQ(view.m_statement.m_funds.size(), 7u);
    EXPECT_EQ(view.m_nBatchType, 1);
    EXPECT_EQ(view.m_cashChange.direction, 1);
    EXPECT_EQ(view.m_pHelper, nullptr);
}

}  // namespace
