// The fee and margin template import: a CSV file as a person picks it (GBK, any bytes) read
// into the upload text, and the template name taken from the file's name.
#include "api/Records.h"
#include "cstring.h"
#include "fuzz_support.h"
#include "shell/TemplateCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const E_TemplateKind family = input.ConsumeBool() ? E_TemplateKind::Fee : E_TemplateKind::Margin;
    const std::string fileName = input.ConsumeRandomLengthString(64);
    const std::string file = input.ConsumeRemainingBytesAsString();

    const std::filesystem::path path = fuzz::WriteFile("template.csv", file);
    std::string uploadText;
    ReadTemplateCsv(CString(path.wstring()), uploadText);
    CString name;
    TemplateNameFromFile(CString(fileName.c_str()), family, name);
    return 0;
}
