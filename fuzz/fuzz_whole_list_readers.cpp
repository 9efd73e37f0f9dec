// The one-pass reader of the whole lists against the jsoncpp reader: the first byte picks a
// whole-list code, the rest is the answer's plain text, delivered through CViewData::OnResponse
// as it is and once more with a comment after it, which only jsoncpp reads past. What the page
// is told and what the console keeps and writes (the export file, the fee or margin rows and
// their template file, the rules, the log) must be the same; any difference is a finding.
#include <cstdint>
#include <iterator>
#include <string>

#include "../tests/reportpages/WholeListOutcome.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace wholelistoutcome;
    if (size == 0)
        return 0;
    const int code = kWholeListCodes[data[0] % std::size(kWholeListCodes)];
    const std::string json(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::filesystem::path scratch = fuzz::WorkFolder() / "export.csv";
    if (OutcomeOf(code, json, scratch) != OutcomeOf(code, ForJsoncpp(json), scratch))
        __builtin_trap();
    return 0;
}
