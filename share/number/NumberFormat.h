#pragma once
// Number and price formatting for trading screens: validity tests for floating-point values,
// tolerant comparisons, rounding, display texts with the units 万/亿 (simplified) or 萬/億
// (traditional, chosen by share's language flag at each call), K/M/B texts, signed texts
// against a reference, texts fitted into a number of character cells and thousands
// separators. Beside them: bit-flag words, rectangle normalisation and an overlap-safe copy.
//
// Every text is printed in the C locale, whatever the process locale. Values a float cannot
// hold (beyond ±1.7014117e38, NaN) and non-zero magnitudes below 1e-10 give an empty text.
#include "cstring.h"
#include "w32types.h"

// The largest magnitude a formatter accepts: the float with the bit pattern 0x7EFFFFFF.
constexpr float kFloatLimit = 1.7014117e38f;
constexpr double kTinyLimit = 1e-10;

// ---- validity and comparison (1 for true, 0 for false) --------------------------------
unsigned long IsTooSmall(float x);   // 0 < |x| < 1e-10
unsigned long IsTooSmall(double x);
unsigned long IsTooBig(float x);     // x > 1.7014117e38
unsigned long IsTooBig(double x);    // narrowed to float first
unsigned long BeValidFloat(float x); // neither too big nor too small
unsigned long MaybeFaultPrice(float price);  // 0 <= price <= 9999999
unsigned long FloatEqual0(float x);           // |x| < 1e-6
unsigned long FloatSmallEqual(float a, float b);  // a <= b within 0.0001
unsigned long FloatBigEqual(float a, float b);    // a >= b within 0.0001
// The sign of a - b at `decimals` decimals (positive, 0 or negative). Works in 32-bit
// integers: decimals above 9 or scaled values beyond that range saturate.
long CompareFloat(float a, float b, long decimals);

// ---- rounding -------------------------------------------------------------------------
long roundf_(float x);                       // half up
double reversef_(double value, long decimals);  // fraction rounded up from 0.4
double RoundPrice(double value, int decimals);  // half up with a 1e-6 nudge

// ---- display texts (flags: non-zero means on) ------------------------------------------
// unit: 万 from 100000, 亿 from 1e8; zeroDash: an exact 0 prints "-"; percent: "%" appended.
CString Float2String(double value, long decimals, unsigned long unit, unsigned long zeroDash, unsigned long percent);
// As Float2String, but 万 from 10000 and whole numbers truncated instead of rounded.
CString Float2String_Cn(double value, long decimals, unsigned long unit, unsigned long zeroDash, unsigned long percent);
// "+", "-" or " " by comparison with `reference`, then the magnitude (or the signed value
// with keepSign); a text that prints as zero becomes " -" with zeroDash.
CString Float2SymbolString(double value, double reference, long decimals, unsigned long unit, unsigned long zeroDash,
                           unsigned long percent, unsigned long keepSign);
// K (1e3), M (1e6) and B (1e9) texts; with `suffixes` 0 it is Float2String without units.
CString Float2TessmarString_F(unsigned long suffixes, double value, long decimals, unsigned long zeroDash);
CString Float2TessmarString(unsigned long suffixes, double value, long decimals, unsigned long zeroDash);
CString Float2TessmarString2(unsigned long suffixes, double value, long decimals, unsigned long zeroDash,
                             unsigned long unused);
// "," before every third character from the end; the text is taken as digits throughout.
CString GetAmountString(const CString& digits);
// Fits the number into `maxLength` character cells (a unit character takes two); with `cut`
// the fraction is shortened (truncated) or dropped to fit. 1 when the text fits, else 0;
// `out` stays empty for a value the formatters refuse.
unsigned long Float2StringLimitMaxLength(CString& out, double value, long decimals, long maxLength, unsigned long cut,
                                         unsigned long unit, unsigned long zeroDash, unsigned long percent);
unsigned long Float2SymbolStringLimitMaxLength(CString& out, double value, double reference, long decimals,
                                               long maxLength, unsigned long cut, unsigned long unit,
                                               unsigned long zeroDash, unsigned long percent,
                                               unsigned long keepSign);

// ---- small utilities -------------------------------------------------------------------
// Flag words are 32-bit, as on Windows.
void AddFlag(ULONG& word, ULONG bits);
void RemoveFlag(ULONG& word, ULONG bits);
unsigned long CheckFlag(ULONG word, ULONG bits);
void ClearFlag(ULONG& word);
// Swaps top/bottom and left/right where they are reversed (a CRect passes as its RECT).
void RectValidate(RECT& rect);
// Byte copy that is correct for overlapping ranges; returns destination.
void* memcpyex(void* destination, const void* source, unsigned int count);
