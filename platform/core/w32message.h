#pragma once
// Posting a window message from code without a GUI (share). Windows belong to the UI layer,
// which installs its PostMessageW here at start-up; until then, and in programs without
// windows, every post fails. A payload the post hands over is freed through
// `freeUndelivered` whenever it does not reach a window, so a failed post never leaks it.
#include "w32types.h"

namespace w32 {

using PostedPayloadDeleter = void (*)(LPARAM);
using WindowMessagePoster = BOOL (*)(HWND, UINT, WPARAM, LPARAM, PostedPayloadDeleter);

// Null removes the poster.
void SetWindowMessagePoster(WindowMessagePoster poster);
BOOL PostWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, PostedPayloadDeleter freeUndelivered);

}  // namespace w32
