// Text conversions and text helpers of share: the Windows-like replacement rules on bad input,
// the output contracts of each conversion family, the split and escape helpers, and the
// per-thread _W2A buffer.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "text/CodeConvert.h"

namespace {

const char kGbkZhong[] = "\xD6\xD0";             // 中
const char kUtf8Zhong[] = "\xE4\xB8\xAD";        // 中

std::vector<std::wstring> Pieces(const CStringArray& array) {
    std::vector<std::wstring> out;
    for (const CString& s : array) out.push_back(s.str());
    return out;
}

}  // namespace

TEST(CodeConvert, RoundTripsBetweenTheThreeEncodings) {
    const std::wstring wide = L"中文 ASCII 混合 €";
    std::string gbk, utf8, back;
    ASSERT_TRUE(UnicodeToGbk32(wide.c_str(), gbk));
    ASSERT_TRUE(UnicodeToUtf8(wide.c_str(), utf8));
    EXPECT_EQ(gbk.substr(0, 2), kGbkZhong);
    EXPECT_EQ(utf8.substr(0, 3), kUtf8Zhong);
    EXPECT_EQ(static_cast<unsigned char>(gbk.back()), 0x80u) << "CP936 holds the euro sign at 0x80";
    ASSERT_TRUE(Gbk32ToUtf8(gbk.c_str(), back));
    EXPECT_EQ(back, utf8);
    ASSERT_TRUE(Utf8ToGbk32(utf8.c_str(), back));
    EXPECT_EQ(back, gbk);
    std::wstring again;
    ASSERT_TRUE(Gbk32ToUnicode(gbk.c_str(), again));
    EXPECT_EQ(again, wide);
}

TEST(CodeConvert, BadInputBecomesOneReplacementAndTheRestSurvives) {
    // Invalid UTF-8: each maximal ill-formed piece becomes one U+FFFD.
    struct Utf8Case {
        const char* utf8;
        std::wstring wide;
    };
    const Utf8Case utf8Cases[] = {
        {"a\xFF" "b", L"a\uFFFDb"},
        {"\xE4\xB8" "x", L"\uFFFDx"},                      // 中 cut short before an ASCII byte
        {"end\xE4\xB8", L"end\uFFFD"},                      // cut short at the end
        {"\xC0\xAF", L"\uFFFD\uFFFD"},                      // overlong "/"
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
        {"\x80\x80" "ok", L"\uFFFD\uFFFDok"},               // stray continuation bytes
        {"\xF0\x9F\x98\x80", std::wstring(1, static_cast<wchar_t>(0x1F600))},  // valid, outside the BMP
    };
    for (const Utf8Case& c : utf8Cases) {
        std::wstring out;
        ASSERT_TRUE(Utf8ToUnicode(c.utf8, out)) << c.utf8;
        EXPECT_EQ(out, c.wide) << c.utf8;
    }

    // GBK bytes: 0x80 is the euro sign; a lead byte without its trail byte, 0xFF and an
    // unassigned pair each give one "?", and the byte after a lone lead byte is kept.
    struct GbkCase {
        const char* gbk;
        std::wstring wide;
    };
    const GbkCase gbkCases[] = {
        {"\x80", L"€"},
        {"a\xD6", L"a?"},
        {"\xD6" "0", L"?0"},  // "0" cannot be a trail byte
        {"\xFF" "b", L"?b"},
        {"\xD6\xD0\xCE\xC4", L"中文"},
    };
    for (const GbkCase& c : gbkCases) {
        std::wstring out;
        ASSERT_TRUE(Gbk32ToUnicode(c.gbk, out)) << c.gbk;
        EXPECT_EQ(out, c.wide) << c.gbk;
    }

    // Characters GBK cannot hold become "?", the text around them stays.
    std::string gbk;
    ASSERT_TRUE(UnicodeToGbk32(L"a한€中😀b", gbk));
    EXPECT_EQ(gbk, "a?\x80\xD6\xD0?b");
    // A lone surrogate cannot be UTF-8 and becomes U+FFFD.
    const wchar_t loneSurrogate[] = {L'x', static_cast<wchar_t>(0xD800), L'y', 0};
    std::string utf8;
    ASSERT_TRUE(UnicodeToUtf8(loneSurrogate, utf8));
    EXPECT_EQ(utf8, "x\xEF\xBF\xBDy");

    // One bad character in an answer never blanks the whole text on its way to GBK.
    ASSERT_TRUE(Utf8ToGbk32("\xE4\xB8\xAD\xFF\xE6\x96\x87 ok", gbk));
    EXPECT_EQ(gbk, "\xD6\xD0?\xCE\xC4 ok");
}

