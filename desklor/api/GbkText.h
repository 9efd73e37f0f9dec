#pragma once
#include <string>

// `text` in GBK (characters GBK cannot hold become "?"), for the fixed Chinese texts that
// the session object keeps or sends in the console's narrow encoding.
std::string GbkFromWide(const wchar_t* text);
