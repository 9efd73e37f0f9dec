/*
 * Words the failures of requests and fills combo boxes that have nothing to offer. TellFailure
 * shows exactly what FailureText returns, so both agree on what counts as a failure.
 */
#include "shell/AwaitedAnswers.h"

#include "codepage.h"

std::optional<CString> FailureText(const RequestResult* result)
{
    if (result && result->code == 0)
        return std::nullopt;
    // Without a result the general text shows code 1.
    CString text;
    if (result && !result->message.empty())
        text = codepage::GbkToWide(result->message).c_str();
    else
        text.Format(L"请求失败(%d)，请稍后再试。", result ? result->code : 1);
    return text;
}

bool TellFailure(CWnd& owner, const RequestResult* result)
{
    const std::optional<CString> text = FailureText(result);
    if (text)
        owner.MessageBox(*text, L"提示", MB_OK);
    return bool(text);
}

void ShowComboLine(CComboBox& combo, const wchar_t* line)
{
    combo.ResetContent();
    combo.InsertString(0, line);
    combo.SetCurSel(0);
    combo.EnableWindow(FALSE);
}
