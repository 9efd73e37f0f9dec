#pragma once
// A modal script for the window tests that shows real message boxes and answers them from the
// keyboard, so that where a key goes while a box is open is tested as a person meets it.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "uitestgtest.h"

// Message boxes are Qt's real ones (what the console shows), parented as in production; the
// script still runs the dialogs. In the first box that opens, boxKey is pressed as the
// keyboard gives it; a box the key left open and any box opened after it are closed
// unanswered, so that a key that went astray ends the test instead of hanging it.
class RealMessageBoxes : public ui::test::GTestModalScript {
public:
    using GTestModalScript::GTestModalScript;
    static constexpr int kActivationTicks = 200;  // 10 ms each

    UINT boxKey = 0;
    int shown = 0;
    bool boxHadKeyboard = false;  // the first box was the active window when the key came

    ui::ModalAnswer Ask(const ui::ModalRequest& request) override {
        if (request.kind != ui::ModalKind::MessageBox) return ui::test::GTestModalScript::Ask(request);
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
