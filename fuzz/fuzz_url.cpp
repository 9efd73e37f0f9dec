// The URL parser: two texts parsed one after the other by one parser (parts of the first
// that the second lacks stay, as the parser promises), every part read, the query changed
// and the URL rebuilt and parsed again. "alias://" names resolve through an alias table
// whose entries point at each other.
#include "config/UrlConfig.h"
#include "cstring.h"
#include "fuzz_support.h"
#include "url/UrlParser.h"

namespace {

void WriteAliasTable()
{
    fuzz::WriteFile("CONFIG/urlconfig.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config><UrlAlias>"
                    "<Alias Name=\"home\" Url=\"https://h.example:8443/p;x?a=1&amp;b=2#f\"/>"
                    "<Alias Name=\"a\" Url=\"alias://b\"/><Alias Name=\"b\" Url=\"alias://a\"/>"
                    "<Alias Name=\"local\" Url=\"file:///localpath/x\"/></UrlAlias></Config>\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool aliases = (WriteAliasTable(), CUrlConfig::Instance(), true);
    (void)aliases;
    FuzzedDataProvider input(data, size);
    const CString first(input.ConsumeRandomLengthString(256).c_str());
    const CString name(input.ConsumeRandomLengthString(16).c_str());
    const CString value(input.ConsumeRandomLengthString(16).c_str());
    const CString second(input.ConsumeRemainingBytesAsString().c_str());

    UrlParser parser(first.GetString());
    parser.Parser(second.GetString());
    parser.GetHostname();
    parser.GetQueryValue(name.GetString());
    parser.SetQueryValue(name.GetString(), value.GetString());
    parser.SetQuery(value.GetString(), true);
    UrlParser again(parser.GetUrl().GetString());
    again.GetUrl();
    return 0;
}
