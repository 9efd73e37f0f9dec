// The one-pass reader of the whole lists: it reads the answers it is given whole, leaves to
// jsoncpp exactly the texts it cannot read whole (so the outcome stays jsoncpp's), and opens
// a sealed answer into one padded buffer.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "ApiTestSupport.h"
#include "api/WholeList.h"
#include "WholeListReading.h"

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
        {"a replaced list that is not JSON", R"({"code":0,"result":{"list":[{"id":1} {"id":2}],"list":[{"id":3}]}})", 0},
        {"a list replaced by null that is not JSON", R"({"code":0,"result":{"list":[{"id":1},,],"list":null}})", 0},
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

// A list longer than a window is read window by window (and a long array anywhere else is
// checked so): every text reads exactly as it reads whole, the ones simdjson refuses whole
// included, whatever the strings hold and wherever a window ends.
TEST(WholeList, LongArraysReadWindowByWindowExactlyAsWhole)
{
    const std::string deep = std::string(70, '[') + std::string(70, ']');
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"strings with commas, brackets, quotes and escapes",
         R"({"code":0,"result":{"totalSize":4,"list":[{"id":1,"name":"a,b]"},{"id":2,"name":"q\",[{,"},)"
         R"({"id":3,"name":"\\"} , {"name":"\u4e0a,\"]","id":4}]}})"},
        {"rows that are no objects", R"({"code":0,"result":{"list":[1,"x",null,[2,3],{"id":5},true,-0.5e3]}})"},
        {"spaces around the commas", "{\"code\":0,\"result\":{\"list\":[ {\"id\":1}\r\n ,\t{\"id\":2} ]}}"},
        {"an empty list", R"({"code":0,"result":{"totalSize":0,"list":[ ]}})"},
        {"arrays inside rows", R"({"code":0,"result":{"list":[{"id":1,"x":[1,2,[3,4],5,6]},{"id":2,"x":[]}]}})"},
        {"a long array elsewhere", R"({"code":0,"message":[1,2,3,4,5,6,7,8],"result":{"list":[{"id":1},{"id":2}]}})"},
        {"a list walked as a member of the result", R"({"result":{"x":[[1,2],[3,4]],"list":[{"id":1},{"id":2}]},"code":0})"},
        {"two lists, the last one kept", R"({"code":0,"result":{"list":[{"id":1},{"id":2}],"list":[{"id":3},{"id":4}]}})"},
        {"two results", R"({"code":0,"result":{"list":[{"id":1},{"id":2}]},"result":{"totalSize":2}})"},
        {"a trailing comma", R"({"code":0,"result":{"list":[{"id":1},{"id":2},]}})"},
        {"a missing comma", R"({"code":0,"result":{"list":[{"id":1},{"id":2} {"id":3}]}})"},
        {"two commas", R"({"code":0,"result":{"list":[{"id":1},,{"id":2}]}})"},
        {"a list closed by a brace", R"({"code":0,"result":{"list":[{"id":1},{"id":2}}})"},
        {"a bad value in a long array elsewhere", R"({"code":0,"message":[1,2,,3],"result":{"list":[]}})"},
        {"a bad row in a replaced list", R"({"code":0,"result":{"list":[{"id":1},{"id":2,}],"list":[{"id":3}]}})"},
        {"nesting too deep inside a row", R"({"code":0,"result":{"list":[{"id":1},{"id":2,"x":)" + deep + "}]}}"},
        {"an unclosed string", R"({"code":0,"result":{"list":[{"id":1},{"id":"2}]}})"},
        {"an answer cut inside its list", R"({"code":0,"result":{"list":[{"id":1},{"id":2},{"id")"},
        {"trailing text", R"({"code":0,"result":{"list":[{"id":1},{"id":2}]}} [1,2])"},
        {"a list as the root", R"([{"id":1},{"id":2}])"},
    };
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& c : cases)
        texts.emplace_back(c.first, c.second);
    // Escaped backslashes and quotes at every offset of a word, then what would end a row.
    std::string escapes = R"({"code":0,"result":{"list":[)";
    for (int n = 0; n < 18; ++n)
        escapes += (n ? "," : "") + std::string(R"({"id":)") + std::to_string(n) + R"(,"name":")" +
                   std::string(static_cast<size_t>(n), 'x') + std::string(2 * static_cast<size_t>(n % 4), '\\') +
                   R"(\"},{\"id\":[")" + "}";
    texts.emplace_back("escapes at every offset", escapes + "]}}");
    for (const char* name : {"deals.json", "orders.json", "funds.json", "cashs.json", "worth.json", "worth-empty.json",
                             "deals-nolist.json", "orders-list-object.json", "fees.json", "risks.json", "logs.json"})
        texts.emplace_back(name, GoldenAnswer(name));
    for (const auto& [what, json] : texts) {
        size_t wholeWindows = 0;
        const std::string whole = wholelist::Reading(json, std::numeric_limits<size_t>::max(), wholeWindows);
        EXPECT_LE(wholeWindows, 1u) << what;
        size_t mostWindows = 0;
        for (size_t windowBytes : {1, 2, 7, 40}) {
            size_t windows = 0;
            EXPECT_EQ(wholelist::Reading(json, windowBytes, windows), whole) << what << ", windows of " << windowBytes;
            mostWindows = std::max(mostWindows, windows);
        }
        const std::string walked = "walked rows ";
        if (whole.compare(0, walked.size(), walked) == 0 && std::stoul(whole.substr(walked.size())) >= 2) {
            EXPECT_GT(mostWindows, 1u) << what << ": read in windows";
        }
        if (what == "escapes at every offset") {
            EXPECT_EQ(whole.compare(0, 15, "walked rows 18 "), 0) << whole;
        }
    }

    // The scan counts a long list's rows, so the typed lists reserve their rows once.
    const wholelist::CPlainText logs = wholelist::CPlainText::Copy(GoldenAnswer("logs.json"));
    wholelist::ListHead head;
    ASSERT_TRUE(wholelist::ReadHead(logs, head, false, 1));
    size_t rows = 0;
    ASSERT_TRUE(wholelist::CRowReader({"id"}).Read(logs, head, [&rows](const wholelist::CRow&) { return ++rows; }));
    EXPECT_GT(rows, 1u);
    EXPECT_EQ(head.scannedRows, rows);
}
