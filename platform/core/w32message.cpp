/*
 * Forwards window checks and posts to functions installed at run time. Each call uses a copy of
 * the route taken under the lock, so those functions run unlocked and may replace the route
 * themselves.
 */
#include "w32message.h"

#include <mutex>

namespace {
std::mutex g_routeLock;
w32::WindowMessageRoute g_route;

w32::WindowMessageRoute CurrentRoute() {
    std::lock_guard<std::mutex> lock(g_routeLock);
    return g_route;
}
}  // namespace

void w32::SetWindowMessageRoute(const WindowMessageRoute& route) {
    std::lock_guard<std::mutex> lock(g_routeLock);
    g_route = route;
}

BOOL w32::IsRoutedWindow(HWND hWnd) {
    const WindowMessageRoute route = CurrentRoute();
    return hWnd && route.isWindow && route.isWindow(hWnd);
}

BOOL w32::PostWindowMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                            PostedPayloadDeleter freeUndelivered) {
    const WindowMessageRoute route = CurrentRoute();
    if (hWnd && route.postMessage) return route.postMessage(hWnd, message, wParam, lParam, freeUndelivered);
    // No route took the payload, so it is freed here.
    if (freeUndelivered) freeUndelivered(lParam);
    return FALSE;
}
