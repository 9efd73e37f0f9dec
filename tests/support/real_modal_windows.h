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

// Shows Qt's own windows while it lives. A modal window still up after the watchdog's time
// (one no WhenShown took, or one its action left open) fails the test and is rejected, so no
// test ever hangs on it.
class ProductionModalWindows {
public:
    explicit ProductionModalWindows(int watchdogMilliseconds = 10000) : m_previous(ui::SetModalHandler(nullptr)) {
        QObject::connect(&m_watchdog, &QTimer::timeout, [this, watchdogMilliseconds] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != m_modal) {
                m_modal = modal;
                m_since.start();
                return;
            }
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (!dialog || m_since.elapsed() < watchdogMilliseconds) return;
            ADD_FAILURE() << dialog->metaObject()->className() << " \"" << dialog->windowTitle().toStdString()
                          << "\" was left open";
            dialog->reject();
        });
        m_watchdog.start(50);
    }
    ~ProductionModalWindows() { ui::SetModalHandler(m_previous); }
    ProductionModalWindows(const ProductionModalWindows&) = delete;
    ProductionModalWindows& operator=(const ProductionModalWindows&) = delete;

private:
    ui::ModalHandler* m_previous;
    QTimer m_watchdog;
    QPointer<QWidget> m_modal;
    QElapsedTimer m_since;
};

// Runs act on the first visible window of type W once it is up; a window that never comes
// fails the test.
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
            act(*window);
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
