#pragma once
// What the funds dialogs of master accounts and sub-accounts share: the currencies, the
// short display of amounts in 万 and 亿, and the check of an amount a person typed.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cstring.h"

class CComboBox;

struct T_Currency {
    const wchar_t* code;  // sent to the server and named by its answers
    const wchar_t* name;  // shown in headers and combo boxes
};

// Index 0 is the base currency, then USD, HKD, EUR, JPY, GBP, CNH.
extern const std::array<T_Currency, 7> kCurrencies;

// The index of a currency code in kCurrencies; -1 for a code that is none of the seven.
int CurrencyIndex(const std::string& code);

// Fills a combo box with the six currencies a change of funds may name (no base currency),
// keeps their codes in `codes` in combo order and selects the first.
void FillChangeCurrencyCombo(CComboBox& combo, std::vector<CString>& codes);
// The code of the combo's selection; the first when nothing is selected.
CString SelectedCurrencyCode(const CComboBox& combo, const std::vector<CString>& codes);

// An amount with "%.2f".
CString AmountText(double amount);
// The short form of an amount: in 万 from 10000 on (and for every value at or below -10000),
// in 亿 from 100000000 on, cut (never rounded) to two decimals. Amounts between -10000 and
// 10000 show as themselves cut to two decimals in the master-account dialog and as nothing
// in the sub-account dialogs.
enum class E_SmallAmount { CutToCents, Empty };
CString ShortAmountText(double amount, E_SmallAmount small);

// An amount as typed, checked: blanks around it are dropped; it must then be digits with at
// most one decimal point and at most six decimals (no sign, no exponent, no separators).
// Empty stays empty. Nothing comes back for anything else.
std::optional<CString> CheckedAmount(const CString& typed);
// A checked, non-empty amount with exactly six decimals, digit for digit ("200000.01" gives
// "200000.010000"); empty gives "0.000000".
CString SixDecimals(const CString& checkedAmount);
// Whether a checked amount is 0 (empty, "0", "0.00", ...).
bool IsZeroAmount(const CString& checkedAmount);

// The labels of the three amounts of a change (allocatable, priority, initial investment)
// for a deposit and for a withdrawal.
extern const wchar_t* const kDepositAmountLabels[3];
extern const wchar_t* const kWithdrawAmountLabels[3];

// The message of an amount that is missing or not a plain decimal number.
extern const wchar_t kWrongAmountText[];
