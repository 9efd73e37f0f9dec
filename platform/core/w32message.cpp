#include "w32message.h"

#include <mutex>

namespace w32 {
namespace {

std::mutex g_routeLock;
WindowMessageRoute g_route;

WindowMessageRoute CurrentRoute()
{
    std::lock_guard<std::mutex> lock(g_routeLock);
    return g_route;
}

}  // namespace

void SetWindowMessageRoute(const WindowMessageRoute& route)
{
    std::lock_guard<std::mutex> lock(g_routeLock);
    g_route = route;
}

BOOL IsRoutedWindow(HWND hWnd)
{
    const WindowMessageRoute route = CurrentRoute();
    return hWnd && route.isWindow && route.isWindow(hWnd) ? TRUE : FALSE;
}

BOOL PostWindowMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WindowMessageRoute route = CurrentRoute();
    if (!hWnd || !route.postMessage) return FALSE;
    return route.postMessage(hWnd, message, wParam, lParam) ? TRUE : FALSE;
}

}  // namespace w32
