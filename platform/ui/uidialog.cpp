#include "uidialog.h"

#include <algorithm>
#include <map>
#include <vector>

#include <QDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QPointer>
#include <QTimer>

#include "private/controlfactory.h"
#include "private/paintbridge.h"
#include "private/qtconv.h"
#include "uigdi.h"
#include "uimodal.h"

using ui::FromQ;
using ui::ToQ;

namespace {

std::map<UINT, const DlgTemplate*>& Templates() {
    static std::map<UINT, const DlgTemplate*> templates;
    return templates;
}

QFont TemplateFont(const DlgTemplate& t) {
    QFont font = ui::MakeFont(t.fontFace ? CString(t.fontFace) : CString(), 0, FW_NORMAL);
    font.setPointSize(t.pointSize > 0 ? t.pointSize : 9);
    return font;
}

// The dialog base units of the font the text is drawn in: the average character width and
// the line height. Windows averages the Latin letters of a face whose Latin half-width is half
// an ideograph; the CJK face that draws a console's Chinese text here has narrower Latin
// letters than its own average character, so units from those alone would leave a label
// too narrow for its Chinese text. The wider of the two is taken.
QSize BaseUnits(const QFont& font) {
    QFontMetrics fm(font);
    int latin = (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
    int width = std::max(latin, fm.averageCharWidth());
    return QSize(std::max(width, 1), std::max(fm.height(), 1));
}

std::vector<CDialog*>& RunningModalDialogs() {
    static std::vector<CDialog*> dialogs;
    return dialogs;
}

int MulDiv(int a, int b, int c) { return static_cast<int>((static_cast<long long>(a) * b + (a >= 0 ? c / 2 : -c / 2)) / c); }

}  // namespace

// The dialog's widget: keys, close box and painting all go through the dialog's messages.
class DialogWidget : public QDialog {
public:
    explicit DialogWidget(QWidget* parent) : QDialog(parent, Qt::Dialog) {}

    // Qt's own routes to "cancel" and "ok" (a key no window took) become the same commands.
    void reject() override { Command(IDCANCEL); }
    void accept() override { Command(IDOK); }

protected:
    void paintEvent(QPaintEvent*) override {
        if (CWnd* owner = CWnd::FromWidget(this)) ui::PaintBridge::Paint(this, owner);
    }

private:
    // The dialog is looked up each time: once its window is destroyed the widget has none.
    void Command(int id) {
        if (CWnd* owner = CWnd::FromWidget(this)) owner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
    }
};

// A page inside another window (WS_CHILD template): a plain widget, which keeps the place its
// owner gives it (a child QDialog would re-centre itself when first shown).
class PageWidget : public QWidget {
public:
    explicit PageWidget(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (CWnd* owner = CWnd::FromWidget(this)) ui::PaintBridge::Paint(this, owner);
    }
};

bool ui::RegisterDialogTemplate(const DlgTemplate& dlgTemplate) {
    Templates()[dlgTemplate.id] = &dlgTemplate;
    return true;
}

const DlgTemplate* ui::FindDialogTemplate(UINT id) {
    auto it = Templates().find(id);
    return it == Templates().end() ? nullptr : it->second;
}

CRect ui::DialogUnitsToPixels(const DlgTemplate& t, const RECT& du) {
    QSize base = BaseUnits(TemplateFont(t));
    return CRect(MulDiv(du.left, base.width(), 4), MulDiv(du.top, base.height(), 8), MulDiv(du.right, base.width(), 4),
                 MulDiv(du.bottom, base.height(), 8));
}

// ---- Data exchange ----
void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
    if (!pDX || !pDX->m_pDlgWnd || control.m_hWnd) return;
    control.SubclassDlgItem(static_cast<UINT>(id), pDX->m_pDlgWnd);
}

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
    if (!pDX || !pDX->m_pDlgWnd) return;
    if (pDX->m_bSaveAndValidate)
        pDX->m_pDlgWnd->GetDlgItemText(id, value);
    else
        pDX->m_pDlgWnd->SetDlgItemText(id, value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value) {
    if (!pDX || !pDX->m_pDlgWnd) return;
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(pDX->m_pDlgWnd->GetDlgItemInt(id));
    else
        pDX->m_pDlgWnd->SetDlgItemInt(id, static_cast<UINT>(value));
}

void DDX_Check(CDataExchange* pDX, int id, int& value) {
    if (!pDX || !pDX->m_pDlgWnd) return;
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(pDX->m_pDlgWnd->IsDlgButtonChecked(id));
    else
        pDX->m_pDlgWnd->CheckDlgButton(id, static_cast<UINT>(value));
}

