// share's XML configuration as the console reads it from disk: the two layers of
// etcConfig.xml (public ./CONFIG/, private ./private/<user>/CONFIG/) with a read, a write
// from the input and a reload, and ./CONFIG/urlconfig.xml. The last byte picks the file.
//
// A write that reports success must read back after a reload (for values whose text XML
// keeps as it is), and must not turn a private file that loaded into one that does not.
#include <algorithm>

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

// Missing, or there and readable.
bool PrivateFileLoads()
{
    const std::filesystem::path path = fuzz::WorkFolder() / kPrivate;
    TiXmlDocument document;
    return !std::filesystem::exists(path) || LoadTiXmlDoc(document, path.wstring().c_str(), TIXML_ENCODING_UTF8);
}

bool IsPlainAscii(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// After a write that reported success: the file still loads if it did before, and a plain
// value reads back after a reload through the kind of text (narrow or wide) it was written
// with, since the same bytes read as the other kind name another key.
void CheckWritten(CEtcXmlConfig& config, bool loadedBefore, const std::string& section, const std::string& key,
                  const std::string& value, bool wide)
{
    Check(!loadedBefore || PrivateFileLoads());
    if (key.empty() || !IsPlainAscii(value))
        return;  // an empty key removes a section: nothing to read back
    config.Initialize();
    if (wide) {
        CString back;
        Check(config.ReadEtcConfig(CString(section.c_str()), CString(key.c_str()), nullptr, back) == 1 &&
              back == CString(value.c_str()));
        return;
    }
    std::string back;
    Check(config.ReadEtcConfig(section.c_str(), key.c_str(), nullptr, back) == 1 && back == value);
}

void ExerciseEtcConfig(bool privateLayer, FuzzedDataProvider& input)
{
    // The store takes zero-terminated texts: a name is what stands before its first zero.
    const std::string section = input.ConsumeRandomLengthString(24).c_str();
    const std::string key = input.ConsumeRandomLengthString(24).c_str();
    const std::string value = input.ConsumeRandomLengthString(48).c_str();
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
    const bool loaded = PrivateFileLoads();
    if (config.WriteEtcConfig(section.c_str(), key.c_str(), value.c_str()) == 1)
        CheckWritten(config, loaded, section, key, value, false);
    if (config.WriteEtcConfig(CString(section.c_str()), CString(key.c_str()), CString(value.c_str())) == 1)
        CheckWritten(config, loaded, section, key, value, true);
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
