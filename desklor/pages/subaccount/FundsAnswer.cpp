/*
 * Turns a funds answer's lParam into a failure text, ruling out 0 and 1 before treating it as a
 * pointer.
 */
#include "FundsAnswer.h"

#include <memory>

#include "codepage.h"

std::optional<CString> FundsAnswerFailure(LPARAM lParam)
{
    if (lParam == 0)
        return std::nullopt;
    if (lParam == 1)
        return CString(L"连接服务器失败，未能查询资金。");
    const std::unique_ptr<char[]> text(reinterpret_cast<char*>(lParam));
    return CString(codepage::GbkToWide(text.get()).c_str());
}
