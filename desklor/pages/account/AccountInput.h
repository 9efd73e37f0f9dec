#pragma once
// Reading what a person typed into the account dialogs: checked amounts and enciphered
// passwords. Each reader shows its own message (caption "提示") and gives nothing back when
// the input cannot be used, so the dialog stays open with what was typed.
#include <optional>

#include "uidialog.h"

// The checked amount in control `id` (see CheckedAmount); on a wrong one shows `message`
// with `boxType` and gives nothing.
std::optional<CString> ReadAmountField(CDialog& dlg, int id, const wchar_t* message, UINT boxType);

// The password typed in control `id`, enciphered for the server; empty stays empty. When it
// cannot be enciphered, tells the person so and gives nothing: a plain password never leaves.
std::optional<CString> ReadEncipheredPassword(CDialog& dlg, int id);

// The message of a fee rate that is not a plain decimal number.
extern const wchar_t kWrongFeeRateText[];
