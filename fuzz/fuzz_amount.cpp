// Amounts as a person types them into the funds and account dialogs: the check, the six-
// decimal form sent to the server and the zero test; the grouped display of share's
// GetAmountString; the short forms of a number read from the text.
#include "cstring.h"
#include "fuzz_support.h"
#include "number/NumberFormat.h"
#include "pages/account/FundsText.h"
#include "w32crt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const CString typed(input.ConsumeRemainingBytesAsString().c_str());

    if (const std::optional<CString> amount = CheckedAmount(typed)) {
        SixDecimals(*amount);
        IsZeroAmount(*amount);
    }
    GetAmountString(typed);
    const double value = _wtof(typed.GetString());
    AmountText(value);
    ShortAmountText(value, E_SmallAmount::CutToCents);
    ShortAmountText(value, E_SmallAmount::Empty);
    Float2String(value, 2, 1, 0, 0);
    Float2TessmarString_F(0, value, 2, 0);
    return 0;
}
