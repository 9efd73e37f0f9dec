#pragma once
// Shared pieces of the window tests: a modal script that fails the running test, and a
// window that records every message it receives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "uitestgtest.h"

using ui::test::GTestModalScript;

// Message boxes are Qt's real ones (what the console shows), parented as in production; the
// script still runs the dialogs. In the first box that opens, boxKey is pressed as the
// keyboard gives it; a box the key left open and any box opened after it are closed
// unanswered, so that a key that went astray ends the test instead of hanging it.
class RealMessageBoxes : public GTestModalScript {
public:
    static constexpr int kActivationTicks = 200;  // 10 ms each

    UINT boxKey = 0;
    int shown = 0;
    bool boxHadKeyboard = false;  // the first box was the active window when the key came

    ui::ModalAnswer Ask(const ui::ModalRequest& request) override {
        if (request.kind != ui::ModalKind::MessageBox) return GTestModalScript::Ask(request);
        const bool first = ++shown == 1;
        bool pressed = false;
        int waited = 0;
        QTimer presser;
        QObject::connect(&presser, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            if (!first || pressed) {
                box->reject();
                return;
            }
            if (!box->isActiveWindow() && ++waited < kActivationTicks) return;
            pressed = true;
            boxHadKeyboard = box->isActiveWindow();
            QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClick(focus, boxKey == VK_ESCAPE ? Qt::Key_Escape : Qt::Key_Return);
        });
        presser.start(10);
        return ui::ProductionModalHandler().Ask(request);
    }
};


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
