#pragma once
// Text conversions between wide text (wchar_t), GBK (code page 936, the fixed ANSI code
// page), UTF-8 (65001) and Big5 (950), and the small text helpers around them.
//
// Conversions never fail on one bad character: invalid UTF-8 becomes U+FFFD, a character
// GBK cannot hold becomes "?". Every function is reentrant; _W2A's buffer is per thread.
#include <deque>
#include <string>

#include "cstring.h"

// A code-page identifier, passed unchanged to the converters.
enum E_MultiCharCoding {
    E_CODING_ANSI = 0,
    E_CODING_GBK = 936,
    E_CODING_BIG5 = 950,
    E_CODING_UTF8 = 65001,
};

// ---- core conversions: true on success; the output is replaced only on success --------
bool Unicode2MultiChar(int codePage, const wchar_t* text, std::string& out);
bool MultiChar2Unicode(int codePage, const char* text, std::wstring& out);
bool Gbk32ToUnicode(const char* text, std::wstring& out);
// Always replaces `out`: with the empty text on any failure (a null input included).
bool Gbk32ToUnicode(const char* text, CString& out);
bool UnicodeToGbk32(const wchar_t* text, std::string& out);
bool Utf8ToUnicode(const char* text, std::wstring& out);
bool Utf8ToUnicode(const char* text, CString& out);
bool UnicodeToUtf8(const wchar_t* text, std::string& out);
bool Gbk32ToUtf8(const char* text, std::string& out);
bool Utf8ToGbk32(const char* text, std::string& out);

// ---- value-returning forms: the empty text for a null input or a failure ---------------
std::wstring _Utf8ToUnicode(const char* text);
std::string _UnicodeToUtf8(const wchar_t* text);
std::string _Unicode2MultiChar(const wchar_t* text, int codePage);
std::wstring _MultiChar2Unicode(const char* text, int codePage);
// Big5 when `traditional` is non-zero, else GBK.
std::string UnicodeToChinesA(const wchar_t* text, int traditional);

// ---- raw and buffer-returning forms -------------------------------------------------
// One converter call with exactly these arguments (see codepage.h for the counting rules).
int Unicode2MultiCharCoding(E_MultiCharCoding coding, const wchar_t* src, int srcLen, char* dst, int dstLen);
int MultiCharCoding2Unicode(E_MultiCharCoding coding, const char* src, int srcLen, wchar_t* dst, int dstLen);
// New zero-terminated arrays; the caller frees them with delete[]. Null input gives null.
char* UTF8_TO_ANSI(const char* text);
char* ANSI_TO_UTF8(const char* text);
// Converts into a 2048-byte buffer owned by the calling thread and returns it; the next
// call on the same thread overwrites it. A longer result is cut at the last whole
// character that fits in 2047 bytes, so the text is always terminated.
char* _W2A(CString text, long codePage);
// The calling thread's _W2A buffer, for the few functions that convert into it directly.
constexpr int kW2ABufferSize = 2048;
char* GetW2ABuffer();
// UTF-8 (not the ANSI code page) to wide text; null gives the empty text.
CString _A2W(const char* text);

// ---- string utilities ---------------------------------------------------------------
// Appends the pieces of `text` between separator characters to `out` (not cleared first).
void DivideStr(CString text, CStringArray& out, const CString& separators);
// Clears `out`, then the pieces between separators; an empty text gives no pieces.
void SplitString(const CString& text, wchar_t separator, CStringArray& out);
// Clears `out`, then the pieces between separators; an empty text gives one empty piece.
void split_string(std::deque<std::string>& out, const char* text, int separator);
void split_string(std::deque<std::wstring>& out, const wchar_t* text, int separator);

std::wstring trim_left(const std::wstring& text, const std::wstring& chars);
std::wstring trim_right(const std::wstring& text, const std::wstring& chars);
std::wstring trim(const std::wstring& text, const std::wstring& chars);
// Deletes one character wherever `chars` occurs as a whole (all of it when it is one
// character). An empty pattern leaves the text unchanged.
std::wstring trim_all(const std::wstring& text, const std::wstring& chars);
// Replaces every occurrence left to right, never searching replaced text again.
// An empty `from` leaves the text unchanged.
void string_replace(std::wstring& text, const std::wstring& from, const std::wstring& to);

// The body of a JSON string: quotation mark, reverse solidus, solidus and the control
// characters escaped (\b \t \n \f \r, the others as \u00XX).
CString ToJsonString(const CString& text);
CString ToXmlString(const CString& text);
CString XmlStringToString(const CString& text);
// To Simplified Chinese when the language flag is set, to Traditional Chinese when clear.
CString ConvertText(const CString& text);

bool IsAllNumbers(CString text);
bool IsCombineByNum(std::string text);
// What follows the last "/" or "\\".
std::wstring GetPathOrURLShortName(std::wstring path);

// The process-wide language flag (false at load; true selects the simplified forms).
void SetLanguageType(bool simplified);
bool GetLanguageType();
int IsTraditionalSys();
int IsSimpleSys();
int IsNotSimpleSys();
