// The whole-list reader window by window against the same reader reading the text whole:
// the first byte picks the window (1 to 64 bytes), the rest is the answer's plain text. Any
// difference, in what is refused or in any value read, is a finding.
#include <cstdint>
#include <limits>
#include <string>

#include "../tests/api/WholeListReading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t windowBytes = 1 + data[0] % 64;
    const std::string json(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t windows = 0;
    if (wholelist::Reading(json, windowBytes, windows) !=
        wholelist::Reading(json, std::numeric_limits<size_t>::max(), windows))
        __builtin_trap();
    return 0;
}
