// The one-pass reader of the whole lists: it reads the answers it is given whole, leaves to
// jsoncpp exactly the texts it cannot read whole (so the outcome stays jsoncpp's), and opens
// a sealed answer into one padded buffer.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ApiTestSupport.h"
#include "api/WholeList.h"

namespace {

std::string GoldenAnswer(const char* name)
{
    std::ifstream in(std::filesystem::path(DESKLOR_SOURCE_DIR) / "tests" / "data" / "exports" / name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True when the one-pass reader reads the whole text (head and every row), both as an export
// reads it (the list walked with the head) and as the typed lists do (rows read after).
bool ReadsWhole(const std::string& json)
{
    const wholelist::CPlainText text = wholelist::CPlainText::Copy(json);
    wholelist::ListHead walked;
    wholelist::ListHead skipped;
    const bool exportReads = wholelist::ReadHead(text, walked, true);
    const bool rowsRead = wholelist::ReadHead(text, skipped, false) &&
                          wholelist::CRowReader({"id"}).Read(text, skipped, [](const wholelist::CRow&) { return true; });
    EXPECT_EQ(exportReads, rowsRead);
    return exportReads && rowsRead;
}

}  // namespace

// The answers of the golden files (odd values of every kind) never fall back.
TEST(WholeList, ReadsEveryGoldenAnswerInOnePass)
{
    for (const char* name : {"deals.json", "orders.json", "funds.json", "cashs.json", "worth.json", "worth-empty.json",
                             "deals-nolist.json", "orders-list-object.json", "fees.json", "margins.json", "risks.json",
                             "risks-total-real.json", "logs.json"})
        EXPECT_TRUE(ReadsWhole(GoldenAnswer(name))) << name;
}

TEST(WholeList, HeadAndRowsAsTheReadersRulesSayAndTheLastOfARepeatedKeyWins)
{
    const wholelist::CPlainText text = wholelist::CPlainText::Copy(
        u8R"({"code":7,"code":0.0,"message":"成功","result":{"totalSize":12.0,"tmpId":true,"list":[
            {"a":1,"b":"上期所","a":"x","c":{"d":[1,{"e":null}]}},5,{"b":2.5}]}})");
    wholelist::ListHead head;
    ASSERT_TRUE(wholelist::ReadHead(text, head, false));
    EXPECT_TRUE(head.hasCode);
    EXPECT_EQ(head.code, 0);
    EXPECT_EQ(head.message, Gbk(L"成功"));
    EXPECT_TRUE(head.totalIsIntegral);
    EXPECT_EQ(head.totalIntegral, 12);
    EXPECT_EQ(head.totalInt, 0);  // a real is no int by the readers' rules
    EXPECT_EQ(head.tmpId, 1);
    std::vector<std::string> seen;
    ASSERT_TRUE(wholelist::CRowReader({"a", "b"}).Read(text, head, [&](const wholelist::CRow& row) {
        std::string a, b;
        double real = 0;
        jsonread::AsText(row[0], a);
        if (!jsonread::AsText(row[1], b) && jsonread::AsDouble(row[1], real))
            b = std::to_string(real);
        seen.push_back(a + "|" + b);
        return true;
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"x|" + Gbk(L"上期所"), "|", "|2.500000"}));
}

// What jsoncpp reads but simdjson does not (or reads otherwise) is left to jsoncpp, and the
// session object then fills its cache as jsoncpp reads it.
TEST(WholeList, TextsItCannotReadWholeGoToJsoncpp)
{
    const std::string rules = R"({"code":0,"result":{"totalSize":1,"list":[{"id":3,"name":"a","type":2}]}})";
    const struct {
        const char* what;
        std::string json;
        size_t rules;  // what the session object keeps
    } cases[] = {
        {"trailing text", rules + " x", 1},
        {"a comment", R"({"code":0, /* note */ "result":{"list":[{"id":3}]}})", 1},
        {"not UTF-8", "{\"code\":0,\"result\":{\"list\":[{\"name\":\"\xff\"}]}}", 1},
        {"a number beyond any range", R"({"code":0,"result":{"list":[{"id":1e400}]}})", 0},
        {"cut short", rules.substr(0, rules.size() - 5), 0},
        {"an unclosed row", R"({"code":0,"result":{"list":[{"id":3,"name":"a"]}})", 0},
        // Nesting without end is left to jsoncpp (which refuses it), not walked until the
        // stack ends; a modest depth is read in one pass.
        {"a row nested without end",
         R"({"code":0,"result":{"list":[{"id":3,"x":)" + std::string(200000, '[') + std::string(200000, ']') + "}]}}",
         0},
        {"a head member nested without end",
         R"({"code":0,"x":)" + std::string(200000, '[') + std::string(200000, ']') + R"(,"result":{"list":[]}})", 0},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ReadsWhole(c.json)) << c.what;
        RecordingViewData view;
        view.SetSessionKey("0123456789abcdef0123456789abcdef");
        RecordingReceiver top;
        ScopedRegistration registration(view.m_pTopView, top);
        view.Answer(REQ_RISK_QUERY_LIST, c.json);
        auto lock = view.LockCache();
        EXPECT_EQ(view.m_riskRules.size(), c.rules) << c.what;
    }
    EXPECT_TRUE(ReadsWhole(R"({"code":0,"result":{"list":[{"id":3,"x":)" + std::string(30, '[') +
                           std::string(30, ']') + "}]}}"));
}

TEST(WholeList, OpensASealedAnswerIntoOnePaddedBuffer)
{
    const std::string key = "0123456789abcdef0123456789abcdef";
    const std::string plain = u8R"({"code":0,"message":"成功"})";
    const std::string sealed = CCodeFile::AESEncrypt(plain.c_str(), key.c_str());
    const wholelist::CPlainText text = wholelist::CPlainText::Open(sealed.c_str(), key);
    EXPECT_EQ(text.View(), plain);
    EXPECT_EQ(text.View(), CCodeFile::AESDecrypt(sealed.c_str(), key.c_str()));
    EXPECT_GE(text.Capacity(0), plain.size() + 64);
    for (size_t i = plain.size(); i < text.Capacity(0); ++i)
        ASSERT_EQ(text.Data()[i], '\0') << i;
    EXPECT_TRUE(wholelist::CPlainText::Open("not base64 at all", key).Empty());
    EXPECT_TRUE(wholelist::CPlainText::Open(nullptr, key).Empty());
}

// Every length of text opens to the text itself, whatever padding sealed it (none, a NUL-led
// run, or a single pad byte), and the one-pass reader reads it.
TEST(WholeList, OpensTextsOfEveryLengthWithoutTheirPadding)
{
    const std::string key = "0123456789abcdef0123456789abcdef";
    const std::string head = R"({"code":0,"message":")";
    for (size_t length = 32; length < 48; ++length) {
        const std::string plain = head + std::string(length - head.size() - 2, 'x') + "\"}";
        const std::string sealed = CCodeFile::AESEncrypt(plain.c_str(), key.c_str());
        const wholelist::CPlainText text = wholelist::CPlainText::Open(sealed.c_str(), key);
        EXPECT_EQ(text.View(), plain) << length;
        wholelist::ListHead read;
        EXPECT_TRUE(wholelist::ReadHead(text, read, true)) << length;
    }
}
