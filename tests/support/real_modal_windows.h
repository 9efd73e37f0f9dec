#pragma once
// Qt's own modal windows (message boxes, the print dialog) as production shows them, for the
// tests that must see the real window rather than a scripted answer: while a
// ProductionModalWindows lives, the modal seam shows Qt's dialogs, and WhenShown acts on the
// next one that comes up, from inside its event loop, as a person would.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "uimodal.h"

namespace ui::test {

class ProductionModalWindows {
public:
    ProductionModalWindows() : m_previous(ui::SetModalHandler(nullptr)) {}
    ~ProductionModalWindows() { ui::SetModalHandler(m_previous); }
    ProductionModalWindows(const ProductionModalWindows&) = delete;
    ProductionModalWindows& operator=(const ProductionModalWindows&) = delete;

private:
    ui::ModalHandler* m_previous;
};

// Runs act on the first visible window of type W once it is up. A window that never comes
// fails the test; one the action leaves open is rejected, so no test hangs on it.
template <class W>
void WhenShown(std::function<void(W&)> act, int timeoutMilliseconds = 5000) {
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, act, timeoutMilliseconds] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<W*>(top);
            if (!window || !window->isVisible()) continue;
            timer->stop();
            timer->deleteLater();
            QPointer<W> guard(window);
            act(*window);
            if (guard && guard->isVisible()) {
                ADD_FAILURE() << "the window was left open";
                if (auto* dialog = qobject_cast<QDialog*>(guard.data())) dialog->reject();
            }
            return;
        }
        if (clock->elapsed() > timeoutMilliseconds) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no " << W::staticMetaObject.className() << " came up";
        }
    });
    timer->start(20);
}

}  // namespace ui::test
