/*
 * Turns the text of a dialog control into the value a request carries, or shows a message and
 * returns nothing. Callers must keep the two empty-looking results apart: nothing means stop,
 * while an empty string is a usable answer for a password left blank.
 */
#include "AccountInput.h"

#include "FundsText.h"
#include "codepage.h"
#include "shell/PasswordCipher.h"

const wchar_t kWrongFeeRateText[] = L"请填写正确的费率。";

CString WrongAmountMessage(const T_AmountField& field)
{
    return CString(field.name) + L"：" + field.wrongText;
}

std::optional<CString> ReadAmountField(CDialog& dlg, const T_AmountField& field, UINT boxType,
                                       const T_StoredText& stored)
{
    CString typed;
    dlg.GetDlgItemText(field.id, typed);
    // An empty shown text means that no stored figure was given, so a blank field still goes
    // through CheckedAmount.
    if (!stored.shown.IsEmpty() && typed == stored.shown)
        return stored.stored;
    std::optional<CString> amount = CheckedAmount(typed);
    if (!amount)
        dlg.MessageBox(WrongAmountMessage(field), L"提示", boxType);
    return amount;
}

std::optional<CString> ReadEncipheredPassword(CDialog& dlg, int id)
{
    CString typed;
    dlg.GetDlgItemText(id, typed);
    if (typed.IsEmpty())
        return CString();
    // The cipher is fed GBK bytes, so the wide text is converted before it and the result is
    // widened again after it.
    const std::optional<std::string> cipher = EncryptText(codepage::WideToGbk(typed.str()).c_str());
    if (!cipher) {
        dlg.MessageBox(PasswordCipherFailureText(), L"提示", MB_OK | MB_ICONINFORMATION);
        return std::nullopt;
    }
    return CString(codepage::GbkToWide(*cipher).c_str());
}
