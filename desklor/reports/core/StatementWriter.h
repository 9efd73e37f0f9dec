#pragma once
// The wide-text builder behind both statement layouts: one per call, so layouts on two
// threads share nothing. Numbers go through std::to_chars, so no process locale can put a
// decimal comma into a statement.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class StatementWriter {
public:
    explicit StatementWriter(size_t expectedLength = 0) { m_text.reserve(expectedLength); }

    void Append(std::wstring_view text) { m_text.append(text); }
    void Append(wchar_t ch) { m_text.push_back(ch); }

    // text right-aligned in `width` characters; a longer text is written whole.
    void AppendPadded(std::wstring_view text, int width);
    // GBK text converted to wide text, optionally right-aligned.
    void AppendGbk(const std::string& gbk, int width = 0);
    // value as printf's "%.<precision>f" and "%d" would write it, right-aligned in width.
    void AppendFixed(double value, int precision, int width = 0);
    void AppendInt(int value, int width = 0);

    // A CSV value: written as it stands unless it holds a comma, a quotation mark or a line
    // break, which would shift the columns; such a value is quoted, its quotation marks
    // doubled, as spreadsheets read it.
    void AppendCsvValue(std::wstring_view value);
    void AppendCsvGbk(const std::string& gbk);

    // A rule: `length` box-drawing lines, then a line end.
    void AppendRule(int length);
    // The closing line of every list: "共   <count>条".
    void AppendCountLine(size_t count);

    // One list of the statement: its title and rule, the column header (with a rule under
    // it when `ruleUnderHeader`), one line per row, the count line and the closing rule.
    template <typename Row, typename LineWriter>
    void AppendSection(std::wstring_view title, int ruleLength, std::wstring_view header, bool ruleUnderHeader,
                       const std::vector<Row>& rows, LineWriter writeLine) {
        Append(title);
        AppendRule(ruleLength);
        Append(header);
        if (ruleUnderHeader) AppendRule(ruleLength);
        for (const Row& row : rows) writeLine(*this, row);
        AppendCountLine(rows.size());
        AppendRule(ruleLength);
    }

    std::wstring Take() { return std::move(m_text); }

private:
    void AppendAscii(const char* text, size_t length, int width);

    std::wstring m_text;
    std::wstring m_converted;  // reused for GBK conversions of this writer only
};