// ---- CDialog ----
const DlgTemplate* CDialog::GetTemplate() const { return m_template ? m_template : ui::FindDialogTemplate(m_nIDHelp); }

QWidget* CDialog::CreateWidget(QWidget* parent, DWORD style) {
    if (style & WS_CHILD) return new PageWidget(parent);
    return new DialogWidget(parent);
}

namespace {
// The caption as the template or the program set it, kept beside the title the window shows.
constexpr char kCaptionProperty[] = "_desklor_caption";
}  // namespace

// A window whose caption is empty shows the application's title in its title bar, where the
// desktop would show the program's file name.
void CDialog::SetTextOfWidget(const QString& text) {
    QWidget* w = GetWidget();
    w->setProperty(kCaptionProperty, text);
    w->setWindowTitle(text.isEmpty() && w->isWindow() ? ToQ(ui::AppTitle()) : text);
}
QString CDialog::TextOfWidget() const { return GetWidget()->property(kCaptionProperty).toString(); }

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_nIDHelp = templateId;
    m_template = nullptr;
    const DlgTemplate* t = GetTemplate();
    return t ? CreateIndirect(*t, parent) : FALSE;
}

BOOL CDialog::CreateIndirect(const DlgTemplate& dlgTemplate, CWnd* parent) {
    m_template = &dlgTemplate;
    m_nIDHelp = dlgTemplate.id;
    if (parent) m_pParentWnd = parent;
    if (!BuildFromTemplate(dlgTemplate, m_pParentWnd, false)) return FALSE;
    if (dlgTemplate.style & WS_VISIBLE) ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CDialog::BuildFromTemplate(const DlgTemplate& t, CWnd* parent, bool modal) {
    if (GetWidget()) return FALSE;
    m_ended = false;
    m_result = -1;
    DWORD style = t.style & ~WS_VISIBLE;
    if (modal) style &= ~WS_CHILD;
    QWidget* parentWidget = parent ? parent->GetWidget() : nullptr;
    QWidget* w = CreateWidget(parentWidget, style);
    AttachWidget(w, 0, style);
    w->setFont(TemplateFont(t));
    SetTextOfWidget(ToQ(t.caption));
    CRect size = ui::DialogUnitsToPixels(t, CRect(0, 0, t.cx, t.cy));
    w->resize(size.Width(), size.Height());
    BuildItems(t);
    if (!(style & WS_CHILD)) CenterWindow();
    // WM_INITDIALOG: OnInitDialog binds the members (DDX_Control) and fills the controls.
    OnInitDialog();
    return GetWidget() != nullptr;
}

void CDialog::BuildItems(const DlgTemplate& t) {
    for (const DlgItem& item : t.items) {
        std::unique_ptr<CWnd> control = ui::CreateTemplateControl(item.kind, item.style);
        CRect r = ui::DialogUnitsToPixels(t, CRect(item.x, item.y, item.x + item.cx, item.y + item.cy));
        DWORD style = ui::TemplateItemStyle(item.kind, item.style);
        style = (style & ~DLG_ITEM_HIDDEN) | WS_CHILD | ((style & DLG_ITEM_HIDDEN) ? 0 : WS_VISIBLE);
        if (!ui::CreateControlWidget(*control, GetWidget(), static_cast<UINT>(item.id), style, item.exStyle, r, item.text)) continue;
        if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && item.kind == DlgItemKind::PushButton)
            m_defId = static_cast<UINT>(item.id);
        m_ownedItems.push_back(std::move(control));
    }
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

INT_PTR CDialog::DoModal() {
    const DlgTemplate* t = GetTemplate();
    if (!t) return -1;
    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    if (owner && (!owner->GetWidget() || owner == this)) owner = nullptr;
    if (owner) owner = owner->GetTopLevelParent();
    if (!BuildFromTemplate(*t, owner, true)) return -1;
    BOOL ownerWasDisabled = owner ? !owner->IsWindowEnabled() : TRUE;
    if (owner && !ownerWasDisabled) owner->EnableWindow(FALSE);
    // Disabling a window leaves the windows it owns enabled, as on Windows: Qt would disable
    // this dialog (a child of the owner's widget) along with its owner.
    if (GetWidget()) GetWidget()->setEnabled(true);
    if (!m_ended) RunModalLoop();
    if (owner && !ownerWasDisabled && owner->m_hWnd) owner->EnableWindow(TRUE);
    int result = m_result;
    DestroyWindow();
    return result;
}

void CDialog::RunModalLoop() {
    auto* dialog = static_cast<QDialog*>(GetWidget());
    ui::ModalRequest request;
    request.kind = ui::ModalKind::Dialog;
    request.dialogId = m_nIDHelp;
    request.dialog = this;
    request.caption = FromQ(dialog->windowTitle());
    request.text.Format(L"%u", m_nIDHelp);
    ui::ModalHandler* handler = ui::GetModalHandler();
    QTimer watchdog;
    if (handler) {
        // The script acts from inside the loop, once the dialog is up.
        QTimer::singleShot(0, Guard(), [handler, request] { handler->DialogOpened(request); });
        if (int ms = handler->WatchdogMilliseconds(); ms > 0) {
            watchdog.setSingleShot(true);
            QObject::connect(&watchdog, &QTimer::timeout, Guard(), [this, handler, request] {
                if (!m_inModalLoop) return;
                handler->DialogHung(request);
                EndDialog(IDCANCEL);
            });
            watchdog.start(ms);
        }
    }
    QPointer<QDialog> guard(dialog);
    m_inModalLoop = true;
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    if (!m_ended) {
        QEventLoop loop;
        m_loop = &loop;
        RunningModalDialogs().push_back(this);
        loop.exec(QEventLoop::DialogExec);
        auto& running = RunningModalDialogs();
        running.erase(std::remove(running.begin(), running.end(), this), running.end());
        m_loop = nullptr;
    }
    m_inModalLoop = false;
    if (guard) guard->hide();
}

void CDialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    if (m_loop) m_loop->exit(result);
    else if (!m_inModalLoop && GetWidget() && !(GetStyle() & WS_CHILD)) GetWidget()->hide();
}

