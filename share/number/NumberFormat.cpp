/*
 * Turns prices and amounts into display text, on top of small helpers for validity, comparison and
 * rounding. A formatter first refuses values that fail PassesGuard, then picks a unit by size,
 * prints the number and adds sign, unit or percent. The two length-limited formatters run
 * SplitForFitting, CutToRoom and Fits in that order, passing a FittedNumber along. Unit thresholds
 * and rounding differ between the formatters, so they cannot simply be merged.
 */
#include "number/NumberFormat.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "text/CodeConvert.h"
#include "w32crt.h"

namespace {

// double -> float as the compiler would narrow it, without the undefined behaviour of an
// out-of-range conversion: beyond float's range the result is an infinity.
float NarrowToFloat(double value)
{
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Truncation toward zero into a signed integer type, saturating instead of overflowing.
template <typename Int>
Int TruncateSaturated(double value)
{
    if (std::isnan(value)) return 0;
    // The comparison must include equality: for a 64-bit type max() becomes 2^63 as a double,
    // which no longer fits the type.
    if (value >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    if (value <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

// The formatters' guard: the value narrowed to float must be a number no larger than the
// float limit in magnitude and not a tiny non-zero value.
bool PassesGuard(double value)
{
    // A double such as 1e39 becomes an infinity here and fails the limit below. Zero passes, since
    // IsTooSmall excludes it.
    const float f = NarrowToFloat(value);
    if (std::isnan(f) || std::fabs(f) > kFloatLimit) return false;
    return IsTooSmall(f) == 0;
}

float Magnitude(double value) { return std::fabs(NarrowToFloat(value)); }

// A count outside 0 to 5 becomes 0, not the nearest bound: 6 gives no decimals rather than 5.
long ClampDecimals(long decimals) { return decimals < 0 || decimals > 5 ? 0 : decimals; }

// The unit signs follow the language setting at each call: simplified characters when
// GetLanguageType() is non-zero, traditional ones otherwise.
const wchar_t* YiUnit() { return GetLanguageType() ? L"亿" : L"億"; }
const wchar_t* WanUnit() { return GetLanguageType() ? L"万" : L"萬"; }

// The format must take its precision from an argument ("%.*f"), because `decimals` is passed ahead
// of the value.
CString Printf(const wchar_t* format, int decimals, double value)
{
    CString text;
    text.Format(format, decimals, value);
    return text;
}

// A whole number already truncated toward zero, printed as "%I64d" prints it; beyond the
// 64-bit range the exact integer value of the double is printed instead of an overflow.
CString WholeNumberText(double truncated)
{
    CString text;
    // 9.2e18 lies just below 2^63, about 9.223e18, so the cast cannot overflow.
    if (std::fabs(truncated) < 9.2e18) text.Format(L"%I64d", static_cast<long long>(truncated));
    else text.Format(L"%.0f", truncated);
    return text;
}

CString FixedText(double value, long decimals) { return Printf(L"%.*lf", static_cast<int>(decimals), value); }

// Any character besides 0 and the point, such as a minus, a unit or "%", makes the text non-zero:
// "0.00" is zero, "0.00%" is not.
bool IsZeroText(const CString& number)
{
    for (wchar_t ch : number.str())
        if (ch != L'0' && ch != L'.') return false;
    return true;
}

// The parts of a number fitted into character cells (the length-limited formatters).
struct FittedNumber {
    CString integerPart;
    CString fractionPart;
    CString unit;
    CString suffix;
    // The characters the finished text may have. It is one less than the caller's limit when a
    // unit is used, so the unit sign costs two places: one here and one in its own length.
    long budget = 0;
};

FittedNumber SplitForFitting(double value, long decimals, long maxLength, bool unit, bool forceYiDecimals,
                             bool addMissingMinus, bool percent)
{
    FittedNumber parts;
    parts.budget = maxLength;
    parts.suffix = percent ? L"%" : L"";
    double divisor = 1.0;
    // The thresholds are tested on the signed value, hence both directions. With `forceYiDecimals`
    // the larger unit shows two decimals whatever the caller asked for.
    if (unit && (value >= 1e8 || value <= -1e8)) {
        divisor = 1e8;
        parts.unit = YiUnit();
        if (forceYiDecimals) decimals = 2;
        parts.budget = maxLength - 1;
    } else if (unit && (value >= 100000 || value <= -100000)) {
        divisor = 10000;
        parts.unit = WanUnit();
        parts.budget = maxLength - 1;
    }
    const double quotient = value / divisor;
    // The integer part is printed with the same decimals as the fraction and then cut at the
    // point, so a rounding carry reaches it: 9.996 with two decimals gives "10" and ".00", not "9"
    // and ".00".
    CString whole = Printf(L"%0.*f", static_cast<int>(decimals), quotient);
    const int point = whole.Find(L'.');
    if (point >= 0) whole = whole.Left(point);
    if (addMissingMinus && quotient < 0 && whole.Find(L'-') < 0) whole = L"-" + whole;
    parts.integerPart = whole;
    if (decimals != 0) {
        const CString fixed = FixedText(quotient, decimals);
        const int dot = fixed.Find(L'.');
        if (dot >= 0) parts.fractionPart = fixed.Mid(dot);
    }
    return parts;
}

// Shortens the fraction to the room left beside prefix, integer part, unit and suffix.
void CutToRoom(FittedNumber& parts, int prefixLength, bool cut)
{
    // With a budget of 6, "1234" and ".567", the room is 2 and ".5" remains. Digits are cut, not
    // rounded. A room of 1 would leave a bare point, so the fraction is dropped; the integer part
    // is never shortened, even when the room is negative.
    const long room = parts.budget - parts.suffix.GetLength() - parts.unit.GetLength() - parts.integerPart.GetLength() -
                      prefixLength;
    if (room < parts.fractionPart.GetLength() && cut)
        parts.fractionPart = room > 1 ? parts.fractionPart.Left(static_cast<int>(room)) : CString();
}

// A text that is too long is left whole in `out`; only the result 0 tells the caller.
unsigned long Fits(const CString& out, long budget) { return out.GetLength() <= budget ? 1 : 0; }

}  // namespace

// ---- validity and comparison ------------------------------------------------------------

unsigned long IsTooSmall(float x) { return IsTooSmall(static_cast<double>(x)); }

unsigned long IsTooSmall(double x)
{
    const double magnitude = std::fabs(x);
    return magnitude > 0 && magnitude < kTinyLimit ? 1 : 0;
}

// Compares the signed value, so a large negative number is not too big here; PassesGuard tests the
// magnitude itself.
unsigned long IsTooBig(float x) { return x > kFloatLimit ? 1 : 0; }
unsigned long IsTooBig(double x) { return IsTooBig(NarrowToFloat(x)); }

unsigned long BeValidFloat(float x) { return IsTooBig(x) || IsTooSmall(x) ? 0 : 1; }

// Returns 1 for a price from 0 through 9999999, and 0 for anything outside that range or for NaN.
unsigned long MaybeFaultPrice(float price) { return price >= 0 && price <= 9999999.0f ? 1 : 0; }

unsigned long FloatEqual0(float x)
{
    const double d = x;
    return d > -1e-6 && d < 1e-6 ? 1 : 0;
}

// Values up to 0.0001 apart count as equal in both functions. From 1024 upwards neighbouring
// floats are further apart than that, so there the tolerance no longer has an effect.
unsigned long FloatSmallEqual(float a, float b) { return b >= a || std::fabs(a - b) <= 0.0001f ? 1 : 0; }
unsigned long FloatBigEqual(float a, float b) { return a >= b || std::fabs(a - b) <= 0.0001f ? 1 : 0; }

long CompareFloat(float a, float b, long decimals)
{
    // 10^decimals in 32-bit arithmetic (wrapping beyond 10^9, as the integer product would).
    std::uint32_t scale = 1;
    for (long i = 0; i < decimals; ++i) scale *= 10;
    const float factor = static_cast<float>(static_cast<std::int32_t>(scale));
    // Both values are rounded to the wanted decimals as integers: 10.126 and 10.12 with two
    // decimals become 1013 and 1012, and the result is 1. The result is the difference in units of
    // the last decimal, not just a sign.
    const std::int32_t scaledA = TruncateSaturated<std::int32_t>(static_cast<double>(a * factor) + 0.5);
    const std::int32_t scaledB = TruncateSaturated<std::int32_t>(static_cast<double>(b * factor) + 0.5);
    // Subtracting in 64 bits keeps two saturated values of opposite sign from overflowing.
    return static_cast<long>(static_cast<std::int64_t>(scaledA) - scaledB);
}

// ---- rounding ---------------------------------------------------------------------------

long roundf_(float x)
{
    const float f = std::floor(x);
    // Halves go up, also below zero: 2.5 gives 3, and -2.5, whose floor is -3, gives -2.
    return TruncateSaturated<long>(x - f >= 0.5f ? f + 1 : f);
}

double reversef_(double value, long decimals)
{
    const std::int32_t whole = TruncateSaturated<std::int32_t>(value);
    std::int32_t scale = TruncateSaturated<std::int32_t>(std::pow(10.0, static_cast<double>(decimals)));
    if (scale < 1) scale = 1;  // a negative count would divide by zero
    double t = (value - whole) * scale;
    // Rounds up from just above 0.4 rather than from 0.5: 1.2345 with two decimals gives t =
    // 23.45, which becomes 24, so the result is 1.24. For a negative value the remainder is never
    // above 0.4, so -1.2345 is cut to -1.23.
    if (t - std::trunc(t) > 0.4) t += 1;
    return std::trunc(t) / scale + whole;
}

double RoundPrice(double value, int decimals)
{
    if (decimals == 0) return std::floor(value + 0.5 + 0.000001);
    const double scale = decimals == 2 ? 100.0 : std::pow(10.0, decimals);
    // The small addend makes up for binary error: 1.005 * 100 comes out just below 100.5 and would
    // round down to 1.00; with the addend it gives 1.01.
    return std::floor(value * scale + 0.5 + 0.000001) / scale;
}

// ---- display texts ----------------------------------------------------------------------

CString Float2String(double value, long decimals, unsigned long unit, unsigned long zeroDash, unsigned long percent)
{
    // An empty text means the value was refused; a zero is shown as "-" or as digits.
    if (!PassesGuard(value)) return CString();
    if (value == 0.0 && zeroDash) return L"-";
    decimals = ClampDecimals(decimals);
    const float magnitude = Magnitude(value);
    CString text;
    // The size is judged on the float, so 99999999, which narrows to 100000000, already takes the
    // larger unit and prints as 1.00. The smaller unit starts at 100000 and shows two decimals, or
    // none when `decimals` is 0: 123456 gives 12.35 and the unit.
    if (unit && magnitude >= 100000000.0f) text = Printf(L"%.*f", 2, value / 1e8) + YiUnit();
    else if (unit && magnitude >= 100000.0f) text = Printf(L"%.*f", decimals ? 2 : 0, value / 10000) + WanUnit();
    else if (decimals == 0) text = WholeNumberText(std::trunc(value + 0.5));
    else text = FixedText(value, decimals);
    if (percent) text += L"%";
    return text;
}

CString Float2String_Cn(double value, long decimals, unsigned long unit, unsigned long zeroDash, unsigned long percent)
{
    if (!PassesGuard(value)) return CString();
    if (value == 0.0 && zeroDash) return L"-";
    decimals = ClampDecimals(decimals);
    const float magnitude = Magnitude(value);
    CString text;
    // Unlike Float2String, the smaller unit starts at 10000, so 12345 prints as 1.23 and the unit.
    // Without decimals the value is truncated, not rounded: 2.7 gives "2".
    if (unit && magnitude >= 100000000.0f) text = Printf(L"%.*f", 2, value / 1e8) + YiUnit();
    else if (unit && magnitude >= 10000.0f) text = Printf(L"%.*f", decimals ? 2 : 0, value / 10000) + WanUnit();
    else if (decimals == 0) text = WholeNumberText(std::trunc(value));
    else text = Printf(L"%.*f", static_cast<int>(decimals), value);
    if (percent) text += L"%";
    return text;
}

CString Float2SymbolString(double value, double reference, long decimals, unsigned long unit, unsigned long zeroDash,
                           unsigned long percent, unsigned long keepSign)
{
    if (!PassesGuard(value)) return CString();
    if (value == 0.0 && zeroDash) return L" -";
    // The sign shows the value's position against the reference, not its own sign: 5 against 10
    // gives "-5.00" with two decimals. It must be chosen before the next line drops the value's
    // minus.
    CString prefix = value > reference ? L"+" : (reference > value ? L"-" : L" ");
    if (!keepSign && value < 0) value = -value;
    decimals = ClampDecimals(decimals);
    const float magnitude = Magnitude(value);
    CString number;
    // The smaller unit shows one decimal here, whatever `decimals` says.
    if (unit && magnitude >= 100000000.0f) number = Printf(L"%.*f", 2, value / 1e8) + YiUnit();
    else if (unit && magnitude >= 100000.0f) number = Printf(L"%.*f", 1, value / 10000) + WanUnit();
    else if (decimals == 0) number = WholeNumberText(std::trunc(value));
    else number = FixedText(value, decimals);
    if (value < 0) prefix.Empty();  // the number carries its own minus
    if (percent) number += L"%";
    // Catches a value that is not zero but prints as zeros, so that it looks the same as an exact
    // zero.
    if (IsZeroText(number) && zeroDash) {
        prefix = L" ";
        number = L"-";
    }
    return prefix + number;
}

CString Float2TessmarString_F(unsigned long suffixes, double value, long decimals, unsigned long zeroDash)
{
    if (suffixes == 0) return Float2String(value, decimals, 0, zeroDash, 0);
    if (!PassesGuard(value)) return CString();
    if (value == 0.0) return zeroDash ? L"-" : L"0";
    const bool negative = value < 0;
    // The sign is set aside so that the steps see the magnitude, and is put back at the end.
    const double m = std::fabs(value);
    // A negative count would make the format meaningless and a huge one an endless text.
    const int places = static_cast<int>(decimals < 0 ? 0 : (decimals > 50 ? 50 : decimals));
    struct Step {
        double from;
        double divisor;
        const wchar_t* format;
    };
    // Ordered from large to small; the first step that fits wins, and the last one, from 0, takes
    // the rest. 1234567 with two decimals gives "1.23M". The step is chosen before rounding, so
    // 999999 without decimals gives "1000K".
    static const Step kSteps[] = {
        {1e9, 1e9, L"%.*fB"}, {1e6, 1e6, L"%.*fM"}, {1e3, 1e3, L"%.*fK"}, {0, 1, L"%.*f"}};
    CString text;
    for (const Step& step : kSteps) {
        if (m >= step.from) {
            text = Printf(step.format, places, m / step.divisor);
            break;
        }
    }
    return negative ? L"-" + text : text;
}

CString Float2TessmarString(unsigned long suffixes, double value, long decimals, unsigned long zeroDash)
{
    return Float2TessmarString_F(suffixes, value, decimals, zeroDash);
}

CString Float2TessmarString2(unsigned long suffixes, double value, long decimals, unsigned long zeroDash,
                             unsigned long /*unused*/)
{
    return Float2TessmarString_F(suffixes, value, decimals, zeroDash);
}

CString GetAmountString(const CString& digits)
{
    // Only the integer digits are grouped: a sign before them and a decimal part after them
    // stay as they are.
    const std::wstring& text = digits.str();
    const size_t first = text.find_first_of(L"0123456789");
    if (first == std::wstring::npos) return digits;
    size_t end = text.find_first_not_of(L"0123456789", first);
    if (end == std::wstring::npos) end = text.size();
    CString grouped = digits;
    // Works from the right so that an inserted comma does not shift the positions still to come:
    // "-1234567.89" becomes "-1,234,567.89". The bound keeps a comma from landing before the first
    // digit, so "123" stays as it is.
    for (size_t pos = end; pos > first + 3; pos -= 3) grouped.Insert(int(pos - 3), L',');
    return grouped;
}

unsigned long Float2StringLimitMaxLength(CString& out, double value, long decimals, long maxLength, unsigned long cut,
                                         unsigned long unit, unsigned long zeroDash, unsigned long percent)
{
    out.Empty();
    if (!PassesGuard(value)) return 0;
    if (value == 0.0 && zeroDash) {
        out = L"-";
        return Fits(out, maxLength);
    }
    // For 1234567 with two decimals, a limit of 7, unit and cut, the budget is 6 and the parts are
    // "123" and ".46". The unit leaves room for ".4", so the text is 123.4 and the unit, exactly 6
    // characters.
    FittedNumber parts = SplitForFitting(value, ClampDecimals(decimals), maxLength, unit != 0, true, true, percent != 0);
    CutToRoom(parts, 0, cut != 0);
    const CString digits = parts.integerPart + parts.fractionPart;
    // Tests the digits as they will be shown, after rounding and cutting; a dash then replaces
    // unit and percent sign as well.
    if (_wtof(digits) == 0.0 && zeroDash) out = L"-";
    else out = digits + parts.unit + parts.suffix;
    return Fits(out, parts.budget);
}

unsigned long Float2SymbolStringLimitMaxLength(CString& out, double value, double reference, long decimals,
                                               long maxLength, unsigned long cut, unsigned long unit,
                                               unsigned long zeroDash, unsigned long percent, unsigned long keepSign)
{
    // Compares at the wanted decimals, so 10.001 against 10 with two decimals gets a blank sign,
    // where Float2SymbolString would give "+". The caller's unclamped count is used here.
    const long order = CompareFloat(NarrowToFloat(value), NarrowToFloat(reference), decimals);
    CString prefix = order > 0 ? L"+" : (order < 0 ? L"-" : L" ");
    out.Empty();
    if (!PassesGuard(value)) return 0;
    if (value == 0.0 && zeroDash) {
        out = L" -";
        return Fits(out, maxLength);
    }
    if (!keepSign && value < 0) value = -value;
    FittedNumber parts =
        SplitForFitting(value, ClampDecimals(decimals), maxLength, unit != 0, false, false, percent != 0);
    // Must come before CutToRoom, which subtracts the prefix length: a removed sign leaves one
    // more place for the fraction.
    if (parts.integerPart.Find(L'-') >= 0) prefix.Empty();  // never "--5": the number carries its minus
    CutToRoom(parts, prefix.GetLength(), cut != 0);
    const CString digits = parts.integerPart + parts.fractionPart;
    if (NarrowToFloat(_wtof(digits)) == 0.0f && zeroDash) out = L" -";
    else out = prefix + digits + parts.unit + parts.suffix;
    return Fits(out, parts.budget);
}

// ---- small utilities --------------------------------------------------------------------

void AddFlag(ULONG& word, ULONG bits) { word |= bits; }
void RemoveFlag(ULONG& word, ULONG bits) { word &= ~bits; }
// One common bit is enough: a word of 4 tested against 6 gives 1.
unsigned long CheckFlag(ULONG word, ULONG bits) { return (word & bits) != 0 ? 1 : 0; }
void ClearFlag(ULONG& word) { word = 0; }

void RectValidate(RECT& rect)
{
    // Swaps the edges where they are reversed, so that top <= bottom and left <= right; an empty
    // rectangle is left alone.
    if (rect.bottom < rect.top) std::swap(rect.top, rect.bottom);
    if (rect.right < rect.left) std::swap(rect.left, rect.right);
}

void* memcpyex(void* destination, const void* source, unsigned int count)
{
    if (!destination || !source || count == 0) return destination;
    auto* to = static_cast<unsigned char*>(destination);
    const auto* from = static_cast<const unsigned char*>(source);
    // When the destination starts inside the source, the copy runs from the back. Moving four
    // bytes up by two from the front would overwrite bytes 2 and 3 before they were read.
    if (to > from && to < from + count) {
        for (unsigned int i = count; i-- > 0;) to[i] = from[i];
    } else {
        for (unsigned int i = 0; i < count; ++i) to[i] = from[i];
    }
    return destination;
}
