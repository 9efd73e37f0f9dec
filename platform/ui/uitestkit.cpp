/*
 * Stands in for the person at the screen: it answers modal requests from a script and works
 * controls through Qt calls and synthetic events. A script installs itself as the modal handler,
 * keeps its expectations in a queue and compares each request with the front one. A match is taken
 * off and supplies the answer or the action to run; a mismatch is recorded, sent to a failure sink
 * and dismissed. The drivers below find a control, usually by its id in a parent window, and skip
 * one that has no widget of the kind they need. Paint counting and PNG output let a test check
 * what was drawn.
 */
#include "uitestkit.h"

#include <cstdio>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QTabBar>
#include <QTreeView>
#include <QTreeWidget>

#include "private/qtconv.h"
#include "uiapp.h"
#include "uiframe.h"
#include "uigdi.h"

namespace ui::test {

namespace {
// A function-local static is built on first use, so the sink can be replaced while another file's
// globals are still being initialised, as uitestgtest.h does.
std::function<void(const std::string&)>& FallbackSink() {
    static std::function<void(const std::string&)> sink = [](const std::string& m) {
        std::fprintf(stderr, "unexpected modal interaction: %s\n", m.c_str());
    };
    return sink;
}
}  // namespace

void SetFallbackFailureSink(std::function<void(const std::string&)> sink) { FallbackSink() = std::move(sink); }

// Later calls do nothing. The application comes before the font, which Qt applies through it. The
// bottom script expects nothing, so a request that reaches it is a failure; it looks the sink up
// at each failure, so a sink set after this call still takes effect.
void InitTestApplication() {
    static bool done = false;
    if (done) return;
    done = true;
    EnsureApplication();
    QFont font = MakeFont(L"WenQuanYi Micro Hei", 12, FW_NORMAL);
    QApplication::setFont(font);
    // Lives as long as the process; scripts installed by tests stack on top of it.
    new ModalScript([](const std::string& m) { FallbackSink()(m); });
}

std::string Utf8(const CString& text) { return ToQ(text).toStdString(); }

// ---- ModalScript ----
ModalScript::ModalScript(FailureSink sink, int watchdogMilliseconds)
    : m_sink(std::move(sink)), m_watchdog(watchdogMilliseconds), m_previous(SetModalHandler(this)) {}

// Scripts must go in the reverse order of their creation, because each one puts back the handler
// it found when it was built. An expectation still queued is reported even if a mismatch against
// it was reported earlier.
ModalScript::~ModalScript() {
    SetModalHandler(m_previous);
    for (const Expectation& e : m_expected)
        Fail(std::string("expected ") + ModalKindName(e.kind) + (e.matchText ? " \"" + Utf8(e.text) + "\"" : std::string()) +
             " was never shown");
}

void ModalScript::Fail(const std::string& message) {
    m_failures.push_back(message);
    if (m_sink) m_sink(message);
}

// The reference is to the queued element, so a test can adjust the answer or action until the
// expectation is taken. An answer left alone is ModalAnswer's default, IDCANCEL with an empty
// path: an expected file dialog is cancelled unless the test names a file.
ModalScript::Expectation& ModalScript::Add(ModalKind kind) {
    m_expected.push_back(Expectation{kind, {}, {}, false, false, 0, {}, {}});
    return m_expected.back();
}

// A null caption or text accepts whatever the box shows, while an empty string has to match an
// empty one. The answer is IDOK until the test sets another, which a Yes/No box needs.
ModalScript::Expectation& ModalScript::ExpectMessageBox(const wchar_t* caption, const wchar_t* text) {
    Expectation& e = Add(ModalKind::MessageBox);
    e.matchCaption = caption != nullptr;
    e.caption = caption;
    e.matchText = text != nullptr;
    e.text = text;
    e.answer.result = IDOK;
    return e;
}

ModalScript::Expectation& ModalScript::ExpectPopupMenu() { return Add(ModalKind::PopupMenu); }
ModalScript::Expectation& ModalScript::ExpectOpenFile() { return Add(ModalKind::OpenFile); }
ModalScript::Expectation& ModalScript::ExpectSaveFile() { return Add(ModalKind::SaveFile); }
ModalScript::Expectation& ModalScript::ExpectFolder() { return Add(ModalKind::Folder); }
ModalScript::Expectation& ModalScript::ExpectPrint() { return Add(ModalKind::Print); }

// ShellExecuteW turns backslashes into slashes before it asks, so the file must be given with
// slashes: a call for "out\a.csv" arrives here as "out/a.csv". The preset 42 is above 32 and so
// means success.
ModalScript::Expectation& ModalScript::ExpectShellExecute(const wchar_t* file) {
    Expectation& e = Add(ModalKind::ShellExecute);
    e.matchText = file != nullptr;
    e.text = file;
    e.answer.result = 42;
    return e;
}

// The answer plays no part for a dialog: its result comes from how the dialog is ended, usually by
// the expectation's action.
ModalScript::Expectation& ModalScript::ExpectDialog(UINT templateId) {
    Expectation& e = Add(ModalKind::Dialog);
    e.dialogId = templateId;
    return e;
}

namespace {
std::string Describe(const ModalRequest& r) {
    std::string s = ModalKindName(r.kind);
    if (r.kind == ModalKind::Dialog) return s + " " + std::to_string(r.dialogId) + " \"" + Utf8(r.caption) + "\"";
    if (!r.caption.IsEmpty()) s += " [" + Utf8(r.caption) + "]";
    if (!r.text.IsEmpty()) s += " \"" + Utf8(r.text) + "\"";
    return s;
}

// What a person dismissing an unexpected box would get.
int DismissAnswer(const ModalRequest& r) {
    if (r.kind != ModalKind::MessageBox) return IDCANCEL;
    // A Yes/No box has no Cancel button, so dismissing it means No; a box with OK alone can only
    // give OK.
    switch (r.flags & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    default: return IDCANCEL;
    }
}
}  // namespace

// Requests must come in the order expected. A mismatch leaves the front expectation in place, so a
// stray box does not use it up: with dialog 101 expected and a message box shown first, the box
// fails and 101 can still match next. The request is logged before the checks, so unexpected ones
// are kept too.
bool ModalScript::Take(const ModalRequest& request, Expectation& out) {
    m_asked.push_back(request);
    if (m_expected.empty()) {
        Fail("unexpected " + Describe(request) + " (nothing more was expected)");
        return false;
    }
    const Expectation& next = m_expected.front();
    bool matches = next.kind == request.kind && (!next.matchCaption || next.caption == request.caption) &&
                   (!next.matchText || next.text == request.text) &&
                   (next.kind != ModalKind::Dialog || next.dialogId == request.dialogId);
    if (!matches) {
        std::string wanted = ModalKindName(next.kind);
        if (next.kind == ModalKind::Dialog) wanted += " " + std::to_string(next.dialogId);
        if (next.matchCaption) wanted += " [" + Utf8(next.caption) + "]";
        if (next.matchText) wanted += " \"" + Utf8(next.text) + "\"";
        Fail("unexpected " + Describe(request) + ", expected " + wanted);
        return false;
    }
    // Copied before the pop, since next refers to the element being removed.
    out = next;
    m_expected.pop_front();
    return true;
}

ModalAnswer ModalScript::Ask(const ModalRequest& request) {
    Expectation e{};
    if (!Take(request, e)) return ModalAnswer{DismissAnswer(request), {}};
    return e.answer;
}

// Runs inside the dialog's own modal loop, so an unexpected dialog has to be ended here or its
// loop would go on waiting.
void ModalScript::DialogOpened(const ModalRequest& request) {
    Expectation e{};
    if (!Take(request, e)) {
        if (request.dialog) request.dialog->EndDialog(IDCANCEL);
        return;
    }
    // The expectation has already left the queue, so boxes that the action opens are matched
    // against the ones after it. With no action the dialog stays open until something else ends
    // it.
    if (e.action && request.dialog) e.action(*request.dialog);
}

// Only reports; the modal loop that calls this does the ending.
void ModalScript::DialogHung(const ModalRequest& request) {
    Fail(Describe(request) + " was still open after " + std::to_string(m_watchdog) + " ms; ended with IDCANCEL");
}

// ---- Drivers ----
CWnd* Item(CWnd& parent, int id) { return parent.GetDlgItem(id); }

namespace {
// Null for an unknown id as well as for a window without a widget; qobject_cast passes null
// through, so callers need one check for both.
QWidget* WidgetOf(CWnd& parent, int id) {
    CWnd* item = parent.GetDlgItem(id);
    return item ? item->GetWidget() : nullptr;
}

// sendEvent delivers at once and straight to the widget, with no event loop or keyboard focus
// needed. The widget has to survive the press, as the release goes to it too.
void SendKey(QWidget* widget, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// The position is in the target's own coordinates. The release reports no button as held, as Qt
// does once the last button is up.
void SendClick(QWidget* target, QPoint pos, Qt::MouseButton button) {
    QPointF local(pos);
    QPointF global(target->mapToGlobal(pos));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}
}  // namespace

// Goes key by key rather than through setText, so the field's validator and its edit signals act
// as they do for a person's typing.
void TypeText(CWnd& parent, int id, const CString& text) {
    auto* line = qobject_cast<QLineEdit*>(WidgetOf(parent, id));
    if (!line) return;
    line->selectAll();
    line->del();
    for (QChar ch : ToQ(text)) SendKey(line, ch.unicode() < 128 ? static_cast<int>(ch.toUpper().unicode()) : static_cast<int>(Qt::Key_unknown), QString(ch));
}

void Click(CWnd& parent, int id) {
    if (auto* button = dynamic_cast<CButton*>(parent.GetDlgItem(id))) button->Click();
}

// Clicks only when the state differs, so the control's click handling runs for a real change and
// not otherwise. Any nonzero state counts as checked.
void SetChecked(CWnd& parent, int id, bool checked) {
    if (bool(parent.IsDlgButtonChecked(id)) != checked) Click(parent, id);
}

void SelectComboItem(CWnd& parent, int id, int index) {
    if (auto* combo = qobject_cast<QComboBox*>(WidgetOf(parent, id))) {
        combo->setCurrentIndex(index);
        // Qt emits activated only for a person's choice, not for setCurrentIndex, so handlers tied
        // to it need this; it fires even if the index was already current.
        emit combo->activated(index);
    }
}

void SelectListBoxItem(CWnd& parent, int id, int index) {
    if (auto* list = qobject_cast<QListWidget*>(WidgetOf(parent, id))) list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

void SelectListRow(CWnd& parent, int id, int row) {
    auto* view = qobject_cast<QTreeView*>(WidgetOf(parent, id));
    if (!view || !view->model()) return;
    view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Writes through the model, without mouse events. A partly checked row counts as unchecked and
// becomes checked.
void ToggleListCheck(CWnd& parent, int id, int row) {
    auto* view = qobject_cast<QTreeView*>(WidgetOf(parent, id));
    if (!view || !view->model()) return;
    QModelIndex index = view->model()->index(row, 0);
    bool checked = view->model()->data(index, Qt::CheckStateRole).toInt() == Qt::Checked;
    view->model()->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void ClickTreeItem(CTreeCtrl& tree, HTREEITEM item, bool right) {
    auto* widget = qobject_cast<QTreeWidget*>(tree.GetWidget());
    auto* treeItem = reinterpret_cast<QTreeWidgetItem*>(item);
    if (!widget || !treeItem) return;
    // The item must be in view first, or its rectangle would lie outside the viewport that
    // receives the click.
    widget->scrollToItem(treeItem);
    QRect r = widget->visualItemRect(treeItem);
    SendClick(widget->viewport(), r.center(), right ? Qt::RightButton : Qt::LeftButton);
}

// The point is relative to the control, but a scroll area handles the mouse in its viewport: with
// the viewport at (1, 25) below a header, (10, 40) becomes (9, 15). The context menu event is sent
// separately because synthetic button events do not produce one.
void RightClick(CWnd& control, CPoint point) {
    QWidget* w = control.GetWidget();
    if (!w) return;
    QWidget* target = w;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) target = area->viewport();
    QPoint local = target->mapFrom(w, QPoint(point.x, point.y));
    SendClick(target, local, Qt::RightButton);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
    QApplication::sendEvent(target, &menu);
}

void SelectTab(CWnd& parent, int id, int index) {
    CWnd* tab = parent.GetDlgItem(id);
    if (!tab || !tab->GetWidget()) return;
    if (auto* bar = tab->GetWidget()->findChild<QTabBar*>()) bar->setCurrentIndex(index);
}

void SetPickerTime(CWnd& parent, int id, const CTime& time) {
    if (auto* picker = qobject_cast<QDateTimeEdit*>(WidgetOf(parent, id)))
        picker->setDateTime(QDateTime(QDate(time.GetYear(), time.GetMonth(), time.GetDay()),
                                      QTime(time.GetHour(), time.GetMinute(), time.GetSecond())));
}

// Return, Escape and Tab have other codes in Qt than on Windows and are mapped; the rest pass
// unchanged, which suits letters and digits, whose codes agree.
void PressKey(CWnd& target, UINT virtualKey) {
    QWidget* w = target.GetWidget();
    if (!w) return;
    int key = virtualKey == VK_RETURN ? Qt::Key_Return : virtualKey == VK_ESCAPE ? Qt::Key_Escape : virtualKey == VK_TAB ? Qt::Key_Tab : static_cast<int>(virtualKey);
    QString text = virtualKey == VK_RETURN ? QStringLiteral("\r") : virtualKey == VK_ESCAPE ? QStringLiteral("\x1b") : QString();
    SendKey(w, key, text);
}

namespace {
// Searches depth first and returns the menu that holds the command directly, not the top-level
// one, since that is the popup whose items get updated. An entry with a submenu is searched, never
// compared.
CMenu* PopupHolding(CMenu* menu, UINT id) {
    for (int i = 0; menu && i < menu->GetMenuItemCount(); ++i) {
        if (CMenu* sub = menu->GetSubMenu(i)) {
            if (CMenu* found = PopupHolding(sub, id)) return found;
        } else if (menu->GetMenuItemID(i) == id) {
            return menu;
        }
    }
    return nullptr;
}
}  // namespace

bool ChooseMenuItem(CFrameWnd& frame, UINT id) {
    CMenu* popup = PopupHolding(frame.GetMenu(), id);
    if (!popup) return false;
    // Refreshes the items as opening the popup would; the grey state read next could otherwise be
    // stale.
    frame.UpdateMenuPopup(popup);
    if (popup->GetMenuState(id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) return false;
    frame.SendMessage(WM_COMMAND, id, 0);
    return true;
}

// The condition is tested before the clock, so one that already holds succeeds without handling
// any event, even with a timeout of 0. A slow event handler can overrun the limit, which is
// checked only between passes.
bool PumpUntil(const std::function<bool()>& done, int timeoutMilliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMilliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void Pump() { ProcessPendingEvents(); }

class PaintCounter::Filter : public QObject {
public:
    explicit Filter(QWidget* area) : m_area(area) { area->installEventFilter(this); }
    ~Filter() override {
        // The widget may be destroyed before the counter; QPointer is null by then.
        if (m_area) m_area->removeEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        // False lets the event go on to the widget, so counting does not stop the painting.
        return false;
    }

private:
    QPointer<QWidget> m_area;
};

namespace {
// A scroll area paints its content in the viewport, so a filter on the outer widget would miss it.
QWidget* DrawingArea(QWidget* w) {
    auto* scrolled = qobject_cast<QAbstractScrollArea*>(w);
    return scrolled ? scrolled->viewport() : w;
}
}  // namespace

PaintCounter::PaintCounter(CWnd& control) : PaintCounter(control.GetWidget()) {}
// The widget must exist: the filter installs itself on it without a check.
PaintCounter::PaintCounter(QWidget* widget) : m_filter(std::make_unique<Filter>(DrawingArea(widget))) {}
// Defined here because unique_ptr needs the complete Filter type to delete it.
PaintCounter::~PaintCounter() = default;
int PaintCounter::Paints() const { return m_filter->paints; }
void PaintCounter::Reset() { m_filter->paints = 0; }

void PaintCounter::PumpUntilDrawn() {
    QElapsedTimer timer;  // a hidden control is never painted
    timer.start();
    // Ends after a pass that adds no paint once there has been at least one. From 0, a first pass
    // that paints twice leaves seen at 0 and paints at 2; a quiet second pass makes both 2 and
    // stops. Starting seen at -1 forces one pass even when paints were counted before.
    for (int seen = -1; (m_filter->paints == 0 || m_filter->paints != seen) && timer.elapsed() < 5000;) {
        seen = m_filter->paints;
        ProcessPendingEvents();
    }
}

namespace {
// The folder is created on demand, and a relative one lies under the working directory. The same
// name gives the same path, so a later picture replaces the earlier one.
QString OutputPath(const std::string& name) {
    QString dir = qEnvironmentVariable("DESKLOR_TEST_OUTPUT", QStringLiteral("test-output"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(QString::fromStdString(name) + QStringLiteral(".png"));
}
}  // namespace

// The path comes back even for a null widget or a failed save, so it does not prove that the file
// exists.
std::string SavePng(QWidget* widget, const std::string& name) {
    QString path = OutputPath(name);
    if (widget) widget->grab().save(path);
    return path.toStdString();
}

std::string SavePng(const QImage& image, const std::string& name) {
    QString path = OutputPath(name);
    image.save(path);
    return path.toStdString();
}

std::string SavePng(CWnd& wnd, const std::string& name) { return SavePng(wnd.GetWidget(), name); }

}  // namespace ui::test
