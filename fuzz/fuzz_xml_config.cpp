// share's XML configuration as the console reads it from disk: the two layers of
// etcConfig.xml (public ./CONFIG/, private ./private/<user>/CONFIG/) with a read, a write
// from the input and a reload, and ./CONFIG/urlconfig.xml. The first byte picks the file.
//
// A write that reports success must leave a file the store loads again.
#include <tinyxml.h>

#include "config/EtcXmlConfig.h"
#include "config/UrlConfig.h"
#include "config/XmlConfig.h"
#include "cstring.h"
#include "fuzz_support.h"

namespace {

const char* const kUser = "fuzz";
const std::filesystem::path kPublic = "CONFIG/etcConfig.xml";
const std::filesystem::path kPrivate = std::filesystem::path("private") / kUser / "CONFIG/etcConfig.xml";

void ExerciseEtcConfig(bool privateLayer, FuzzedDataProvider& input)
{
    const std::string section = input.ConsumeRandomLengthString(24);
    const std::string key = input.ConsumeRandomLengthString(24);
    const std::string value = input.ConsumeRandomLengthString(48);
    const std::string file = input.ConsumeRemainingBytesAsString();
    std::filesystem::remove(fuzz::WorkFolder() / kPublic);
    std::filesystem::remove(fuzz::WorkFolder() / kPrivate);
    fuzz::WriteFile(privateLayer ? kPrivate : kPublic, file);

    CEtcXmlConfig& config = CEtcXmlConfig::Instance();
    config.SetUserName(CString(kUser));  // acts once per process: every later input reloads
    config.Initialize();
    std::string narrow;
    config.ReadEtcConfig(section.c_str(), key.c_str(), "", narrow);
    CString wide;
    config.ReadEtcConfig(CString(section.c_str()), CString(key.c_str()), L"", wide);
    if (config.WriteEtcConfig(section.c_str(), key.c_str(), value.c_str()) == 1 && config.Initialize() != 1)
        __builtin_trap();  // reported as saved, but the file no longer loads
    if (config.WriteEtcConfig(CString(section.c_str()), CString(key.c_str()), CString(value.c_str())) == 1 &&
        config.Initialize() != 1)
        __builtin_trap();
}

void ExerciseUrlConfig(const std::string& file)
{
    const std::filesystem::path path = fuzz::WriteFile("CONFIG/urlconfig.xml", file);
    TiXmlDocument document;
    LoadTiXmlDoc(document, path.wstring().c_str(), TIXML_ENCODING_UTF8);
    // The alias table loads until a file parses, then keeps it for the process.
    CUrlConfig::Instance().GetUrl(L"home");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    switch (input.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: ExerciseEtcConfig(false, input); break;
    case 1: ExerciseEtcConfig(true, input); break;
    default: ExerciseUrlConfig(input.ConsumeRemainingBytesAsString()); break;
    }
    return 0;
}
