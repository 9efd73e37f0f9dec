/*
 * Supports the funds dialogs with the currency table and the conversion of amounts between typed
 * text, server text and short display. Typed text goes through CheckedAmount first; SixDecimals
 * and IsZeroAmount rely on its result and do no checking of their own. They work on the characters
 * and never convert to double, so a typed amount keeps every digit. ShortAmountText and AmountText
 * go the other way, from a double to text for display.
 */
#include "FundsText.h"

#include <cmath>

#include "uicontrols.h"

const std::array<T_Currency, 7> kCurrencies = {{
    {L"BASE", L"基币"},
    {L"USD", L"USD-美元"},
    {L"HKD", L"HKD-港元"},
    {L"EUR", L"EUR-欧元"},
    {L"JPY", L"JPY-日元"},
    {L"GBP", L"GBP-英镑"},
    {L"CNH", L"CNH-人民币"},
}};

const wchar_t* const kDepositAmountLabels[3] = {L"可用资金增加：", L"优先资金增加：\r（可不填）", L"期初投入增加：\r（可不填）"};
const wchar_t* const kWithdrawAmountLabels[3] = {L"可用资金减少：", L"优先资金减少：\r（可不填）", L"期初投入减少：\r（可不填）"};

const wchar_t kWrongAmountText[] = L"请填写正确的金额。";

int CurrencyIndex(const std::string& code)
{
    for (size_t n = 0; n < kCurrencies.size(); ++n)
        if (std::wstring(code.begin(), code.end()) == kCurrencies[n].code)
            return int(n);
    return -1;
}

void FillChangeCurrencyCombo(CComboBox& combo, std::vector<CString>& codes)
{
    combo.ResetContent();
    codes.clear();
    // Starts at 1 to leave out the base currency. Combo position n - 1 and the same position in
    // codes must stay in step, because SelectedCurrencyCode uses the selection as an index into
    // codes.
    for (size_t n = 1; n < kCurrencies.size(); ++n) {
        combo.InsertString(int(n - 1), kCurrencies[n].name);
        codes.emplace_back(kCurrencies[n].code);
    }
    combo.SetCurSel(0);
}

CString SelectedCurrencyCode(const CComboBox& combo, const std::vector<CString>& codes)
{
    const int selected = combo.GetCurSel();
    if (selected >= 0 && size_t(selected) < codes.size())
        return codes[size_t(selected)];
    return codes.empty() ? CString() : codes.front();
}

CString AmountText(double amount)
{
    CString text;
    text.Format(L"%.2f", amount);
    return text;
}

namespace {

// A value printed with "%f" and cut after the second decimal. The value was truncated to
// whole hundredths already, so the cut never changes what "%f" rounded.
CString CutAfterCents(double hundredths)
{
    CString text;
    text.Format(L"%f", hundredths / 100);
    const int point = text.Find(L'.');
    return point < 0 ? text : text.Left(point + 3);
}

}  // namespace

CString ShortAmountText(double amount, E_SmallAmount small)
{
    if (!std::isfinite(amount))
        return CString();
    if (amount > -10000 && amount < 10000)
        return small == E_SmallAmount::Empty ? CString() : CutAfterCents(std::trunc(amount * 100));
    // Only positive amounts get past this test, so 亿 is never used for negative ones: -250000000
    // shows as "-25000.00万". Dividing by 100 gives hundredths of a 万: 123456.78 becomes 1234, then
    // "12.34万".
    if (amount < 100000000)
        return CutAfterCents(std::trunc(amount / 100)) + L"万";
    return CutAfterCents(std::trunc(amount / 1000000)) + L"亿";
}

std::optional<CString> CheckedAmount(const CString& typed)
{
    CString text = typed;
    text.Trim();
    int digits = 0;
    int decimals = -1;  // -1 until the point
    for (int n = 0; n < text.GetLength(); ++n) {
        const wchar_t ch = text[n];
        if (ch == L'.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        // A second point also ends here, since decimals is no longer negative by then.
        if (ch < L'0' || ch > L'9')
            return std::nullopt;
        ++digits;
        if (decimals >= 0 && ++decimals > 6)
            return std::nullopt;
    }
    // Refuses a lone "."; "5." and ".5" pass because each has a digit.
    if (!text.IsEmpty() && digits == 0)
        return std::nullopt;
    return text;
}

CString SixDecimals(const CString& checkedAmount)
{
    const std::wstring& text = checkedAmount.str();
    const size_t point = text.find(L'.');
    std::wstring whole = text.substr(0, point);
    std::wstring fraction = point == std::wstring::npos ? std::wstring() : text.substr(point + 1);
    const size_t firstNonZero = whole.find_first_not_of(L'0');
    // Leading zeros go, but one digit stays before the point: "007.5" gives "7.500000" and ".5"
    // gives "0.500000".
    whole = firstNonZero == std::wstring::npos ? L"0" : whole.substr(firstNonZero);
    fraction.resize(6, L'0');
    return CString((whole + L"." + fraction).c_str());
}

bool IsZeroAmount(const CString& checkedAmount)
{
    return checkedAmount.str().find_first_of(L"123456789") == std::wstring::npos;
}
