/*
 * Turns wide text into GBK by handing it to UnicodeToGbk32.
 */
#include "GbkText.h"

#include "text/CodeConvert.h"

std::string GbkFromWide(const wchar_t* text)
{
    std::string gbk;
    UnicodeToGbk32(text, gbk);
    return gbk;
}
