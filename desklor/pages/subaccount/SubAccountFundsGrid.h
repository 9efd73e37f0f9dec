#pragma once
// The per-currency funds grid of a sub-account, shared by the funds dialog and the
// cash-change result dialog: an empty-headed label column, then one column per currency
// (base currency first); each figure takes a row pair, "%.2f" above its short form.
#include <json/value.h>

class CListCtrl;

// Deletes every row and column, inserts the eight columns and `rowCount` empty rows with the
// labels of the rows that exist.
void PrepareFundsGrid(CListCtrl& list, int rowCount);

// Fills the rows 0 to 9 of each currency named by an element of funds "list". An element
// naming none of the seven currencies is left out.
void FillFundsGridCurrencies(CListCtrl& list, const Json::Value& funds);
