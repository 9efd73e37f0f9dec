#include "uiapp.h"

#include <clocale>

#include <QApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QThread>
#include <QTranslator>
#include <QWidget>

#include "uiwnd.h"

namespace {

struct KeyName {
    int qtKey;
    UINT vk;
};
constexpr KeyName kKeys[] = {
    {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN}, {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Tab, VK_TAB},       {Qt::Key_Space, VK_SPACE},  {Qt::Key_Delete, VK_DELETE},
};

UINT VirtualKeyOf(const QKeyEvent* e) {
    for (const KeyName& k : kKeys)
        if (k.qtKey == e->key()) return k.vk;
    int key = e->key();
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return static_cast<UINT>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + static_cast<UINT>(key - Qt::Key_F1);
    return 0;
}

// The window a key pressed in `widget` is meant for: the nearest window of ours that holds
// it, within its top-level window. A window of Qt's own (a message box, a file dialog, a
// combo's open list) keeps its keys, as a message box or a drop-down list does on Windows,
// even when it lies over one of ours.
CWnd* KeyTarget(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (CWnd* wnd = CWnd::FromWidget(w)) return wnd;
        if (w->isWindow()) return nullptr;
    }
    return nullptr;
}

// MFC's pump: each key press goes first to PreTranslateMessage of the window it is meant for
// and of every parent up to the top-level window; any of them may swallow it.
bool PreTranslateKey(QObject* receiver, QKeyEvent* e, UINT message) {
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget) return false;
    CWnd* target = KeyTarget(widget);
    if (!target) return false;
    MSG msg;
    msg.hwnd = target->m_hWnd;
    msg.message = message;
    msg.wParam = VirtualKeyOf(e);
    for (CWnd* wnd = target; wnd; wnd = wnd->GetParent()) {
        if (wnd->PreTranslateMessage(&msg)) return true;
        if (!wnd->GetWidget() || wnd->GetWidget()->isWindow()) break;
    }
    return false;
}

// Windows gives the keyboard to a modal window that opens over its owner and back to the
// owner when it closes. A window manager does the same on X; without one nobody does, so a
// modal window (a dialog of ours, a message box, a file dialog) takes it itself.
void PassKeyboardOnModalChange(QObject* receiver, QEvent::Type type) {
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w || !w->isWindow() || !w->isModal()) return;
    if (type == QEvent::Show) {
        w->activateWindow();
    } else if (QWidget* beneath = QApplication::activeModalWidget(); beneath && beneath != w) {
        beneath->activateWindow();
    } else if (w->parentWidget() && w->parentWidget()->window()->isVisible()) {
        w->parentWidget()->window()->activateWindow();
    }
}

class Application : public QApplication {
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* e) override {
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide) PassKeyboardOnModalChange(receiver, e->type());
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(e);
            if (PreTranslateKey(receiver, key, e->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP)) return true;
        }
        return QApplication::notify(receiver, e);
    }
};

// The console speaks Chinese whatever the machine's language: Qt's own windows (message-box
// buttons, file, folder and print dialogs) take Qt's Chinese translations where installed, and
// the default locale matches them, so calendars name months and weekdays in Chinese and file
// types read in Chinese. Numbers are unaffected: the console formats them itself, and the C
// library's LC_NUMERIC stays "C".
void SpeakChinese(QApplication* app) {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto* translator = new QTranslator(app);
    if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app->installTranslator(translator);
    else
        delete translator;
}

}  // namespace

QApplication* ui::EnsureApplication(int* argc, char** argv) {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return existing;
    static int s_argc = 1;
    static char s_name[] = "desklor";
    static char* s_argv[] = {s_name, nullptr};
    auto* app = new Application(argc ? *argc : s_argc, argc ? argv : s_argv);
    std::setlocale(LC_NUMERIC, "C");
    SpeakChinese(app);
    return app;
}

void ui::ProcessPendingEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool ui::IsUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
