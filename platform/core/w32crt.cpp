/*
 * Reads numbers from wide and narrow text through shared templates, so both widths follow the same
 * rules. Integers are gathered by ReadInteger in long long and narrowed by Saturate where the
 * result type is smaller. Floating-point text skips the same blanks and then goes to the C library
 * with a fixed locale.
 */
#include "w32crt.h"

#include <locale.h>
#include <stdlib.h>
#include <wchar.h>

#include <climits>
#include <limits>
#include <cwctype>
#include <string>

namespace {

locale_t CLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

template <typename Char>
bool IsSpace(Char c) {
    // The range from tab to carriage return covers the five ASCII control blanks, with no
    // dependence on the locale.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Reads [blanks][sign]digits, saturating at the limits of long long.
template <typename Char>
long long ReadInteger(const Char* text) {
    if (!text) return 0;
    while (IsSpace(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    unsigned long long magnitude = 0;
    // The negative side reaches one further than the positive side, so the allowed magnitude
    // depends on the sign.
    const unsigned long long limit = negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : LLONG_MAX;
    for (; *text >= '0' && *text <= '9'; ++text) {
        const unsigned digit = static_cast<unsigned>(*text - '0');
        // Tested before multiplying, so the product cannot overflow. With limit
        // 9223372036854775807 and 922337203685477580 read so far, a next digit 7 is accepted,
        // while 8 lowers the quotient by one and saturates.
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    // The largest negative magnitude does not fit in a positive long long, so it is returned
    // directly instead of being negated.
    if (negative) return magnitude == limit ? LLONG_MIN : -static_cast<long long>(magnitude);
    return static_cast<long long>(magnitude);
}

template <typename T>
T Saturate(long long value) {
    if (value > static_cast<long long>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    if (value < static_cast<long long>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    return static_cast<T>(value);
}

}  // namespace

int _wtoi(const wchar_t* text) { return Saturate<int>(ReadInteger(text)); }
long _wtol(const wchar_t* text) { return Saturate<LONG>(ReadInteger(text)); }  // 32-bit, as on Windows
long long _wtoi64(const wchar_t* text) { return ReadInteger(text); }
long long w32_atoi64(const char* text) { return ReadInteger(text); }

double _wtof(const wchar_t* text) {
    if (!text) return 0.0;
    while (IsSpace(*text)) ++text;
    // Without an end pointer, text after the number is ignored, and text with no number gives 0.
    return wcstod_l(text, nullptr, CLocale());
}

double w32_atof(const char* text) {
    if (!text) return 0.0;
    while (IsSpace(*text)) ++text;
    return strtod_l(text, nullptr, CLocale());
}
