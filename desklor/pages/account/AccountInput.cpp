#include "AccountInput.h"

#include "FundsText.h"
#include "codepage.h"
#include "shell/PasswordCipher.h"

const wchar_t kWrongFeeRateText[] = L"请填写正确的费率。";

std::optional<CString> ReadAmountField(CDialog& dlg, int id, const wchar_t* message, UINT boxType)
{
    CString typed;
    dlg.GetDlgItemText(id, typed);
    std::optional<CString> amount = CheckedAmount(typed);
    if (!amount)
        dlg.MessageBox(message, L"提示", boxType);
    return amount;
}

std::optional<CString> ReadEncipheredPassword(CDialog& dlg, int id)
{
    CString typed;
    dlg.GetDlgItemText(id, typed);
    if (typed.IsEmpty())
        return CString();
    const std::optional<std::string> cipher = EncryptText(codepage::WideToGbk(typed.str()).c_str());
    if (!cipher) {
        dlg.MessageBox(PasswordCipherFailureText(), L"提示", MB_OK | MB_ICONINFORMATION);
        return std::nullopt;
    }
    return CString(codepage::GbkToWide(*cipher).c_str());
}
