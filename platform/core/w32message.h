#pragma once
// Window messages for code below the window layer (share's zip and trace families post
// progress and text messages to a caller's window). Windows belong to the UI layer, which
// installs its IsWindow and PostMessage here when it starts; until a route is installed no
// window exists: IsWindow is false and every post fails. Code that links the UI layer calls
// its own PostMessageW; this route is for code that must not depend on it.
#include "w32types.h"

namespace w32 {

struct WindowMessageRoute {
    BOOL (*isWindow)(HWND hWnd) = nullptr;
    BOOL (*postMessage)(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
};

// Replaces the route (a default-constructed one removes it). Any thread.
void SetWindowMessageRoute(const WindowMessageRoute& route);
// IsWindow through the route: false for a null handle or without a route.
BOOL IsRoutedWindow(HWND hWnd);
// PostMessageW through the route: FALSE for a null handle, a dead window or without a route.
BOOL PostWindowMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace w32
