/*
 * Maps text between Simplified and Traditional Chinese and between letter cases. LCMapStringW
 * checks its arguments, works on its own copy of the source, applies the Chinese mapping and then
 * the case mapping, and looks at the destination last. The ICU transforms are kept per thread, so
 * concurrent calls share no state here.
 */
#include "w32lcmap.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cwctype>
#include <memory>
#include <string>

#include "w32error.h"

namespace {

// Transliterators are costly to build and not safe to share between threads: one per
// direction and thread, built on first use.
const icu::Transliterator* ChineseTransform(bool toTraditional) {
    thread_local std::unique_ptr<icu::Transliterator> toHant, toHans;
    auto& slot = toTraditional ? toHant : toHans;
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(icu::Transliterator::createInstance(toTraditional ? "Hans-Hant" : "Hant-Hans", UTRANS_FORWARD, status));
        // A failed build leaves the slot empty, so the next call on this thread tries again.
        if (U_FAILURE(status)) slot.reset();
    }
    return slot.get();
}

bool MapChinese(std::wstring& text, bool toTraditional) {
    const icu::Transliterator* transform = ChineseTransform(toTraditional);
    if (!transform) return false;
    // The cast relies on wchar_t being 32 bits wide, as on Linux, so each element is one code
    // point.
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
                                                               static_cast<int32_t>(text.size()));
    transform->transliterate(unicode);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = unicode.toUTF32(nullptr, 0, status);
    std::wstring mapped(static_cast<size_t>(length), L'\0');
    // The length query above ends with an overflow status, and ICU calls do nothing when handed a
    // failed status, so it must be cleared before the real conversion.
    status = U_ZERO_ERROR;
    unicode.toUTF32(reinterpret_cast<UChar32*>(mapped.data()), length, status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) return false;
    text.swap(mapped);
    return true;
}

}  // namespace

int LCMapStringW(LCID, DWORD flags, LPCWSTR src, int srcLen, LPWSTR dst, int dstLen) {
    const DWORD chinese = flags & (LCMAP_SIMPLIFIED_CHINESE | LCMAP_TRADITIONAL_CHINESE);
    const DWORD caseFlags = flags & (LCMAP_LOWERCASE | LCMAP_UPPERCASE);
    if (!src || srcLen == 0 || srcLen < -1 || dstLen < 0 || chinese == (LCMAP_SIMPLIFIED_CHINESE | LCMAP_TRADITIONAL_CHINESE) ||
        caseFlags == (LCMAP_LOWERCASE | LCMAP_UPPERCASE) || (flags & ~(chinese | caseFlags)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the terminator is mapped and counted too: "ab" gives 3, while srcLen 2 gives 2 and a
    // result without a terminator.
    std::wstring text = srcLen == -1 ? std::wstring(src, wcslen(src) + 1) : std::wstring(src, static_cast<size_t>(srcLen));
    if (chinese && !MapChinese(text, chinese == LCMAP_TRADITIONAL_CHINESE)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    for (auto& c : text) {
        if (caseFlags == LCMAP_LOWERCASE) c = static_cast<wchar_t>(towlower(c));
        else if (caseFlags == LCMAP_UPPERCASE) c = static_cast<wchar_t>(towupper(c));
    }
    // The size is taken after mapping because a transform may change the length.
    if (dstLen == 0) return static_cast<int>(text.size());
    if (!dst || static_cast<size_t>(dstLen) < text.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(text.begin(), text.end(), dst);
    return static_cast<int>(text.size());
}
