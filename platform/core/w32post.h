#pragma once
// Posting window messages from code that has no windows of its own (the session object on the
// gateway's worker thread). The UI layer installs the real messaging when its first window
// exists; until then, or where nothing is installed, a post fails. A posted lParam that owns
// heap memory names its deleter: whenever the message cannot be delivered (no such window at
// the post or at delivery) the payload is freed; once delivered it belongs to the receiver.
#include "w32types.h"

using PayloadDeleter = void (*)(LPARAM);
template <class T>
void DeletePayload(LPARAM p) { delete reinterpret_cast<T*>(p); }
template <class T>
void DeleteArrayPayload(LPARAM p) { delete[] reinterpret_cast<T*>(p); }

struct WindowMessaging {
    BOOL (*post)(HWND, UINT, WPARAM, LPARAM, PayloadDeleter);
    BOOL (*isWindow)(HWND);
};
// Installed once by the UI layer (tests without windows may install their own); any thread may post.
void SetWindowMessaging(const WindowMessaging* messaging);
const WindowMessaging* GetWindowMessaging();

BOOL PostMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, PayloadDeleter freeUndelivered = nullptr);
inline BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, PayloadDeleter freeUndelivered = nullptr) {
    return PostMessageW(hWnd, message, wParam, lParam, freeUndelivered);
}
BOOL IsWindow(HWND hWnd);
