#pragma once
// What a list or a combo box shows, as text a test can compare: the rows of a list, the
// entries of a combo box, the row its first cell names.
#include <set>
#include <string>
#include <vector>

#include "ui.h"

using Rows = std::vector<std::wstring>;

// What a checked line of a check list box ends in, among its rows.
constexpr const wchar_t* kCheckedMark = L"|checked";

// Every row of `list`, its cells joined by "|".
inline Rows RowsOf(const CListCtrl& list)
{
    Rows rows;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        std::wstring text;
        for (int column = 0; column < list.GetColumnCount(); ++column)
            text += std::wstring(list.GetItemText(row, column).GetString()) + L"|";
        rows.push_back(text);
    }
    return rows;
}

// Every line of `list`.
inline Rows RowsOf(const CListBox& list)
{
    Rows rows;
    for (int row = 0; row < list.GetCount(); ++row) {
        CString text;
        list.GetText(row, text);
        rows.push_back(text.GetString());
    }
    return rows;
}

// Every line of `list`, a checked one followed by kCheckedMark: a check is part of what it shows.
inline Rows RowsOf(const CCheckListBox& list)
{
    Rows rows = RowsOf(static_cast<const CListBox&>(list));
    for (int row = 0; row < int(rows.size()); ++row)
        if (list.GetCheck(row) == BST_CHECKED)
            rows[size_t(row)] += kCheckedMark;
    return rows;
}

// Every entry of `combo`.
inline std::vector<CString> Entries(const CComboBox& combo)
{
    std::vector<CString> entries;
    for (int n = 0; n < combo.GetCount(); ++n) {
        CString text;
        combo.GetLBText(n, text);
        entries.push_back(text);
    }
    return entries;
}

// The row of `list` whose first cell is `text`; -1 when none is.
inline int RowOf(const CListCtrl& list, const wchar_t* text)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItemText(row, 0) == text)
            return row;
    return -1;
}

// The rows of `rows` that `kept` does not hold.
inline std::set<std::wstring> Without(const Rows& rows, const Rows& kept)
{
    std::set<std::wstring> left(rows.begin(), rows.end());
    for (const std::wstring& row : kept)
        left.erase(row);
    return left;
}

// Whether `row`, of a check list box (RowsOf), is checked.
inline bool IsChecked(const std::wstring& row)
{
    const std::wstring mark = kCheckedMark;
    return row.size() >= mark.size() && row.compare(row.size() - mark.size(), mark.size(), mark) == 0;
}

// Whether `text` begins with `prefix`.
inline bool Begins(const std::wstring& text, const std::wstring& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}
