/*
 * Pairs the six-decimal text a dialog displays with the exact text a request sends back.
 */
#include "pages/StoredText.h"

#include "api/RequestBody.h"

T_StoredText StoredFigure(double value)
{
    T_StoredText figure;
    figure.shown.Format(L"%f", value);
    figure.stored = CString(FormatExact(value).c_str());
    return figure;
}
