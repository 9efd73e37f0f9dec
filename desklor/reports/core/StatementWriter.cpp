/*
 * Builds the statement by appending to one wide string. Numbers are formatted into a stack buffer
 * and widened by AppendAscii; GBK text takes that same path when it is plain ASCII and is
 * otherwise converted through m_converted. Padding counts characters, not display columns, so
 * callers adjust the width for double-width text.
 */
#include "reports/core/StatementWriter.h"

#include <charconv>

#include "codepage.h"

namespace {

// Longest "%.6f" of a double: 309 integer digits, sign, point and six decimals.
constexpr size_t kNumberBufferSize = 400;

bool IsAscii(const std::string& text) {
    for (unsigned char ch : text) {
        if (ch >= 0x80) return false;
    }
    return true;
}

}  // namespace

void StatementWriter::AppendPadded(std::wstring_view text, int width) {
    // The test for a positive width must come first, because a negative one cast to size_t would
    // become huge. "12.50" in a width of 16 gets 11 spaces.
    if (width > 0 && text.size() < static_cast<size_t>(width)) m_text.append(width - text.size(), L' ');
    m_text.append(text);
}

void StatementWriter::AppendAscii(const char* text, size_t length, int width) {
    if (width > 0 && length < static_cast<size_t>(width)) m_text.append(width - length, L' ');
    m_text.append(text, text + length);
}

void StatementWriter::AppendGbk(const std::string& gbk, int width) {
    // Most fields (dates, codes, serial numbers) are plain ASCII and need no table lookup.
    if (IsAscii(gbk)) {
        AppendAscii(gbk.data(), gbk.size(), width);
        return;
    }
    codepage::ToWide(936, gbk.data(), gbk.size(), m_converted);
    AppendPadded(m_converted, width);
}

void StatementWriter::AppendCsvValue(std::wstring_view value) {
    if (value.find_first_of(L",\"\r\n") == std::wstring_view::npos) {
        m_text.append(value);
        return;
    }
    // The value a,"b" becomes "a,""b""" in the output.
    m_text.push_back(L'"');
    for (wchar_t ch : value) {
        if (ch == L'"') m_text.push_back(L'"');
        m_text.push_back(ch);
    }
    m_text.push_back(L'"');
}

void StatementWriter::AppendCsvGbk(const std::string& gbk) {
    if (IsAscii(gbk) && gbk.find_first_of(",\"\r\n") == std::string::npos) {
        m_text.append(gbk.begin(), gbk.end());
        return;
    }
    codepage::ToWide(936, gbk.data(), gbk.size(), m_converted);
    AppendCsvValue(m_converted);
}

void StatementWriter::AppendFixed(double value, int precision, int width) {
    char buffer[kNumberBufferSize];
    // to_chars writes no terminating null, so the length comes from the returned pointer. If the
    // number does not fit the buffer, the cell is left blank at its width.
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    AppendAscii(buffer, written.ec == std::errc() ? written.ptr - buffer : 0, width);
}

void StatementWriter::AppendInt(int value, int width) {
    char buffer[16];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    AppendAscii(buffer, written.ptr - buffer, width);
}

void StatementWriter::AppendRule(int length) {
    m_text.append(length, L'─');
    m_text.push_back(L'\n');
}

void StatementWriter::AppendCountLine(size_t count) {
    m_text.append(L"共   ");
    char buffer[24];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, count);
    m_text.append(buffer, written.ptr);
    m_text.append(L"条\n");
}