TEST(CodeConvert, LongTextsConvertAsInOnePass) {
    // Long enough to be converted in slices; bad bytes and characters sit everywhere,
    // slice ends included. The reference goes through wide text in one piece.
    std::string utf8;
    for (int i = 0; i < 40000; ++i) {
        utf8 += i % 7 == 0 ? "\xE4\xB8" : "\xE4\xB8\xAD";  // 中, or cut short
        utf8 += i % 5 == 0 ? "," : "\xE6\x96\x87";          // a byte below 0x40, or 文
        if (i % 11 == 0) utf8 += "\xFF";
    }
    utf8 += std::string(100000, 'x');
    std::wstring wide;
    ASSERT_TRUE(Utf8ToUnicode(utf8.c_str(), wide));
    std::string expectedGbk, gbk;
    ASSERT_TRUE(UnicodeToGbk32(wide.c_str(), expectedGbk));
    ASSERT_TRUE(Utf8ToGbk32(utf8.c_str(), gbk));
    EXPECT_TRUE(gbk == expectedGbk);

    std::string expectedUtf8, back;
    ASSERT_TRUE(UnicodeToUtf8(_MultiChar2Unicode(gbk.c_str(), 936).c_str(), expectedUtf8));
    ASSERT_TRUE(Gbk32ToUtf8(gbk.c_str(), back));
    EXPECT_TRUE(back == expectedUtf8);

    // Converting a string into itself reads it whole first.
    std::string inPlace = utf8;
    ASSERT_TRUE(Utf8ToGbk32(inPlace.c_str(), inPlace));
    EXPECT_TRUE(inPlace == expectedGbk);
    inPlace = gbk;
    std::string tail;
    ASSERT_TRUE(UnicodeToUtf8(_MultiChar2Unicode(gbk.c_str() + 1000, 936).c_str(), tail));
    ASSERT_TRUE(Gbk32ToUtf8(inPlace.c_str() + 1000, inPlace));
    EXPECT_TRUE(inPlace == tail) << "also from inside the string";
}