void CDialog::AbortModalLoop() {
    if (!m_inModalLoop) return;
    m_result = -1;
    m_ended = true;
    if (m_loop) m_loop->exit(-1);
}

void CDialog::OnDestroyingFromOutside() { AbortModalLoop(); }

void CDialog::EndAllModalLoops() {
    std::vector<CDialog*> running = RunningModalDialogs();
    for (auto it = running.rbegin(); it != running.rend(); ++it) (*it)->AbortModalLoop();
}

void CDialog::OnOK() {
    if (!m_inModalLoop) return;
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    if (m_inModalLoop) EndDialog(IDCANCEL);
}

void CDialog::OnClose() {
    // The close box is Cancel, as the default dialog procedure makes it.
    CWnd* cancel = GetDlgItem(IDCANCEL);
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    if (HIWORD(wParam) != BN_CLICKED) return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
    default: return FALSE;
    }
}

BOOL CDialog::OnCmdMsg(UINT id, UINT code) {
    if (CWnd::OnCmdMsg(id, code)) return TRUE;
    bool isCommand = code == 0 && (id & 0x8000) && id < 0xF000;
    if (!isCommand) return FALSE;  // control notifications and request codes stop here
    CWnd* owner = m_pParentWnd ? m_pParentWnd : GetParent();
    if (!owner) owner = AfxGetMainWnd();
    if (owner && owner != this && owner->OnCmdMsg(id, code)) return TRUE;
    return ui::RouteToApplication(id, code);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    if (!pMsg || pMsg->message != WM_KEYDOWN || (pMsg->wParam != VK_RETURN && pMsg->wParam != VK_ESCAPE)) return FALSE;
    CWnd* target = CWnd::FromHandle(pMsg->hwnd);
    if (target != this && (!target || !IsChild(target))) return FALSE;
    if (pMsg->wParam == VK_ESCAPE) {
        CWnd* cancel = GetDlgItem(IDCANCEL);
        if (cancel && !cancel->IsWindowEnabled()) return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
        return TRUE;
    }
    if (target && target != this && ui::WantsReturnKey(*target)) return FALSE;
    // Enter on a push button presses it; anywhere else it presses the default button, and
    // sends IDOK when the dialog has no such button at all.
    UINT id = (target && target != this && ui::IsPushButton(*target)) ? static_cast<UINT>(target->GetDlgCtrlID()) : m_defId;
    CWnd* button = GetDlgItem(static_cast<int>(id));
    if (button && !button->IsWindowEnabled()) return TRUE;
    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button ? button->m_hWnd : nullptr));
    return TRUE;
}

void CDialog::MapDialogRect(LPRECT rect) const {
    const DlgTemplate* t = GetTemplate();
    if (rect && t) *rect = ui::DialogUnitsToPixels(*t, *rect);
}

void CDialog::NextDlgCtrl() const {
    if (QWidget* w = GetWidget()) {
        if (QWidget* focus = w->focusWidget()) focus->nextInFocusChain()->setFocus(Qt::TabFocusReason);
    }
}
