/*
 * Builds and fills the grid of funds by currency. PrepareFundsGrid has to run first, because
 * FillFundsGridCurrencies writes into rows and columns that must already exist. Both rely on the
 * same row numbers: figure n of kCurrencyFigures takes rows 2n and 2n+1, so priorityFunds (n = 3)
 * stands in rows 6 and 7, beside the label of row 6.
 */
#include "SubAccountFundsGrid.h"

#include "pages/account/FundsText.h"
#include "api/JsonRead.h"
#include "uicontrols.h"

namespace {

struct T_RowLabel {
    int row;
    const wchar_t* label;
};
const T_RowLabel kRowLabels[] = {
    {0, L"当前权益"}, {2, L"可用资金"}, {4, L"劣后资金"}, {6, L"优先资金"},
    {8, L"期初投入"}, {10, L"可入金"}, {12, L"历史最高权益"}, {13, L"当日最高权益"},
};

// The figures of one currency, in the order of their row pairs 0/1, 2/3, ...
const char* const kCurrencyFigures[] = {"currentEquity", "allocatableFunds", "inferiorFunds", "priorityFunds",
                                        "initialInvestment"};

}  // namespace

void PrepareFundsGrid(CListCtrl& list, int rowCount)
{
    list.DeleteAllItems();
    // Deleting column 0 moves the others down, so this repeats until none is left.
    while (list.GetColumnCount() > 0)
        list.DeleteColumn(0);
    list.InsertColumn(0, L"", LVCFMT_LEFT, 90);
    for (size_t n = 0; n < kCurrencies.size(); ++n)
        list.InsertColumn(int(n + 1), kCurrencies[n].name, LVCFMT_LEFT, 100);
    for (int row = 0; row < rowCount; ++row)
        list.InsertItem(row, L"");
    for (const T_RowLabel& label : kRowLabels)
        if (label.row < rowCount)
            list.SetItemText(label.row, 0, label.label);
}

void FillFundsGridCurrencies(CListCtrl& list, const Json::Value& funds)
{
    for (const Json::Value& element : jsonread::Elements(jsonread::Member(funds, "list"))) {
        // The 1 added skips the label column: index 0 goes to column 1, and an index of -1 becomes
        // 0 and is passed over.
        const int column = CurrencyIndex(jsonread::TextOr(element, "currency")) + 1;
        if (column <= 0)
            continue;
        int row = 0;
        for (const char* key : kCurrencyFigures) {
            const double amount = jsonread::DoubleOr(element, key);
            list.SetItemText(row++, column, AmountText(amount));
            list.SetItemText(row++, column, ShortAmountText(amount, E_SmallAmount::Empty));
        }
    }
}