TEST(CodeConvert, OutputContractsOfTheCoreForms) {
    std::wstring wide = L"old";
    std::string narrow = "old";
    ASSERT_TRUE(MultiChar2Unicode(936, "", wide));
    EXPECT_EQ(wide, L"");
    ASSERT_TRUE(Unicode2MultiChar(936, L"", narrow));
    EXPECT_EQ(narrow, "");

    narrow = "old";
    EXPECT_FALSE(Unicode2MultiChar(65001, nullptr, narrow));
    EXPECT_EQ(narrow, "old");
    EXPECT_FALSE(Unicode2MultiChar(12345, L"x", narrow)) << "no such code page";
    EXPECT_EQ(narrow, "old");
    EXPECT_FALSE(MultiChar2Unicode(12345, "x", wide));
    EXPECT_EQ(wide, L"");
    wide = L"old";
    EXPECT_FALSE(Gbk32ToUnicode(nullptr, wide));
    EXPECT_EQ(wide, L"old");
    EXPECT_FALSE(Utf8ToGbk32(nullptr, narrow));
    EXPECT_EQ(narrow, "old");

    // The CString form of the GBK conversion always replaces its output; the UTF-8 one
    // leaves it alone on failure.
    CString text(L"old");
    EXPECT_FALSE(Gbk32ToUnicode(nullptr, text));
    EXPECT_TRUE(text.IsEmpty());
    text = L"old";
    EXPECT_FALSE(Utf8ToUnicode(nullptr, text));
    EXPECT_EQ(text, L"old");
    ASSERT_TRUE(Utf8ToUnicode(kUtf8Zhong, text));
    EXPECT_EQ(text, L"中");

    // Value-returning forms: the empty text for a null input or an unknown code page.
    EXPECT_EQ(_Utf8ToUnicode(kUtf8Zhong), L"中");
    EXPECT_EQ(_UnicodeToUtf8(L"中"), kUtf8Zhong);
    EXPECT_EQ(_Utf8ToUnicode(nullptr), L"");
    EXPECT_EQ(_Unicode2MultiChar(L"中", 936), kGbkZhong);
    EXPECT_EQ(_Unicode2MultiChar(L"中", 12345), "");
    EXPECT_EQ(_MultiChar2Unicode(kGbkZhong, 936), L"中");
    EXPECT_EQ(_MultiChar2Unicode(nullptr, 936), L"");
    EXPECT_EQ(UnicodeToChinesA(L"中文", 1), "\xA4\xA4\xA4\xE5") << "Big5";
    EXPECT_EQ(UnicodeToChinesA(L"中文", 0), "\xD6\xD0\xCE\xC4") << "GBK";
    EXPECT_EQ(_A2W(kUtf8Zhong), L"中") << "_A2W reads UTF-8, not the ANSI code page";
    EXPECT_TRUE(_A2W(nullptr).IsEmpty());
}

TEST(CodeConvert, RawAndArrayForms) {
    // One converter call: srcLen -1 counts the terminator, dstLen 0 asks for the size.
    EXPECT_EQ(Unicode2MultiCharCoding(E_CODING_UTF8, L"中", -1, nullptr, 0), 4);
    EXPECT_EQ(Unicode2MultiCharCoding(E_CODING_GBK, L"中a", 2, nullptr, 0), 3);
    char small[2];
    EXPECT_EQ(Unicode2MultiCharCoding(E_CODING_GBK, L"中a", 2, small, sizeof small), 0) << "too small";
    char gbk[8] = {};
    ASSERT_EQ(Unicode2MultiCharCoding(E_CODING_GBK, L"中", -1, gbk, sizeof gbk), 3);
    EXPECT_STREQ(gbk, kGbkZhong);
    wchar_t wide[8] = {};
    EXPECT_EQ(MultiCharCoding2Unicode(E_CODING_UTF8, kUtf8Zhong, 3, nullptr, 0), 1);
    ASSERT_EQ(MultiCharCoding2Unicode(E_CODING_UTF8, kUtf8Zhong, -1, wide, 8), 2);
    EXPECT_STREQ(wide, L"中");

    std::unique_ptr<char[]> ansi(UTF8_TO_ANSI("\xE4\xB8\xAD!"));
    ASSERT_TRUE(ansi);
    EXPECT_STREQ(ansi.get(), "\xD6\xD0!");
    std::unique_ptr<char[]> utf8(ANSI_TO_UTF8("\xD6\xD0!"));
    ASSERT_TRUE(utf8);
    EXPECT_STREQ(utf8.get(), "\xE4\xB8\xAD!");
}

TEST(CodeConvertW2A, LongTextIsCutAtAWholeCharacterWithinTheBuffer) {
    EXPECT_STREQ(_W2A(CString(L"中a"), 936), "\xD6\xD0" "a");
    struct Case {
        std::wstring text;
        size_t bytes;  // what fits in 2047 bytes without splitting a character
    };
    const Case cases[] = {
        {std::wstring(1100, L'中'), 2046},
        {L"a" + std::wstring(1100, L'中'), 2047},
        {std::wstring(2047, L'x'), 2047},
        {std::wstring(5000, L'x'), 2047},
    };
    for (const Case& c : cases) {
        const char* result = _W2A(CString(c.text), 936);
        EXPECT_EQ(std::strlen(result), c.bytes) << c.text.size();
    }
    // UTF-8 too: 3 bytes a character, 682 of them fit.
    EXPECT_EQ(std::strlen(_W2A(CString(std::wstring(1000, L'中')), CP_UTF8)), 2046u);
}

