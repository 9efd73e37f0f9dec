#include "w32message.h"

#include <atomic>

namespace {
std::atomic<w32::WindowMessagePoster> g_poster{nullptr};
}  // namespace

void w32::SetWindowMessagePoster(WindowMessagePoster poster) { g_poster = poster; }

BOOL w32::PostWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                            PostedPayloadDeleter freeUndelivered) {
    if (WindowMessagePoster poster = g_poster.load()) return poster(window, message, wParam, lParam, freeUndelivered);
    if (freeUndelivered) freeUndelivered(lParam);
    return FALSE;
}
