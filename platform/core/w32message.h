#pragma once
// Window messages for code below the window layer (share's zip and trace families post
// progress and text messages to a caller's window). Windows belong to the UI layer, which
// installs its IsWindow and PostMessage here when it starts; until a route is installed no
// window exists: IsWindow is false and every post fails. Code that links the UI layer calls
// its own PostMessageW; this route is for code that must not depend on it.
#include "w32types.h"

namespace w32 {

// Frees a posted payload that never reached its window.
using PostedPayloadDeleter = void (*)(LPARAM);

struct WindowMessageRoute {
    BOOL (*isWindow)(HWND hWnd) = nullptr;
    // Hands `lParam` over: the poster frees it through `freeUndelivered` (when not null)
    // if the window is gone at the post or before delivery.
    BOOL (*postMessage)(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                        PostedPayloadDeleter freeUndelivered) = nullptr;
};

// Replaces the route (a default-constructed one removes it). Any thread.
void SetWindowMessageRoute(const WindowMessageRoute& route);
// IsWindow through the route: false for a null handle or without a route.
BOOL IsRoutedWindow(HWND hWnd);
// PostMessageW through the route: FALSE for a null handle, a dead window or without a route.
// A payload handed over with `freeUndelivered` is freed whenever the post fails, so a failed
// post never leaks it.
BOOL PostWindowMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                       PostedPayloadDeleter freeUndelivered = nullptr);

}  // namespace w32