TEST(CodeConvertW2A, EachThreadHasItsOwnBuffer) {
    auto work = [](wchar_t letter, bool& ok) {
        const CString text(std::wstring(300, letter));
        const std::string expected(300, static_cast<char>(letter));
        for (int i = 0; i < 2000 && ok; ++i) {
            const char* result = _W2A(text, 936);
            std::this_thread::yield();
            ok = expected == result;
        }
    };
    bool ok[2] = {true, true};
    std::thread a(work, L'a', std::ref(ok[0]));
    std::thread b(work, L'b', std::ref(ok[1]));
    a.join();
    b.join();
    EXPECT_TRUE(ok[0]);
    EXPECT_TRUE(ok[1]);
}

TEST(TextSplit, PiecesAsEachSplitterCutsThem) {
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> divideStr;    // separators ",;"
        std::vector<std::wstring> splitString;  // separator ','
        std::vector<std::wstring> splitWide;    // separator ','
    };
    const Case cases[] = {
        {L"", {L""}, {}, {L""}},
        {L"a", {L"a"}, {L"a"}, {L"a"}},
        {L"a,,b,", {L"a", L"", L"b"}, {L"a", L"", L"b", L""}, {L"a", L"", L"b", L""}},
        {L",a", {L"", L"a"}, {L"", L"a"}, {L"", L"a"}},
        {L"a;b,c", {L"a", L"b", L"c"}, {L"a;b", L"c"}, {L"a;b", L"c"}},
        {L"中,文", {L"中", L"文"}, {L"中", L"文"}, {L"中", L"文"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << CString(c.text).GetLength() << " chars\"");
        CStringArray divided;
        divided.Add(CString(L"kept"));
        DivideStr(CString(c.text), divided, CString(L",;"));
        std::vector<std::wstring> expectedDivide{L"kept"};
        expectedDivide.insert(expectedDivide.end(), c.divideStr.begin(), c.divideStr.end());
        EXPECT_EQ(Pieces(divided), expectedDivide) << "DivideStr appends after what is there";

        CStringArray split;
        split.Add(CString(L"dropped"));
        SplitString(CString(c.text), L',', split);
        EXPECT_EQ(Pieces(split), c.splitString);

        std::deque<std::wstring> wide{L"dropped"};
        split_string(wide, c.text, L',');
        EXPECT_EQ(std::vector<std::wstring>(wide.begin(), wide.end()), c.splitWide);

        std::deque<std::string> narrow;
        const std::string gbk = _Unicode2MultiChar(c.text, 936);
        split_string(narrow, gbk.c_str(), ',');
        ASSERT_EQ(narrow.size(), c.splitWide.size());
        for (size_t i = 0; i < narrow.size(); ++i) EXPECT_EQ(_MultiChar2Unicode(narrow[i].c_str(), 936), c.splitWide[i]);
    }
}

