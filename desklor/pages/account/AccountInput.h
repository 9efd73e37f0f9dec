#pragma once
// Reading what a person typed into the account dialogs: checked amounts and enciphered
// passwords. Each reader shows its own message (caption "提示") and gives nothing back when
// the input cannot be used, so the dialog stays open with what was typed.
#include <optional>

#include "pages/StoredText.h"
#include "uidialog.h"

// An amount field of an account dialog: its control, its name in messages and the message
// of a wrong entry (kWrongAmountText or kWrongFeeRateText).
struct T_AmountField {
    int id;
    const wchar_t* name;
    const wchar_t* wrongText;
};

// The message of a wrong entry in `field`, naming the field: "优先资金：请填写正确的金额。".
CString WrongAmountMessage(const T_AmountField& field);

// The checked amount in `field` (see CheckedAmount); on a wrong one shows the field's message
// with `boxType` and gives nothing. `stored` is the server's figure the dialog itself put
// into the field: while the person leaves it as it was, the stored figure goes back exactly
// and unchecked, since a stored figure the check would refuse (a negative one) is the server's own.
std::optional<CString> ReadAmountField(CDialog& dlg, const T_AmountField& field, UINT boxType,
                                       const T_StoredText& stored = {});

// The password typed in control `id`, enciphered for the server; empty stays empty. When it
// cannot be enciphered, tells the person so and gives nothing: a plain password never leaves.
std::optional<CString> ReadEncipheredPassword(CDialog& dlg, int id);

// The message of a fee rate that is not a plain decimal number.
extern const wchar_t kWrongFeeRateText[];
