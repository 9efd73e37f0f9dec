#pragma once
// UI helpers that need no window system: colour texts, the Base64 text of an image file and
// the notification sound.
#include "cstring.h"
#include "w32types.h"

// "RRGGBB" in upper-case hex.
CString ColorRefToStr(COLORREF color);
// Reads "RRGGBB" (two hex digits each); a null text gives 0, fields that do not read stay 0.
COLORREF StrToColorRef(const char* text);
// The whole file as Base64 text in a new zero-filled array of (length / 3) * 4 + 10 bytes,
// freed by the caller with delete[]; null when the file cannot be read.
char* TransImageToBase64Code(CString path);
// Plays path + "open.wav". There is no sound output in this system: it does nothing.
void PlaysWaveSound(CString path);
