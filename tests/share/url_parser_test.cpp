// The URL parser: splitting into parts, rebuilding, query values, the program's folder for
// "localpath", and aliases resolved through the alias table.
#include <gtest/gtest.h>

#include "codepage.h"
#include "config_test_folder.h"
#include "url/UrlParser.h"
#include "w32file.h"

TEST(UrlParser, SplitsAndRebuilds) {
    // Each row gives a text, the parts it must split into and the URL rebuilt from them. Port 80
    // stands for a text without a port and is left out again when rebuilding, even for ftp. The
    // rebuilt order is fixed as query, parameters, fragment, so "/a;p=1?x=2" comes back as
    // "/a?x=2;p=1". A text without a protocol keeps E_PROTOCOL_NONE but is rebuilt with http.
    const struct {
        const wchar_t* text;
        E_Protocol type;
        const wchar_t *host;
        int port;
        const wchar_t *path, *query, *parameters, *fragment, *rebuilt;
    } cases[] = {
        {L"https://host:8443/a/b?x=1;p=2#top", E_PROTOCOL_HTTPS, L"host", 8443, L"/a/b", L"x=1", L"p=2", L"top",
         L"https://host:8443/a/b?x=1;p=2#top"},
        {L"http://host/a?x=1#top", E_PROTOCOL_HTTP, L"host", 80, L"/a", L"x=1", L"", L"top", L"http://host/a?x=1#top"},
        // A "#" before the "?" is no delimiter.
        {L"http://host#f?x=1", E_PROTOCOL_HTTP, L"host#f", 80, L"", L"x=1", L"", L"", L"http://host#f?x=1"},
        {L"file:///C:/dir/file.txt", E_PROTOCOL_FILE, L"C:", 80, L"/dir/file.txt", L"", L"", L"", L"file:///C:/dir/file.txt"},
        {L"host/x", E_PROTOCOL_NONE, L"host", 80, L"/x", L"", L"", L"", L"http://host/x"},
        {L"ftp://h:80/x", E_PROTOCOL_FTP, L"h", 80, L"/x", L"", L"", L"", L"ftp://h/x"},
        {L"tencent://message?uin=1", E_PROTOCOL_TENCENT, L"message", 80, L"", L"uin=1", L"", L"", L"tencent://message?uin=1"},
        // Parameters without a fragment after them, and a "/" inside the query.
        {L"http://h/a?x=1;p=2", E_PROTOCOL_HTTP, L"h", 80, L"/a", L"x=1", L"p=2", L"", L"http://h/a?x=1;p=2"},
        {L"http://h?next=/a/b", E_PROTOCOL_HTTP, L"h", 80, L"", L"next=/a/b", L"", L"", L"http://h?next=/a/b"},
        // ";" before "?" ends where the query begins; a ";" in the fragment belongs to it.
        {L"http://h/a;p=1?x=2", E_PROTOCOL_HTTP, L"h", 80, L"/a", L"x=2", L"p=1", L"", L"http://h/a?x=2;p=1"},
        {L"http://h/p?x=1#top;y", E_PROTOCOL_HTTP, L"h", 80, L"/p", L"x=1", L"", L"top;y", L"http://h/p?x=1#top;y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << codepage::WideToUtf8(c.text));
        const UrlParser url(c.text);
        EXPECT_EQ(url.GetProtocolType(), c.type);
        EXPECT_EQ(url.GetHostname(), c.host);
        EXPECT_EQ(url.GetPort(), c.port);
        EXPECT_EQ(url.GetPath(), c.path);
        EXPECT_EQ(url.GetQuery(), c.query);
        EXPECT_EQ(url.GetParameters(), c.parameters);
        EXPECT_EQ(url.GetFragment(), c.fragment);
        EXPECT_EQ(url.GetUrl(), c.rebuilt);
    }
}

TEST(UrlParser, BlankTextsAndWhatAParseLeavesAlone) {
    EXPECT_EQ(UrlParser().GetUrl(), L"about:blank");
    EXPECT_EQ(UrlParser(L"").GetUrl(), L"about:blank");
    // Null, like an empty text, yields the blank page.
    EXPECT_EQ(UrlParser(nullptr).GetUrl(), L"about:blank");
    UrlParser url(L"http://h/x");
    // The blank address is recognised in any case. It changes what GetUrl answers without clearing
    // the parts of the earlier parse.
    url.Parser(L"About:Blank");
    EXPECT_EQ(url.GetUrl(), L"about:blank");
    EXPECT_EQ(url.GetHostname(), L"h") << "the parts stay";

    UrlParser preset;
    // These must be set before parsing: a port or protocol in the text would replace them, and
    // here the text has neither.
    preset.SetPort(8080);
    preset.SetProtocolType(E_PROTOCOL_HTTPS);
    preset.Parser(L"host/x");
    EXPECT_EQ(preset.GetUrl(), L"https://host:8080/x") << "port and protocol the text lacks are kept";

    UrlParser edited(L"http://h/x");
    edited.SetHostname(L"other");
    edited.SetPath(L"/y");
    edited.SetParameters(L"p");
    edited.SetFragment(L"f");
    // false replaces the query and true appends with "&". The null text below changes nothing, so
    // "a=1&b=2" survives.
    edited.SetQuery(L"a=1", false);
    edited.SetQuery(L"b=2", true);
    edited.SetQuery(nullptr, false);
    EXPECT_EQ(edited.GetUrl(), L"http://other/y?a=1&b=2;p#f");

    // Unlike port and protocol, parameters do not outlive a parse: "old=1" has to disappear
    // although the new text has none to replace it.
    UrlParser reused(L"http://h/x;old=1");
    reused.Parser(L"http://h/y#frag;not=params");
    EXPECT_EQ(reused.GetParameters(), L"") << "a \";\" inside the fragment: no parameters, none kept";
    EXPECT_EQ(reused.GetFragment(), L"frag;not=params");
    EXPECT_EQ(reused.GetUrl(), L"http://h/y#frag;not=params");
}

TEST(UrlParser, QueryValues) {
    UrlParser url(L"http://h/x?k=1&j=3");
    // An existing pair is rewritten where it stands, so the order of the query is kept.
    url.SetQueryValue(L"k", L"2");
    EXPECT_EQ(url.GetQuery(), L"k=2&j=3");

    // With an empty query the new pair stands alone, without a leading "&"; with other pairs
    // present it is appended after one.
    url.SetQuery(L"", false);
    url.SetQueryValue(L"k", L"2");
    EXPECT_EQ(url.GetQuery(), L"k=2");
    url.SetQuery(L"j=3", false);
    url.SetQueryValue(L"k", L"2");
    EXPECT_EQ(url.GetQuery(), L"j=3&k=2");

    // Keys are compared whole, so "kk" is not taken for "k", and case matters.
    url.SetQuery(L"kk=1&k=2", false);
    EXPECT_EQ(url.GetQueryValue(L"k"), L"2");
    EXPECT_EQ(url.GetQueryValue(L"K"), L"");
    // A missing key and a key with an empty value both answer an empty string, so callers cannot
    // tell them apart here.
    EXPECT_EQ(url.GetQueryValue(L"missing"), L"");

    url.SetQuery(L"k=", false);
    EXPECT_EQ(url.GetQueryValue(L"k"), L"");
    // A pair with an empty value is not replaced: the new pair is added behind it.
    url.SetQueryValue(L"k", L"5");
    EXPECT_EQ(url.GetQuery(), L"k=&k=5");

    // Only whole pairs change: "xk=1" merely ends like the pair "k=1".
    url.SetQuery(L"xk=1&k=1&&k=1", false);
    url.SetQueryValue(L"k", L"2");
    EXPECT_EQ(url.GetQuery(), L"xk=1&k=2&&k=2");
}

TEST(UrlParser, LocalPathIsTheProgramFolder) {
    const CString folder(codepage::Utf8ToWide(w32::ProgramFolder()));
    UrlParser url;
    // The name is matched in any case, and setting it also switches the protocol to file, which
    // the caller did not ask for separately.
    url.SetHostname(L"LOCALPATH");
    EXPECT_EQ(url.GetProtocolType(), E_PROTOCOL_FILE);
    EXPECT_EQ(url.GetHostname(), folder);
    // The folder is given with forward slashes, so it can be joined with the path of a URL.
    EXPECT_EQ(url.GetHostname().Find(L'\\'), -1);

    // Parsing does the same replacement as the setter, and the file protocol wins over the http in
    // the text.
    url.Parser(L"http://localpath/help/index.html?p=1");
    EXPECT_EQ(url.GetProtocolType(), E_PROTOCOL_FILE);
    EXPECT_EQ(url.GetUrl(), L"file://" + folder + L"/help/index.html?p=1") << "file:/// and the folder's own root slash";
}

namespace {
class UrlParserAliases : public share_test::CurrentFolderTest {};
}  // namespace

TEST_F(UrlParserAliases, ResolvesAliasesThroughTheTable) {
    InFreshProcess([] {
        // The table has to be on disk before the first alias is parsed. It holds a full URL, an
        // alias of an alias, a URL without a protocol and two aliases that point at each other.
        WriteFile("CONFIG/urlconfig.xml",
                  "<Root><UrlAlias>"
                  "<A Name=\"home\" Url=\"https://a.example:8443/p?q=1\"/>"
                  "<A Name=\"chain\" Url=\"alias://home\"/>"
                  "<A Name=\"bare\" Url=\"b.example/x\"/>"
                  "<A Name=\"ring1\" Url=\"alias://ring2\"/>"
                  "<A Name=\"ring2\" Url=\"alias://ring1\"/>"
                  "</UrlAlias></Root>");
        const UrlParser home(L"alias://home/ignored?x=9#f");
        EXPECT_EQ(home.GetUrl(), L"https://a.example:8443/p?q=1") << "only the alias name is used";
        // Resolving goes on until a real URL is reached: chain leads to home, and home to the
        // https address.
        EXPECT_EQ(UrlParser(L"alias://chain").GetUrl(), L"https://a.example:8443/p?q=1");
        EXPECT_EQ(UrlParser(L"alias://bare").GetUrl(), L"http://b.example/x") << "the alias's URL brings its own protocol";
        // An alias the table does not hold gives the blank page rather than a URL with the alias
        // name as its host.
        EXPECT_EQ(UrlParser(L"alias://unknown").GetUrl(), L"about:blank");
        // ring1 leads to ring2 and back to ring1, so resolving has to stop by itself and falls
        // back to the blank page.
        EXPECT_EQ(UrlParser(L"alias://ring1").GetUrl(), L"about:blank") << "a ring of aliases ends";
    });
}
