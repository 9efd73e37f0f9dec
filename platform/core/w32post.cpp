/*
 * Forwards posts and window checks to a table of functions held through one atomic pointer; the
 * table is not copied, so it must stay alive for as long as it is installed.
 */
#include "w32post.h"

#include <atomic>

namespace {
std::atomic<const WindowMessaging*> g_messaging{nullptr};
}

void SetWindowMessaging(const WindowMessaging* messaging) { g_messaging.store(messaging); }
const WindowMessaging* GetWindowMessaging() { return g_messaging.load(); }

BOOL PostMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, PayloadDeleter freeUndelivered) {
    // Loaded once, so the null checks and the call see the same table.
    const WindowMessaging* messaging = g_messaging.load();
    if (messaging && messaging->post) return messaging->post(hWnd, message, wParam, lParam, freeUndelivered);
    if (freeUndelivered) freeUndelivered(lParam);
    return FALSE;
}

BOOL IsWindow(HWND hWnd) {
    const WindowMessaging* messaging = g_messaging.load();
    return hWnd && messaging && messaging->isWindow && messaging->isWindow(hWnd);
}
