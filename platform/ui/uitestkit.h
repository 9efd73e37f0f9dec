#pragma once
// Headless testing kit for windows: the scripted modal seam, drivers that act as a person
// would on a control found by id, a pump that waits for posted messages, and screenshots.
//
//   ui::test::InitTestApplication();              // offscreen, fixed CJK font, LC_NUMERIC "C"
//   ui::test::ModalScript script(sink);           // installed until it goes out of scope
//   script.ExpectMessageBox(L"提示", L"管理员不能为空。").Answer(IDOK);
//   script.ExpectDialog(136).Run([](CDialog& dlg) { ui::test::Click(dlg, IDOK); });
//   script.ExpectSaveFile().AnswerPath(L"/tmp/out.csv");
//   ui::test::SavePng(dlg, "admin-dialog");       // $DESKLOR_TEST_OUTPUT/admin-dialog.png
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uicontrols.h"
#include "uidialog.h"
#include "uimodal.h"

class CFrameWnd;
class QImage;
class QWidget;

namespace ui::test {

// Creates the application once, with the fixed test font, and installs a fallback modal
// handler: with no script of its own, a test that opens anything modal fails instead of
// blocking (the fallback answers like a person dismissing it). Safe to call from every test.
void InitTestApplication();
// Where the fallback reports (uitestgtest.h points it at the running GoogleTest test).
void SetFallbackFailureSink(std::function<void(const std::string&)> sink);

// Text for messages: wide text as UTF-8.
std::string Utf8(const CString& text);

class ModalScript : public ModalHandler {
public:
    using FailureSink = std::function<void(const std::string&)>;

    struct Expectation {
        ModalKind kind;
        CString caption;
        CString text;
        bool matchCaption = false;
        bool matchText = false;
        UINT dialogId = 0;
        ModalAnswer answer;
        std::function<void(CDialog&)> action;

        Expectation& Answer(int result) { answer.result = result; return *this; }
        Expectation& AnswerPath(const CString& path) { answer.result = IDOK; answer.path = path; return *this; }
        Expectation& Cancel() { answer.result = IDCANCEL; answer.path.Empty(); return *this; }
        // For DoModal: what a person does in the dialog (runs inside its modal loop).
        Expectation& Run(std::function<void(CDialog&)> act) { action = std::move(act); return *this; }
    };

    // Installs itself; the previous handler comes back when the script goes.
    explicit ModalScript(FailureSink sink, int watchdogMilliseconds = 3000);
    ~ModalScript() override;
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // Expectations are met in order. A null caption or text matches any.
    Expectation& ExpectMessageBox(const wchar_t* caption = nullptr, const wchar_t* text = nullptr);
    Expectation& ExpectOpenFile();
    Expectation& ExpectSaveFile();
    Expectation& ExpectFolder();
    Expectation& ExpectPrint();
    Expectation& ExpectShellExecute(const wchar_t* file = nullptr);
    Expectation& ExpectDialog(UINT templateId);
    // A popup menu (TrackPopupMenu): Answer(command id) picks an item, Answer(0) closes it.
    Expectation& ExpectPopupMenu();

    const std::vector<ModalRequest>& Asked() const { return m_asked; }
    const std::vector<std::string>& Failures() const { return m_failures; }
    size_t Pending() const { return m_expected.size(); }

    ModalAnswer Ask(const ModalRequest& request) override;
    void DialogOpened(const ModalRequest& request) override;
    int WatchdogMilliseconds() const override { return m_watchdog; }
    void DialogHung(const ModalRequest& request) override;

private:
    Expectation& Add(ModalKind kind);
    bool Take(const ModalRequest& request, Expectation& out);
    void Fail(const std::string& message);

    FailureSink m_sink;
    int m_watchdog;
    ModalHandler* m_previous;
    std::deque<Expectation> m_expected;
    std::vector<ModalRequest> m_asked;
    std::vector<std::string> m_failures;
};

// ---- Acting as a person on controls found by id (notifications as for a person) ----
CWnd* Item(CWnd& parent, int id);  // null when missing
void TypeText(CWnd& parent, int id, const CString& text);  // replaces the text key by key
void Click(CWnd& parent, int id);
void SetChecked(CWnd& parent, int id, bool checked);  // clicks when the state differs
void SelectComboItem(CWnd& parent, int id, int index);
void SelectListBoxItem(CWnd& parent, int id, int index);
void SelectListRow(CWnd& parent, int id, int row);
void ToggleListCheck(CWnd& parent, int id, int row);
void ClickTreeItem(CTreeCtrl& tree, HTREEITEM item, bool right = false);
// A right click at point (client coordinates) as the platform gives it: the button, then the
// context-menu request (WM_CONTEXTMENU, which a control passes on to its parent).
void RightClick(CWnd& control, CPoint point);
void SelectTab(CWnd& parent, int id, int index);
void SetPickerTime(CWnd& parent, int id, const CTime& time);
// A key press as the keyboard gives it: through PreTranslateMessage and the dialog keys.
void PressKey(CWnd& target, UINT virtualKey);

// Opens the frame's menu that holds command id (running its update-UI) and chooses the item
// when it is enabled; returns whether it was.
bool ChooseMenuItem(CFrameWnd& frame, UINT id);

// Runs the event loop until done() is true or the time is up; returns done().
bool PumpUntil(const std::function<bool()>& done, int timeoutMilliseconds = 2000);
void Pump();

// Counts the paints of a control's drawing area (a list's rows, not its header) from its
// creation on.
class PaintCounter {
public:
    explicit PaintCounter(CWnd& control);
    explicit PaintCounter(QWidget* widget);  // one of Qt's own, e.g. a bare view to compare with
    ~PaintCounter();
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;
    int Paints() const;
    void Reset();
    // Runs the event loop until the area has been painted and asks for no further paint
    // (at most five seconds).
    void PumpUntilDrawn();

private:
    class Filter;
    std::unique_ptr<Filter> m_filter;
};

// Saves the window as "<name>.png" in $DESKLOR_TEST_OUTPUT (or ./test-output); returns the path.
std::string SavePng(CWnd& wnd, const std::string& name);
// The same for one of Qt's own windows (a message box, the print dialog).
std::string SavePng(QWidget* widget, const std::string& name);
// The same for a picture (a drawing a test compares).
std::string SavePng(const QImage& image, const std::string& name);

}  // namespace ui::test
