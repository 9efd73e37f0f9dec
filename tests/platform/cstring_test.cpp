#include <gtest/gtest.h>

#include <clocale>

#include "cstring.h"

TEST(CStringFormat, WideStringsAndCLocaleNumbers) {
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    CString name(L"张三");
    CString s;
    s.Format(L"%s|%d|%.2f|%-4s|%S", name, 42, 3.5, L"ab", "x");
    EXPECT_EQ(s, CString(L"张三|42|3.50|ab  |x"));
    s.Format(L"%ld %02X %16s", 7, 255, L"宽");
    EXPECT_EQ(s, CString(L"7 FF                宽"));
    std::setlocale(LC_ALL, "C");
}

TEST(CStringBasics, EditingMembers) {
    CString s(L"  a,b,c  ");
    s.Trim();
    EXPECT_EQ(s, CString(L"a,b,c"));
    EXPECT_EQ(s.Find(L','), 1);
    EXPECT_EQ(s.Replace(L",", L";;"), 2);
    EXPECT_EQ(s, CString(L"a;;b;;c"));
    EXPECT_EQ(s.Mid(1, 2), CString(L";;"));
    EXPECT_EQ(s.Left(100), s);
    EXPECT_EQ(CString("\xd6\xd0"), CString(L"中"));
}