TEST(TextHelpers, TrimAndReplace) {
    EXPECT_EQ(trim_left(L"  \tab  ", L" \t"), L"ab  ");
    EXPECT_EQ(trim_right(L"  ab \t", L" \t"), L"  ab");
    EXPECT_EQ(trim(L"xxabxx", L"x"), L"ab");
    EXPECT_EQ(trim_left(L"   ", L" "), L"");
    EXPECT_EQ(trim_right(L"   ", L" "), L"");
    EXPECT_EQ(trim_all(L" a b  c ", L" "), L"abc");
    EXPECT_EQ(trim_all(L"xaby", L"ab"), L"xby") << "one character goes where the pattern stands";
    EXPECT_EQ(trim_all(L"abc", L""), L"abc");

    struct Case {
        std::wstring text, from, to, expected;
    };
    const Case cases[] = {
        {L"aaa", L"a", L"aa", L"aaaaaa"},  // replaced text is never searched again
        {L"abcabc", L"bc", L"", L"aa"},
        {L"%+%", L"%", L"%25", L"%25+%25"},
        {L"text", L"", L"x", L"text"},     // an empty pattern leaves the text alone
        {L"", L"a", L"b", L""},
    };
    for (const Case& c : cases) {
        std::wstring text = c.text;
        string_replace(text, c.from, c.to);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(TextHelpers, JsonEscapingGivesValidJson) {
    const std::wstring raw = L"a\"b/c\\d\b\t\n\f\r\x01\x0b\x1f 中";
    const CString escaped = ToJsonString(CString(raw));
    EXPECT_EQ(escaped.str(), L"a\\\"b\\/c\\\\d\\b\\t\\n\\f\\r\\u0001\\u000b\\u001f 中");

    // A JSON reader takes the escaped text back to the original.
    const std::string document = "[\"" + _UnicodeToUtf8(escaped.GetString()) + "\"]";
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    ASSERT_TRUE(reader->parse(document.data(), document.data() + document.size(), &value, &errors)) << errors;
    EXPECT_EQ(_Utf8ToUnicode(value[0].asCString()), raw);
}

TEST(TextHelpers, XmlEscapingRoundTrips) {
    const CString raw(L"<a href='x'>&\"中\"</a>");
    const CString escaped = ToXmlString(raw);
    EXPECT_EQ(escaped, L"&lt;a href=&apos;x&apos;&gt;&amp;&quot;中&quot;&lt;/a&gt;");
    EXPECT_EQ(XmlStringToString(escaped), raw);
    // A text that itself reads "&lt;" is escaped to "&amp;lt;" and must come back as "&lt;".
    EXPECT_EQ(ToXmlString(CString(L"&lt;")), L"&amp;lt;");
    EXPECT_EQ(XmlStringToString(CString(L"&amp;lt;")), L"&lt;");
    EXPECT_EQ(XmlStringToString(CString(L"&amp;amp; & &unknown;")), L"&amp; & &unknown;");
}

TEST(TextHelpers, ConvertTextMapsWithTheLanguageFlag) {
    EXPECT_FALSE(GetLanguageType()) << "traditional forms until the flag is set";
    EXPECT_EQ(ConvertText(CString(L"简体中文 ABC 发展")), L"簡體中文 ABC 發展");
    SetLanguageType(true);
    EXPECT_EQ(ConvertText(CString(L"繁體中文 ABC 發展")), L"繁体中文 ABC 发展");
    EXPECT_EQ(ConvertText(CString(L"")), L"");
    SetLanguageType(false);
}

TEST(TextHelpers, DigitTestsAndShortNames) {
    struct Case {
        const char* text;
        bool digits;
    };
    const Case cases[] = {{"", false}, {"0123", true}, {"12a", false}, {"-1", false}, {"1 2", false}, {"\xB0\xB1", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsCombineByNum(c.text), c.digits) << c.text;
        EXPECT_EQ(IsAllNumbers(CString(_MultiChar2Unicode(c.text, 936))), c.digits) << c.text;
    }
    EXPECT_FALSE(IsAllNumbers(CString(L"１２"))) << "full-width digits are not digits";

    EXPECT_EQ(GetPathOrURLShortName(L"dir/sub\\name.txt"), L"name.txt");
    EXPECT_EQ(GetPathOrURLShortName(L"http://host/a/b.zip"), L"b.zip");
    EXPECT_EQ(GetPathOrURLShortName(L"name"), L"name");
    EXPECT_EQ(GetPathOrURLShortName(L"dir/"), L"");
    EXPECT_EQ(GetPathOrURLShortName(L"dir\\"), L"");
    EXPECT_EQ(GetPathOrURLShortName(L""), L"");

    EXPECT_EQ(IsSimpleSys(), 1) << "the ANSI code page is 936";
    EXPECT_EQ(IsNotSimpleSys(), 0);
    EXPECT_EQ(IsTraditionalSys(), 0);
}
