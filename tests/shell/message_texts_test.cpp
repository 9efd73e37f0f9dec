// The console's own messages are Chinese sentences with Chinese punctuation: a comma, colon,
// full stop or mark after a Chinese character is the full-width one ("取回，请稍后再试。").
#include <gtest/gtest.h>

#include <string>

#include "pages/PageBase.h"
#include "shell/TemplateCsv.h"

namespace {

bool IsChinese(wchar_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

// The half-width marks that follow a Chinese character (or follow it after one space), each
// with the text before it, empty when there is none.
std::string HalfWidthMarksInChinese(const std::wstring& text)
{
    std::string found;
    for (size_t i = 1; i < text.size(); ++i) {
        if (std::wstring(L",.:;!?").find(text[i]) == std::wstring::npos)
            continue;
        const size_t before = text[i - 1] == L' ' && i >= 2 ? i - 2 : i - 1;
        if (IsChinese(text[before]))
            found += "'" + std::string(1, char(text[i])) + "' at " + std::to_string(i) + "; ";
    }
    return found;
}

TEST(ConsoleMessages, UseChinesePunctuation)
{
    const struct {
        const char* where;
        const wchar_t* text;
    } texts[] = {
        {"a page's template rows not yet fetched", CDlgCurPageNumber::RowsNotLoadedText()},
        {"fee template export failed", TemplateCsvTextsOf(E_TemplateKind::Fee).exportFailed},
        {"margin template export failed", TemplateCsvTextsOf(E_TemplateKind::Margin).exportFailed},
    };
    for (const auto& t : texts)
        EXPECT_EQ("", HalfWidthMarksInChinese(t.text)) << t.where;
}

}  // namespace
