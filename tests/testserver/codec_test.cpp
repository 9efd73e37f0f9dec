// The server's own codec pieces, checked against OpenSSL's Base64 and against hand-made
// inputs that a careless client would produce.
#include <gtest/gtest.h>

#include <algorithm>

#include <iterator>
#include <string>

#include "base64.h"
#include "fault_switches.h"
#include "form_body.h"
#include "routes.h"
#include "session_cipher.h"
#include "test_client.h"

namespace {

using testserver::FormFields;

TEST(TestServerBase64, RoundTripsAgreeWithOpenSsl)
{
    // Every byte value occurs once, so the longer cuts carry zero bytes and bytes above 127, which
    // a codec working on C strings or signed characters would get wrong.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    // Lengths 0 to 5 pass through each remainder of a division by 3, and so each ending Base64 can
    // have: 1 byte gives two "=", 2 bytes give one, 3 bytes give none. 127, 128 and 256 leave
    // remainders 1, 2 and 1 on longer texts.
    for (size_t length : {0u, 1u, 2u, 3u, 4u, 5u, 127u, 128u, 256u}) {
        const std::string bytes = all.substr(0, length);
        const std::string text = testserver::encodeBase64(bytes);
        EXPECT_EQ(text, testclient::base64(bytes)) << length;
        std::string back;
        // Agreement with the client proves only the encoder; the decoder is held to the original
        // bytes here.
        ASSERT_TRUE(testserver::decodeBase64(text, back)) << length;
        EXPECT_EQ(back, bytes) << length;
    }
}

TEST(TestServerBase64, RefusesWhatIsNotStrictBase64)
{
    // "YWJj" is the correct text for "abc", and most entries are small damages of it. The last one
    // is complete apart from its line break, so a decoder that skips white space would fail this
    // test.
    const char* refused[] = {
        "YWJ",        // cut off
        "YW Jj",      // a blank: an unescaped "+" turned into one by the form decoder
        "YW*j",       // outside the alphabet
        "Y===",       // too much padding
        "YQ==YWJj",   // padding before the end
        "YWJj\r\n",   // line breaks
    };
    for (const char* text : refused) {
        std::string bytes;
        EXPECT_FALSE(testserver::decodeBase64(text, bytes)) << text;
    }
}

TEST(TestServerPadding, FollowsTheZeroPaddingWithCountScheme)
{
    // Length 17 is padded to 32: n is 15, so 14 zero bytes follow the text and the last byte is
    // 15. Lengths 16 and 0 already fill whole blocks and must stay as they are.
    struct {
        size_t length;
        size_t padded;
    } cases[] = {{16, 16}, {15, 16}, {1, 16}, {17, 32}, {0, 0}};
    for (const auto& c : cases) {
        const std::string padded = testserver::padBlocks(std::string(c.length, 'a'));
        ASSERT_EQ(padded.size(), c.padded) << c.length;
        // Without added bytes there is no count to read, and the last byte belongs to the text.
        if (c.padded == c.length)
            continue;
        const size_t n = c.padded - c.length;
        EXPECT_EQ(static_cast<size_t>(padded.back()), n) << c.length;
        // For length 15 the run of zeros is empty, since n is 1 and the count is the only byte
        // added.
        EXPECT_EQ(padded.substr(c.length, n - 1), std::string(n - 1, '\0')) << c.length;
        // The padding is stripped in place, so a copy is handed over and the padded text stays as
        // it was checked.
        std::string back = padded;
        std::string error;
        ASSERT_TRUE(testserver::unpadBlocks(back, error)) << error;
        EXPECT_EQ(back, std::string(c.length, 'a'));
    }
}

TEST(TestServerPadding, RefusesOtherPaddings)
{
    std::string error;
    std::string pkcs7 = std::string(12, 'a') + std::string(4, '\4');  // PKCS #7 instead of zeros
    EXPECT_FALSE(testserver::unpadBlocks(pkcs7, error));
    std::string zeros = std::string(12, 'a') + std::string(4, '\0');  // zero padding without the count
    EXPECT_FALSE(testserver::unpadBlocks(zeros, error));
    // Sixteen bytes already fill a block, so padBlocks would have added nothing. A count of 16
    // therefore cannot come from this scheme, whose counts run from 1 to 15.
    std::string fullBlock = std::string(16, 'a') + std::string(15, '\0') + '\x10';  // a whole block added
    EXPECT_FALSE(testserver::unpadBlocks(fullBlock, error));
    // The line break is byte 10, which could be taken for a count, but the bytes before it are
    // letters and not the nine zeros such a count needs. The text must be accepted and come back
    // whole.
    std::string remark = std::string(15, 'a') + '\n';  // a typed remark ending in a line break
    EXPECT_TRUE(testserver::unpadBlocks(remark, error));
    EXPECT_EQ(remark, std::string(15, 'a') + '\n');
}

TEST(TestServerCipher, OpensWhatAnIndependentClientSealsAndBack)
{
    const std::string key = "0123456789abcdeffedcba9876543210";
    const testserver::SessionCipher cipher(key);
    // The texts are 9, 15, 32 and 23 bytes long: a short block, a block lacking one byte, two full
    // blocks without padding, and UTF-8 text that runs into a second block.
    for (const std::string& plain : {std::string("token=abc"), std::string(15, 'x'), std::string(32, 'y'),
                                    std::string("name=资产管理平台")}) {
        std::string opened;
        std::string error;
        ASSERT_TRUE(cipher.open(testclient::aesSeal(plain, key), opened, error)) << error;
        EXPECT_EQ(opened, plain);
        // The assertion matters because opened still holds the plain text from the step before; if
        // opening failed and left it alone, the comparison below would pass for the wrong reason.
        ASSERT_TRUE(testclient::aesOpen(cipher.seal(plain), key, opened));
        EXPECT_EQ(opened, plain);
    }
    // The IV is characters 16-31: a client that uses a zero IV does not get through intact.
    std::string opened;
    std::string error;
    // The client gets just the first 16 characters of the key, so it has no IV part to use. The
    // text is 22 bytes and fills two blocks, because a wrong IV in a chained mode can spoil the
    // first block and leave the padding in the second intact.
    const bool ok = cipher.open(testclient::aesSeal("token=abcdefghijklmnop", key.substr(0, 16)), opened, error);
    // Either outcome is accepted, a refusal or a garbled text; what must not happen is that the
    // exact text comes through.
    EXPECT_FALSE(ok && opened == "token=abcdefghijklmnop");
}

// A long answer is sealed a piece at a time; the pieces joined are the text an independent
// client seals whole, at every length around the pieces' and the blocks' edges, and nothing
// follows the last piece.
TEST(TestServerCipher, SealsLongTextsInPiecesExactlyAsWhole)
{
    const std::string key = "0123456789abcdeffedcba9876543210";
    const testserver::SessionCipher cipher(key);
    constexpr size_t kPiece = testserver::SealStream::kPiece;
    // 47, 48 and 49 lie around the end of the third 16-byte block, and the lengths built from
    // kPiece lie around the end of the first piece, so the test follows the constant if it
    // changes.
    for (const size_t length : {size_t(0), size_t(1), size_t(47), size_t(48), size_t(49), kPiece - 1, kPiece,
                                kPiece + 1, kPiece + 16, 3 * kPiece + 7}) {
        // The pattern is 25 bytes long, which shares no factor with 16, so neighbouring blocks
        // differ and a repeated or swapped block would show. Its Chinese characters take three
        // bytes each, so a cut can fall inside one.
        const std::string pattern = "{\"list\":[1,2.5,\"成交\"]}";
        std::string plain(length, '\0');
        for (size_t at = 0; at < length; ++at)
            plain[at] = pattern[at % pattern.size()];
        testserver::SealStream stream(cipher, plain);
        std::string sealed;
        size_t pieces = 0;
        while (!stream.done()) {
            // Each call appends to sealed, which is why the string is compared as a whole after
            // the loop.
            ASSERT_TRUE(stream.next(sealed));
            ++pieces;
        }
        EXPECT_EQ(sealed, testclient::aesSeal(plain, key)) << length << " bytes";
        // A call after the end must return false and also leave the collected text alone, hence
        // the second comparison.
        EXPECT_FALSE(stream.next(sealed)) << length << " bytes: a piece after the last";
        EXPECT_EQ(sealed, testclient::aesSeal(plain, key)) << length << " bytes";
        // A fresh stream is asked, so the size has to be known before any piece is sealed.
        EXPECT_EQ(sealed.size(), testserver::SealStream(cipher, plain).sealedSize()) << length << " bytes";
        // This rounds up and counts at least one piece: length 0 gives 1, kPiece gives 1, kPiece +
        // 1 gives 2 and 3 * kPiece + 7 gives 4. An empty text therefore still needs one call of
        // next.
        EXPECT_EQ(pieces, std::max<size_t>(1, (length + kPiece - 1) / kPiece)) << length << " bytes";
    }
}

TEST(TestServerForm, DecodesAsAFormDecoderAndRefusesSloppyEscaping)
{
    // Splitting comes before unescaping, so "%26" and "%3D" stay inside their value, and only the
    // first "=" of a pair separates, as "v=1=2" shows. The UTF-8 check has to look at the
    // unescaped bytes: "%D7%CA" is properly escaped, but D7 must be followed by a byte from 80 to
    // BF.
    struct {
        const char* body;
        bool ok;
        FormFields fields;
    } cases[] = {
        {"token=T&name=a%2Bb%25c", true, {{"token", "T"}, {"name", "a+b%c"}}},
        {"name=x%26pwd%3D1", true, {{"name", "x&pwd=1"}}},
        {"name=a+b", true, {{"name", "a b"}}},  // an unescaped "+" is a blank, as any decoder reads it
        {"a=&b=", true, {{"a", ""}, {"b", ""}}},
        {"v=1=2", true, {{"v", "1=2"}}},
        {"name=%E8%B5%84", true, {{"name", "资"}}},
        {"", true, {}},
        {"name=100%", false, {}},                  // "%" not escaped
        {"name=%G1", false, {}},
        {"name=a&b&remark=", false, {}},           // "&" not escaped inside a value
        {"token=T&&x=1", false, {}},
        {"name=\xD7\xCA\xB2\xFA", false, {}},     // GBK bytes sent without conversion to UTF-8
        {"name=%D7%CA", false, {}},
    };
    for (const auto& c : cases) {
        FormFields fields;
        std::string error;
        EXPECT_EQ(testserver::parseFormBody(c.body, fields, error), c.ok) << c.body << ": " << error;
        // After a refusal the test makes no demand on what the fields hold.
        if (c.ok) {
            EXPECT_EQ(fields, c.fields) << c.body;
        }
    }
}

TEST(TestServerRoutes, FieldOrderIsCheckedWithOptionalFields)
{
    testserver::Route route;
    // A "?" at the end marks a field that may be left out but not moved: the last case below sends
    // "account" after "pageNum" and is refused. The token is not listed, yet a route that keeps
    // its default login setting expects it first.
    route.fields = {"id", "type", "account?", "pageNum"};
    struct {
        FormFields fields;
        bool ok;
    } cases[] = {
        {{{"token", "T"}, {"id", "1"}, {"type", "2"}, {"account", "3"}, {"pageNum", "1"}}, true},
        {{{"token", "T"}, {"id", "1"}, {"type", "2"}, {"pageNum", "1"}}, true},
        {{{"id", "1"}, {"type", "2"}, {"pageNum", "1"}}, false},                            // no token
        {{{"token", "T"}, {"type", "2"}, {"id", "1"}, {"pageNum", "1"}}, false},            // swapped
        {{{"token", "T"}, {"id", "1"}, {"type", "2"}}, false},                              // cut short
        {{{"token", "T"}, {"id", "1"}, {"type", "2"}, {"pageNum", "1"}, {"x", ""}}, false}, // extra
        {{{"token", "T"}, {"id", "1"}, {"type", "2"}, {"pageNum", "1"}, {"account", "3"}}, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string error;
        EXPECT_EQ(testserver::checkFieldOrder(route, cases[i].fields, error), cases[i].ok) << i << ": " << error;
    }
    testserver::Route login;
    // Without a login there is no token to expect, so the first listed field comes first. Empty
    // values pass, since the check is about names and their order.
    login.needsLogin = false;
    login.fields = {"loginAccount", "pwd", "macAddr"};
    std::string error;
    EXPECT_TRUE(testserver::checkFieldOrder(login, {{"loginAccount", ""}, {"pwd", "x"}, {"macAddr", ""}}, error));
}

TEST(TestServerWrongType, ChangesTheChosenFieldsOnly)
{
    Json::Value answer;
    ASSERT_TRUE(testclient::parseJson(
        R"({"code":0,"result":{"totalSize":2,"rate":0.5,"name":"a","list":[{"id":1},{"id":2}]}})", answer));
    // The changes are made on a copy because the untouched answer is needed again for the
    // single-element case.
    Json::Value changed = answer;
    // A null replacement means that another type is chosen to suit the old value: the number 2
    // becomes the text "2", while 0.5 and "a" become integers.
    testserver::applyWrongType(changed, "result.totalSize", Json::Value());
    testserver::applyWrongType(changed, "result.rate", Json::Value());
    testserver::applyWrongType(changed, "result.name", Json::Value());
    testserver::applyWrongType(changed, "result.list.*.id", Json::Value());
    // JsonCpp's operator[] creates a missing member when used on a changeable value, so a careless
    // walk along this path would add "missing" to the answer.
    testserver::applyWrongType(changed, "result.missing.x", Json::Value());
    testserver::applyWrongType(changed, "code", Json::Value(true));
    EXPECT_EQ(changed["result"]["totalSize"], Json::Value("2"));
    // The stored type is compared because isInt() is also true for a real number with a whole
    // value, such as 1.0.
    EXPECT_EQ(changed["result"]["rate"].type(), Json::intValue);
    EXPECT_TRUE(changed["result"]["name"].isInt());
    EXPECT_EQ(changed["result"]["list"][1]["id"], Json::Value("2"));
    EXPECT_FALSE(changed["result"].isMember("missing"));
    EXPECT_EQ(changed["code"], Json::Value(true));

    Json::Value one = answer;
    // A number in the path picks one list element where "*" takes them all, so the second id must
    // remain the number 2.
    testserver::applyWrongType(one, "result.list.0.id", Json::Value());
    EXPECT_EQ(one["result"]["list"][0]["id"], Json::Value("1"));
    EXPECT_EQ(one["result"]["list"][1]["id"], Json::Value(2));
}

}  // namespace
