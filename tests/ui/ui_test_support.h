#pragma once
// Shared pieces of the window tests: a modal script that fails the running test, and a
// window that records every message it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "real_message_boxes.h"
#include "uitestgtest.h"

using ui::test::GTestModalScript;

struct ReceivedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A plain window that keeps what reaches its WindowProc.
class RecordingWnd : public CWnd {
public:
    std::vector<ReceivedMessage> received;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND || message == WM_NOTIFY || message == WM_USER + 1) received.push_back({message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<WPARAM> CommandIds() const {
        std::vector<WPARAM> ids;
        for (const ReceivedMessage& m : received)
            if (m.message == WM_COMMAND) ids.push_back(m.wParam);
        return ids;
    }
};

inline void CreateTopLevel(CWnd& wnd, int width = 400, int height = 300) {
    ui::test::InitTestApplication();
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, width, height), nullptr, 0));
}
