/*
 * Turns MFC-style control calls into Qt widget calls, and Qt signals back into notifications to
 * the parent. CreateWidget picks the widget from the style bits, the widget is attached, and
 * OnAttached connects its signals. From then on text, rows and selection live in the widget, where
 * setters write them and getters read them. Signals end in NotifyCommand, where ShouldNotify drops
 * those raised while a control is being built and those caused by program changes that the
 * notification table does not let through. Many setters therefore open a Programmatic scope before
 * they touch the widget.
 */
#include "uicontrols.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

#include "private/controlfactory.h"
#include "private/qtconv.h"
#include "uigdi.h"

using ui::FromQ;
using ui::ToQ;

// ---- The notification table: decided once for every control kind ----
const std::vector<ui::NotificationRule>& ui::NotificationRules() {
    // Built on first use and kept for the life of the process, so the returned reference stays
    // valid. A true third field means the code is sent even when the program itself made the
    // change.
    static const std::vector<NotificationRule> rules = {
        {ControlKind::Button, BN_CLICKED, false},
        {ControlKind::Edit, EN_CHANGE, true},  // SetWindowText sends it too
        {ControlKind::ComboBox, CBN_SELCHANGE, false},
        {ControlKind::ListBox, LBN_SELCHANGE, false},
        {ControlKind::ListBox, LBN_DBLCLK, false},
        {ControlKind::CheckListBox, LBN_SELCHANGE, false},
        {ControlKind::CheckListBox, CLBN_CHKCHANGE, false},
        {ControlKind::ListCtrl, LVN_ITEMCHANGED, true},  // inserts, selection and check changes
        {ControlKind::ListCtrl, NM_CLICK, false},
        {ControlKind::ListCtrl, NM_DBLCLK, false},
        {ControlKind::ListCtrl, NM_RCLICK, false},
        {ControlKind::TreeCtrl, TVN_SELCHANGED, true},  // SelectItem and deleting the selection too
        {ControlKind::TreeCtrl, NM_CLICK, false},
        {ControlKind::TreeCtrl, NM_RCLICK, false},
        {ControlKind::TreeCtrl, NM_DBLCLK, false},
        {ControlKind::TabCtrl, TCN_SELCHANGE, false},
        {ControlKind::DateTime, DTN_DATETIMECHANGE, false},
    };
    return rules;
}

// A pair missing from the table counts as false, so a combo's CBN_EDITCHANGE is not sent for a
// change made by the program.
bool ui::NotifiesOnProgrammaticChange(ControlKind kind, UINT code) {
    for (const NotificationRule& r : NotificationRules())
        if (r.kind == kind && r.code == code) return r.programmatic;
    return false;
}

// Selections stay visible when the control has no focus (LVS_SHOWSELALWAYS, TVS_SHOWSELALWAYS),
// in the system's pale colour for that state.
void ui::ShowSelectionWithoutFocus(QWidget* w) {
    QPalette p = w->palette();
    // Only the Inactive colour group is changed, so the highlight of an active control keeps its
    // normal colours.
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(217, 217, 217));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(0, 0, 0));
    w->setPalette(p);
}

// ---- CControlWnd ----
BOOL CControlWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The parent must already have a widget, because the new widget is created as its child.
    // WS_CHILD is added whether or not the caller passed it, and the text is left out here for the
    // derived Create methods to set.
    if (!parent || !parent->GetWidget()) return FALSE;
    return ui::CreateControlWidget(*this, parent->GetWidget(), id, style | WS_CHILD, 0, CRect(rect), nullptr) ? TRUE : FALSE;
}

void CControlWnd::SetInitialText(const wchar_t* text) {
    if (!text || !GetWidget()) return;
    // m_silent is a counter, not a flag, so this can run inside another silent stretch without
    // ending it early. While it is above zero ShouldNotify refuses every code, even the EN_CHANGE
    // that a later SetWindowText would send.
    ++m_silent;
    SetTextOfWidget(ToQ(text));
    --m_silent;
}

bool CControlWnd::ShouldNotify(UINT code) const {
    // Silence and a missing window win over everything else. After that a person's action passes,
    // and a change by the program passes only if the table says so: CEdit::SetTextOfWidget still
    // sends EN_CHANGE, while CComboBox::SetCurSel sends no CBN_SELCHANGE.
    if (m_silent > 0 || !m_hWnd) return false;
    return !InProgrammaticChange() || ui::NotifiesOnProgrammaticChange(m_kind, code);
}

void CControlWnd::NotifyCommand(UINT code) {
    if (ShouldNotify(code)) NotifyParentCommand(code);
}

// A caller that acts on the parent's answer sees 0 when the notification was held back.
LRESULT CControlWnd::NotifyCode(NMHDR& hdr, UINT code) { return ShouldNotify(code) ? NotifyParent(hdr, code) : 0; }

// ---- Template controls ----
std::unique_ptr<CWnd> ui::CreateTemplateControl(DlgItemKind kind, DWORD) {
    // Push buttons, check boxes, radio buttons and group boxes share CButton, because
    // CButton::CreateWidget picks the Qt widget from the style. The style has to go through
    // TemplateItemStyle before that, or a check box row without type bits would come out as a push
    // button.
    switch (kind) {
    case DlgItemKind::Label: return std::make_unique<CStatic>();
    case DlgItemKind::Edit: return std::make_unique<CEdit>();
    case DlgItemKind::PushButton:
    case DlgItemKind::CheckBox:
    case DlgItemKind::RadioButton:
    case DlgItemKind::GroupBox: return std::make_unique<CButton>();
    case DlgItemKind::ComboBox: return std::make_unique<CComboBox>();
    case DlgItemKind::ListBox: return std::make_unique<CListBox>();
    case DlgItemKind::ListCtrl: return std::make_unique<CListCtrl>();
    case DlgItemKind::TreeCtrl: return std::make_unique<CTreeCtrl>();
    case DlgItemKind::TabCtrl: return std::make_unique<CTabCtrl>();
    case DlgItemKind::DateTime: return std::make_unique<CDateTimeCtrl>();
    case DlgItemKind::RichEdit: return std::make_unique<CRichEditCtrl>();
    case DlgItemKind::Progress: return std::make_unique<CProgressCtrl>();
    case DlgItemKind::Custom: return std::make_unique<CWnd>();
    }
    // Reached for a kind that no case names; a plain CWnd keeps the result non-null.
    return std::make_unique<CWnd>();
}

namespace {
// The template's kind decides the button type when the style does not say it.
DWORD ButtonTypeFor(DlgItemKind kind, DWORD style) {
    // The type is a number in the low bits, not a set of flags, so the old one is cleared before a
    // new one is put in. A check box row with type 0 becomes BS_AUTOCHECKBOX, one with BS_CHECKBOX
    // stays manual, and a group box row gets BS_GROUPBOX whatever it asked for.
    DWORD type = style & BS_TYPEMASK;
    switch (kind) {
    case DlgItemKind::CheckBox: return type == BS_CHECKBOX ? style : (style & ~BS_TYPEMASK) | BS_AUTOCHECKBOX;
    case DlgItemKind::RadioButton: return type == BS_RADIOBUTTON ? style : (style & ~BS_TYPEMASK) | BS_AUTORADIOBUTTON;
    case DlgItemKind::GroupBox: return (style & ~BS_TYPEMASK) | BS_GROUPBOX;
    default: return style;
    }
}
}  // namespace

bool ui::CreateControlWidget(CWnd& control, QWidget* parent, UINT id, DWORD style, DWORD exStyle, const CRect& rect,
                             const wchar_t* text) {
    // Null for a plain CWnd, as a Custom row gets; such a window has no m_silent to raise.
    auto* ctrl = dynamic_cast<CControlWnd*>(&control);
    if (ctrl) ++ctrl->m_silent;
    QWidget* w = control.CreateWidget(parent, style);
    // Attaching comes before the text, because the text is written into the attached widget. The
    // silence raised above spans both steps, so the first text tells the parent nothing.
    control.AttachWidget(w, id, style, exStyle);
    w->setGeometry(ToQ(rect));
    if (text) control.SetWindowText(text);
    // Both branches matter in Qt: a child added to a visible parent stays hidden until show(), and
    // a child that was not explicitly hidden appears together with its parent.
    if (style & WS_VISIBLE) w->show();
    else w->hide();
    if (ctrl) --ctrl->m_silent;
    return true;
}

bool ui::WantsReturnKey(const CWnd& control) {
    const auto* edit = dynamic_cast<const CEdit*>(&control);
    const auto* rich = dynamic_cast<const CRichEditCtrl*>(&control);
    // The class is tested as well as the bits, because each control class gives the low style bits
    // its own meaning.
    return (edit || rich) && (control.GetStyle() & ES_MULTILINE) && (control.GetStyle() & ES_WANTRETURN);
}

bool ui::IsPushButton(const CWnd& control) {
    // BS_PUSHBUTTON is type 0, which the styles of many other controls match too; the cast to
    // CButton rules those out.
    DWORD type = control.GetStyle() & BS_TYPEMASK;
    return dynamic_cast<const CButton*>(&control) &&
           (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW);
}

DWORD ui::TemplateItemStyle(DlgItemKind kind, DWORD style) { return ButtonTypeFor(kind, style); }

// ---- CStatic ----
BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CControlWnd::Create(style, rect, parent, id)) return FALSE;
    // The text follows once the widget exists, since SetInitialText does nothing without one.
    SetInitialText(text);
    return TRUE;
}

QWidget* CStatic::CreateWidget(QWidget* parent, DWORD style) {
    auto* label = new QLabel(parent);
    // The low two bits hold the alignment. Whatever is neither centre nor right, SS_ICON included,
    // falls to the left.
    Qt::Alignment align = (style & 0x3) == SS_CENTER ? Qt::AlignHCenter : (style & 0x3) == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
    label->setAlignment(align | ((style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
    // SS_CENTERIMAGE stands for one vertically centred line, so wrapping is on only without it.
    label->setWordWrap((style & SS_CENTERIMAGE) == 0);
    // Without this the label would guess the format, and a text such as "<b>name</b>" would lose
    // its tags and turn bold.
    label->setTextFormat(Qt::PlainText);
    return label;
}

namespace {
// A static control breaks the line at CR LF, at a lone CR and at a lone LF ("\r\r" leaves an
// empty line between two paragraphs); Qt's label breaks at LF only.
QString WithLineFeeds(QString text) {
    // Pairs go first. If lone CRs were replaced first, "a\r\nb" would become "a\n\nb" and gain an
    // empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The text as set, line ends and all, is kept on the label, where a member control that takes
// the template's control over (DDX_Control) finds it too.
constexpr char kStaticTextProperty[] = "_desklor_static_text";
constexpr int kIconSize = 32;  // the large icon size a static control shows
}  // namespace

void CStatic::SetTextOfWidget(const QString& text) {
    auto* label = ui::WidgetOrStandIn<QLabel>(GetWidget());
    // Stored before anything is converted, so TextOfWidget gives back the original line ends, and
    // for an SS_ICON control the resource number, although the label shows something else.
    label->setProperty(kStaticTextProperty, text);
    if ((GetStyle() & SS_TYPEMASK) != SS_ICON) {
        label->setText(WithLineFeeds(text));
        return;
    }
    // SS_ICON: the text names the icon resource, which the control shows at its top left.
    const HICON icon = ui::LoadIconResource(text.toUInt());
    // A null icon sets an empty pixmap, which clears whatever the label showed before. A text that
    // is not a number asks for icon 0.
    label->setPixmap(icon ? static_cast<const QIcon*>(icon)->pixmap(kIconSize, kIconSize) : QPixmap());
}
QString CStatic::TextOfWidget() const {
    return ui::WidgetOrStandIn<QLabel>(GetWidget())->property(kStaticTextProperty).toString();
}

// ---- CEdit ----
namespace {
// A CEdit sits on one of two widget classes. qobject_cast gives null for the other class and for a
// null pointer, so a method can try both and falls through when there is no window.
QLineEdit* LineEditOf(QWidget* w) { return qobject_cast<QLineEdit*>(w); }
QPlainTextEdit* TextEditOf(QWidget* w) { return qobject_cast<QPlainTextEdit*>(w); }

// Runs at creation and again from OnStyleChanged, so each setting is written for both cases, bit
// set and bit clear, rather than only switched on.
void ApplyEditStyle(QLineEdit* line, DWORD style) {
    line->setEchoMode((style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
    line->setReadOnly((style & ES_READONLY) != 0);
    // ES_NUMBER only stops a person typing other characters; the program may set any text.
    line->setValidator((style & ES_NUMBER) ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line) : nullptr);
    Qt::Alignment align = (style & 0x3) == ES_CENTER ? Qt::AlignHCenter : (style & 0x3) == ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
    line->setAlignment(align | Qt::AlignVCenter);
}
}  // namespace

QWidget* CEdit::CreateWidget(QWidget* parent, DWORD style) {
    // The choice between the two widgets is made once, here. A later change of ES_MULTILINE does
    // not exchange the widget.
    if (style & ES_MULTILINE) {
        auto* text = new QPlainTextEdit(parent);
        text->setReadOnly((style & ES_READONLY) != 0);
        return text;
    }
    auto* line = new QLineEdit(parent);
    ApplyEditStyle(line, style);
    return line;
}

// textChanged fires for typing and for setText alike, and ShouldNotify tells them apart. Guard()
// is the context object of the connection: Qt drops the lambda, which holds this, when that object
// is destroyed.
void CEdit::OnAttached() {
    if (QLineEdit* line = LineEditOf(GetWidget()))
        QObject::connect(line, &QLineEdit::textChanged, Guard(), [this] { NotifyCommand(EN_CHANGE); });
    else if (QPlainTextEdit* text = TextEditOf(GetWidget()))
        QObject::connect(text, &QPlainTextEdit::textChanged, Guard(), [this] { NotifyCommand(EN_CHANGE); });
}

void CEdit::OnStyleChanged(DWORD) {
    if (QLineEdit* line = LineEditOf(GetWidget())) ApplyEditStyle(line, GetStyle());
}

void CEdit::SetTextOfWidget(const QString& text) {
    // Qt emits textChanged inside setText, so the scope has to be open before the call.
    Programmatic p(*this);
    if (QLineEdit* line = LineEditOf(GetWidget())) line->setText(text);
    else if (QPlainTextEdit* edit = TextEditOf(GetWidget())) edit->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QString CEdit::TextOfWidget() const {
    if (QLineEdit* line = LineEditOf(GetWidget())) return line->text();
    // Reverses the conversion made when the text was set: "a\r\nb" is held as three characters and
    // read back as four.
    if (QPlainTextEdit* edit = TextEditOf(GetWidget())) return edit->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return QString();
}

BOOL CEdit::SetReadOnly(BOOL readOnly) {
    ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
    // The line edit gets its new state through OnStyleChanged, which has no branch for the
    // multi-line widget; that one is set directly here.
    if (QPlainTextEdit* edit = TextEditOf(GetWidget())) edit->setReadOnly(readOnly != FALSE);
    return TRUE;
}

void CEdit::SetLimitText(UINT max) {
    // 0 selects the default limit of 32767 characters. Larger values are capped before the cast,
    // since 0xFFFFFFFF would otherwise become -1.
    if (QLineEdit* line = LineEditOf(GetWidget())) line->setMaxLength(max == 0 ? 32767 : static_cast<int>(std::min<UINT>(max, 0x7FFFFFF)));
}

void CEdit::SetSel(int start, int end, BOOL) {
    QLineEdit* line = LineEditOf(GetWidget());
    if (!line) return;
    int length = line->text().size();
    if (start < 0) {
        line->deselect();
        return;
    }
    // An end of -1, or one past the text, means the end of the text. SetSel(0, -1) on "hello" sets
    // end to 5, and Qt is then given start 0 and length 5, because it takes a length and not an
    // end position.
    if (end < 0 || end > length) end = length;
    line->setSelection(start, end - start);
}

void CEdit::GetSel(int& start, int& end) const {
    start = end = 0;
    if (QLineEdit* line = LineEditOf(GetWidget())) {
        // With nothing selected both values are the caret position. Otherwise end is the position
        // just after the last selected character.
        start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        end = line->hasSelectedText() ? line->selectionEnd() : start;
    }
}

void CEdit::ReplaceSel(LPCTSTR text, BOOL) {
    // The insertion replaces the selected text, or goes in at the caret when nothing is selected.
    // It counts as a program change, yet EN_CHANGE still goes out because its table entry is true.
    Programmatic p(*this);
    if (QLineEdit* line = LineEditOf(GetWidget())) line->insert(ToQ(text));
    else if (QPlainTextEdit* edit = TextEditOf(GetWidget())) edit->insertPlainText(ToQ(text));
}

void CEdit::SetPasswordChar(wchar_t ch) {
    if (QLineEdit* line = LineEditOf(GetWidget())) line->setEchoMode(ch ? QLineEdit::Password : QLineEdit::Normal);
}

int CEdit::GetLineCount() const {
    // An empty document still has one block, so neither kind of edit reports 0 lines.
    if (QPlainTextEdit* edit = TextEditOf(GetWidget())) return edit->blockCount();
    return 1;
}

// ---- CButton ----
class ButtonWidget : public QPushButton {
public:
    explicit ButtonWidget(QWidget* parent) : QPushButton(parent) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        // Owner and style are looked up at each paint, so a switch to or from BS_OWNERDRAW through
        // SetButtonStyle shows at the next one.
        CButton* owner = ui::OwnerOf<CButton>(this);
        if (!owner || (owner->GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW) {
            QPushButton::paintEvent(e);
            return;
        }
        // Owner-drawn: the button's DrawItem paints the whole face.
        QPainter painter(this);
        painter.setFont(font());
        // Declared after the painter, so it is destroyed first and does not outlive what it draws
        // on.
        CDC dc(&painter);
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(owner->GetDlgCtrlID());
        dis.itemAction = ODA_DRAWENTIRE;
        // The Windows state flags are rebuilt from the widget: an enabled button held down with
        // the focus gives ODS_SELECTED | ODS_FOCUS.
        dis.itemState = (isDown() ? ODS_SELECTED : 0) | (isEnabled() ? 0 : ODS_DISABLED) | (hasFocus() ? ODS_FOCUS : 0);
        dis.hwndItem = owner->m_hWnd;
        dis.hDC = &dc;
        dis.rcItem = CRect(0, 0, width(), height());
        owner->DrawItem(&dis);
    }
};

BOOL CButton::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CControlWnd::Create(style, rect, parent, id)) return FALSE;
    SetInitialText(caption);
    return TRUE;
}

QWidget* CButton::CreateWidget(QWidget* parent, DWORD style) {
    switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX: {
        auto* box = new QCheckBox(parent);
        box->setLayoutDirection((style & BS_LEFTTEXT) ? Qt::RightToLeft : Qt::LeftToRight);
        return box;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        auto* radio = new QRadioButton(parent);
        radio->setAutoExclusive(false);  // groups follow WS_GROUP, as in a dialog
        return radio;
    }
    case BS_GROUPBOX: return new QGroupBox(parent);
    default: {
        auto* button = new ButtonWidget(parent);
        // Inside a dialog Qt makes push buttons react to Enter by themselves; this leaves the key
        // to the dialog.
        button->setAutoDefault(false);
        return button;
    }
    }
}

void CButton::OnAttached() {
    // clicked comes from a person or from Click(), not from setChecked(), so SetCheck and the
    // clearing of group siblings send no BN_CLICKED.
    if (auto* button = qobject_cast<QAbstractButton*>(GetWidget()))
        QObject::connect(button, &QAbstractButton::clicked, Guard(), [this] { OnClicked(); });
}

void CButton::OnClicked() {
    auto* button = qobject_cast<QAbstractButton*>(GetWidget());
    // Qt has already toggled a checkable button when clicked arrives. The two manual types flip it
    // back, so the BN_CLICKED handler sees the state from before the click. BS_AUTOCHECKBOX keeps
    // Qt's toggle and needs no case.
    switch (GetStyle() & BS_TYPEMASK) {
    case BS_CHECKBOX:
        button->setChecked(!button->isChecked());  // not automatic: the program decides
        break;
    case BS_RADIOBUTTON:
        button->setChecked(!button->isChecked());
        break;
    case BS_AUTORADIOBUTTON:
        button->setChecked(true);  // clicking a checked radio button leaves it checked
        UncheckGroupSiblings();
        break;
    default: break;
    }
    // Sent last, so the handler finds the final check states of the whole group.
    NotifyCommand(BN_CLICKED);
}

// Auto radio buttons of one group: from the nearest WS_GROUP control back to the next one.
void CButton::UncheckGroupSiblings() {
    CWnd* parent = GetParent();
    if (!parent) return;
    std::vector<CWnd*> siblings = parent->GetChildWindows();
    auto self = std::find(siblings.begin(), siblings.end(), this);
    if (self == siblings.end()) return;
    // The range starts at the nearest WS_GROUP control at or before this one, or at the first
    // child, and stops short of the next WS_GROUP. For children A (group), B, C, D (group) and a
    // click on C it is A, B, C. Controls of other types in the range are left alone.
    auto first = self;
    while (first != siblings.begin() && !((*first)->GetStyle() & WS_GROUP)) --first;
    auto last = self + 1;
    while (last != siblings.end() && !((*last)->GetStyle() & WS_GROUP)) ++last;
    for (auto it = first; it != last; ++it) {
        auto* other = dynamic_cast<CButton*>(*it);
        if (other && other != this && (other->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON) other->SetCheck(BST_UNCHECKED);
    }
}

void CButton::Click() {
    if (auto* button = qobject_cast<QAbstractButton*>(GetWidget())) {
        if (button->isEnabled()) button->click();
    }
}

void CButton::SetButtonStyle(UINT style, BOOL) {
    // Replaces the low byte of the style only. The widget made by CreateWidget stays, so this
    // suits changes among push button types.
    ModifyStyle(0xFF, style & 0xFF);
    if (GetWidget()) GetWidget()->update();
}

void CButton::SetTextOfWidget(const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
    if (auto* button = qobject_cast<QAbstractButton*>(GetWidget())) button->setText(shown);
    else if (auto* group = qobject_cast<QGroupBox*>(GetWidget())) group->setTitle(shown);
    GetWidget()->setProperty("_desklor_text", text);  // only reached with a window (CWnd::SetWindowText)
}

// Returns the caption with its ampersands, which the text on the widget no longer has.
QString CButton::TextOfWidget() const { return GetWidget()->property("_desklor_text").toString(); }

void CButton::SetCheckState(int check) {
    if (auto* button = qobject_cast<QAbstractButton*>(GetWidget())) button->setChecked(check != BST_UNCHECKED);
}

int CButton::GetCheckState() const {
    auto* button = qobject_cast<QAbstractButton*>(GetWidget());
    // A push button is not checkable and a group box is not a QAbstractButton, so both report
    // BST_UNCHECKED.
    return button && button->isCheckable() && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// ---- Item lists shared by combo and list boxes ----
namespace {
constexpr int kItemDataRole = Qt::UserRole;

// Where a sorted (CBS_SORT, LBS_SORT) list puts a new string: after its equals, case ignored.
int SortedPosition(int count, const QString& text, const std::function<QString(int)>& textAt) {
    // A linear scan for the first entry greater than the text, which is right only while the list
    // is sorted. Adding "bob" to apple, Bob, cat gives index 2.
    int index = 0;
    while (index < count && QString::compare(textAt(index), text, Qt::CaseInsensitive) <= 0) ++index;
    return index;
}

// FindStringExact: the whole string, case ignored, searching from after startAfter and wrapping.
int FindExact(int count, int startAfter, const QString& text, const std::function<QString(int)>& textAt) {
    for (int n = 0; n < count; ++n) {
        // With 4 entries and startAfter 2 the order is 3, 0, 1, 2, so the starting entry is
        // checked last. An empty list skips the loop, so the remainder is not taken by zero.
        int i = startAfter < 0 ? n : (startAfter + 1 + n) % count;
        if (QString::compare(textAt(i), text, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}
}  // namespace

// ---- CComboBox ----
namespace {
QComboBox* ComboOf(QWidget* w) { return ui::WidgetOrStandIn<QComboBox>(w); }
}  // namespace

QWidget* CComboBox::CreateWidget(QWidget* parent, DWORD style) {
    auto* combo = new QComboBox(parent);
    combo->setEditable((style & 0x3) == CBS_DROPDOWN || (style & 0x3) == CBS_SIMPLE);
    // Under Qt's default policy, Enter in an editable combo would add the typed text to the list
    // as a new row.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(20);
    // A combo box's window height on Windows includes its drop-down list; only the box shows.
    combo->setMaximumHeight(combo->sizeHint().height());
    return combo;
}

void CComboBox::OnAttached() {
    // currentIndexChanged fires for program changes too, which the Programmatic scopes in the
    // methods below hold back. textEdited fires for typing only, so SetTextOfWidget leads to no
    // CBN_EDITCHANGE.
    QObject::connect(ComboOf(GetWidget()), qOverload<int>(&QComboBox::currentIndexChanged), Guard(), [this] { NotifyCommand(CBN_SELCHANGE); });
    if (QLineEdit* edit = ComboOf(GetWidget())->lineEdit())
        QObject::connect(edit, &QLineEdit::textEdited, Guard(), [this] { NotifyCommand(CBN_EDITCHANGE); });
}

int CComboBox::AddString(LPCTSTR text) {
    QComboBox* combo = ComboOf(GetWidget());
    int index = (GetStyle() & CBS_SORT) ? SortedPosition(combo->count(), ToQ(text), [combo](int i) { return combo->itemText(i); })
                                        : combo->count();
    return InsertString(index, text);
}

int CComboBox::InsertString(int index, LPCTSTR text) {
    Programmatic p(*this);
    QComboBox* combo = ComboOf(GetWidget());
    // A negative or too large index appends. The position is otherwise taken as given, even with
    // CBS_SORT; only AddString sorts.
    if (index < 0 || index > combo->count()) index = combo->count();
    int current = combo->currentIndex();
    combo->insertItem(index, ToQ(text), QVariant::fromValue<qulonglong>(0));
    // Windows adds without selecting; Qt selects the first item of an empty list.
    if (current < 0 && !combo->isEditable()) combo->setCurrentIndex(-1);
    return index;
}

int CComboBox::DeleteString(UINT index) {
    Programmatic p(*this);
    QComboBox* combo = ComboOf(GetWidget());
    if (static_cast<int>(index) >= combo->count()) return CB_ERR;
    combo->removeItem(static_cast<int>(index));
    return combo->count();
}

void CComboBox::ResetContent() {
    Programmatic p(*this);
    ComboOf(GetWidget())->clear();
}

int CComboBox::GetCount() const { return ComboOf(GetWidget())->count(); }
int CComboBox::GetCurSel() const { return ComboOf(GetWidget())->currentIndex(); }

int CComboBox::SetCurSel(int select) {
    Programmatic p(*this);
    QComboBox* combo = ComboOf(GetWidget());
    if (select < 0 || select >= combo->count()) {
        // An index out of range clears the selection, so a deliberate SetCurSel(-1) works and
        // still returns CB_ERR.
        combo->setCurrentIndex(-1);
        return CB_ERR;
    }
    combo->setCurrentIndex(select);
    return select;
}

void CComboBox::GetLBText(int index, CString& text) const {
    QComboBox* combo = ComboOf(GetWidget());
    text = index >= 0 && index < combo->count() ? FromQ(combo->itemText(index)) : CString();
}

int CComboBox::GetLBTextLen(int index) const {
    QComboBox* combo = ComboOf(GetWidget());
    // Counted in wchar_t units, as GetLBText delivers them; a QString length can differ for
    // characters outside the 16-bit range.
    return index >= 0 && index < combo->count() ? static_cast<int>(combo->itemText(index).toStdWString().size()) : CB_ERR;
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
    QComboBox* combo = ComboOf(GetWidget());
    if (index < 0 || index >= combo->count()) return CB_ERR;
    combo->setItemData(index, QVariant::fromValue<qulonglong>(data), kItemDataRole);
    return 0;
}

DWORD_PTR CComboBox::GetItemData(int index) const {
    QComboBox* combo = ComboOf(GetWidget());
    // The error value has the same bits as stored data of -1, so a caller that stores such data
    // must check the index itself.
    if (index < 0 || index >= combo->count()) return static_cast<DWORD_PTR>(CB_ERR);
    return static_cast<DWORD_PTR>(combo->itemData(index, kItemDataRole).toULongLong());
}

int CComboBox::FindStringExact(int startAfter, LPCTSTR text) const {
    QComboBox* combo = ComboOf(GetWidget());
    return FindExact(combo->count(), startAfter, ToQ(text), [combo](int i) { return combo->itemText(i); });
}

int CComboBox::SelectString(int startAfter, LPCTSTR text) {
    QComboBox* combo = ComboOf(GetWidget());
    QString t = ToQ(text);
    // Matches by prefix, unlike FindStringExact: "ab" selects "Abc". A negative startAfter begins
    // at the first row.
    for (int i = startAfter < 0 ? 0 : startAfter + 1; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(t, Qt::CaseInsensitive)) return SetCurSel(i);
    return CB_ERR;
}

int CComboBox::SetItemHeight(int, UINT height) {
    ComboOf(GetWidget())->setMinimumHeight(static_cast<int>(height));
    return 0;
}

void CComboBox::ShowDropDown(BOOL show) {
    if (show) ComboOf(GetWidget())->showPopup();
    else ComboOf(GetWidget())->hidePopup();
}

void CComboBox::SetTextOfWidget(const QString& text) {
    QComboBox* combo = ComboOf(GetWidget());
    // Only an editable combo has a text of its own; for a pure drop-down list the call changes
    // nothing.
    if (combo->isEditable()) {
        Programmatic p(*this);
        combo->setEditText(text);
    }
}

QString CComboBox::TextOfWidget() const { return ComboOf(GetWidget())->currentText(); }

// ---- CListBox / CCheckListBox ----
namespace {
QListWidget* ListOf(QWidget* w) { return ui::WidgetOrStandIn<QListWidget>(w); }
}  // namespace

// Owner-drawn list boxes (LBS_OWNERDRAWFIXED): each row is painted by the control's DrawItem.
class OwnerDrawListDelegate : public QStyledItemDelegate {
public:
    // A view does not own its delegate, so the parent passed here decides its lifetime. OnAttached
    // passes Guard(), and the plain owner pointer must stay valid that long.
    OwnerDrawListDelegate(CListBox* owner, QObject* parent) : QStyledItemDelegate(parent), m_owner(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The view uses one painter for all its rows, so the font, pen or clipping that DrawItem
        // leaves behind must not reach the next row.
        painter->save();
        painter->setFont(option.font);
        CDC dc(painter);
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_LISTBOX;
        dis.CtlID = static_cast<UINT>(m_owner->GetDlgCtrlID());
        dis.itemID = static_cast<UINT>(index.row());
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = ((option.state & QStyle::State_Selected) ? ODS_SELECTED : 0) |
                        ((option.state & QStyle::State_HasFocus) ? ODS_FOCUS : 0) |
                        ((option.state & QStyle::State_Enabled) ? 0 : ODS_DISABLED);
        dis.hwndItem = m_owner->m_hWnd;
        dis.hDC = &dc;
        dis.rcItem = ui::FromQ(option.rect);
        dis.itemData = static_cast<ULONG_PTR>(index.data(kItemDataRole).toULongLong());
        m_owner->DrawItem(&dis);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_owner->GetItemHeight(index.row()));
    }

private:
    CListBox* m_owner;
};

// The list box's background comes from its reflected WM_CTLCOLOR, as Windows asks the parent
// and MFC hands the question back to the control: a brush fills what the rows leave free.
class ListBoxWidget : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void paintEvent(QPaintEvent* e) override {
        // The background goes down before the rows. The braces also end this painter before the
        // base class opens its own on the viewport, since Qt allows one active painter per device.
        if (auto* owner = dynamic_cast<CListBox*>(CWnd::FromWidget(this))) {
            QPainter painter(viewport());
            CDC dc(&painter);
            if (CBrush* brush = owner->CtlColor(&dc, CTLCOLOR_LISTBOX))
                painter.fillRect(viewport()->rect(), QColor(GetRValue(brush->m_color), GetGValue(brush->m_color), GetBValue(brush->m_color)));
        }
        QListWidget::paintEvent(e);
        PaintEmptyText();
    }

private:
    // Centred a line down, in the list's own font and a muted colour, as the list control's.
    void PaintEmptyText() {
        const auto* owner = dynamic_cast<CListBox*>(CWnd::FromWidget(this));
        if (!owner || owner->GetEmptyText().IsEmpty() || count() != 0) return;
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        // With a line height of 16 the text starts 8 pixels below the top edge.
        const int line = fontMetrics().height();
        painter.drawText(viewport()->rect().adjusted(0, line / 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                         ToQ(owner->GetEmptyText()));
    }
};

void CListBox::SetEmptyText(LPCTSTR text) {
    const CString wanted(text ? text : L"");
    // An unchanged text returns early and costs no repaint. Null and the empty string both mean no
    // text.
    if (wanted == m_emptyText) return;
    m_emptyText = wanted;
    if (auto* list = dynamic_cast<QListWidget*>(GetWidget())) list->viewport()->update();
}

QWidget* CListBox::CreateWidget(QWidget* parent, DWORD style) {
    auto* list = new ListBoxWidget(parent);
    list->setSelectionMode((style & LBS_EXTENDEDSEL) ? QAbstractItemView::ExtendedSelection
                           : (style & LBS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                       : QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    return list;
}

void CListBox::OnAttached() {
    QListWidget* list = ListOf(GetWidget());
    if (GetStyle() & LBS_OWNERDRAWFIXED) {
        list->setItemDelegate(new OwnerDrawListDelegate(this, Guard()));
        // Uniform sizes would make the view measure one row and reuse the result; owner-drawn rows
        // are each measured through the delegate.
        list->setUniformItemSizes(false);
    }
    QObject::connect(list, &QListWidget::itemSelectionChanged, Guard(), [this] {
        // LBS_NOTIFY is read when the signal fires, not when it is connected, so a later style
        // change takes effect.
        if (GetStyle() & LBS_NOTIFY) NotifyCommand(LBN_SELCHANGE);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, Guard(), [this] {
        if (GetStyle() & LBS_NOTIFY) NotifyCommand(LBN_DBLCLK);
    });
}

QListWidgetItem* CListBox::Item(int index) const {
    QListWidget* list = ListOf(GetWidget());
    return index >= 0 && index < list->count() ? list->item(index) : nullptr;
}

int CListBox::AddString(LPCTSTR text) {
    QListWidget* list = ListOf(GetWidget());
    int index = (GetStyle() & LBS_SORT) ? SortedPosition(list->count(), ToQ(text), [list](int i) { return list->item(i)->text(); })
                                        : list->count();
    return InsertString(index, text);
}

int CListBox::InsertString(int index, LPCTSTR text) {
    Programmatic p(*this);
    QListWidget* list = ListOf(GetWidget());
    if (index < 0 || index > list->count()) index = list->count();
    auto* item = new QListWidgetItem(ToQ(text));
    item->setData(kItemDataRole, QVariant::fromValue<qulonglong>(0));
    list->insertItem(index, item);
    // A row shows a check box only once it has a check state. Setting it emits itemChanged, which
    // the scope above keeps from being reported as CLBN_CHKCHANGE.
    if (GetControlKind() == ui::ControlKind::CheckListBox) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return index;
}

int CListBox::DeleteString(UINT index) {
    Programmatic p(*this);
    QListWidgetItem* item = Item(static_cast<int>(index));
    if (!item) return LB_ERR;
    // Deleting a QListWidgetItem also takes it out of its list, so the count returned is that of
    // the remaining rows.
    delete item;
    return GetCount();
}

void CListBox::ResetContent() {
    Programmatic p(*this);
    ListOf(GetWidget())->clear();
}

int CListBox::GetCount() const { return ListOf(GetWidget())->count(); }

int CListBox::GetCurSel() const {
    QListWidget* list = ListOf(GetWidget());
    // In a multiple-selection list the answer is the row with the caret, which need not be
    // selected; GetSelItems gives the selection.
    if (list->selectionMode() != QAbstractItemView::SingleSelection) return GetCaretIndex();
    QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? LB_ERR : list->row(selected.first());
}

int CListBox::SetCurSel(int select) {
    Programmatic p(*this);
    QListWidget* list = ListOf(GetWidget());
    if (select < 0 || select >= list->count()) {
        list->clearSelection();
        return LB_ERR;
    }
    list->setCurrentRow(select, QItemSelectionModel::ClearAndSelect);
    return select;
}

int CListBox::GetText(int index, CString& text) const {
    QListWidgetItem* item = Item(index);
    text = item ? FromQ(item->text()) : CString();
    return item ? text.GetLength() : LB_ERR;
}

int CListBox::GetTextLen(int index) const {
    CString text;
    return GetText(index, text);
}

int CListBox::SetItemData(int index, DWORD_PTR data) {
    QListWidgetItem* item = Item(index);
    if (!item) return LB_ERR;
    item->setData(kItemDataRole, QVariant::fromValue<qulonglong>(data));
    return 0;
}

DWORD_PTR CListBox::GetItemData(int index) const {
    QListWidgetItem* item = Item(index);
    return item ? static_cast<DWORD_PTR>(item->data(kItemDataRole).toULongLong()) : static_cast<DWORD_PTR>(LB_ERR);
}

int CListBox::FindStringExact(int startAfter, LPCTSTR text) const {
    QListWidget* list = ListOf(GetWidget());
    return FindExact(list->count(), startAfter, ToQ(text), [list](int i) { return list->item(i)->text(); });
}

int CListBox::GetSel(int index) const {
    QListWidgetItem* item = Item(index);
    // LB_ERR is nonzero, so compare the result with 0 or 1 rather than using it as a truth value.
    return item ? (item->isSelected() ? 1 : 0) : LB_ERR;
}

int CListBox::SetSel(int index, BOOL select) {
    Programmatic p(*this);
    QListWidget* list = ListOf(GetWidget());
    // Index -1 addresses all the rows at once: SetSel(-1, TRUE) selects each one in turn.
    if (index == -1) {
        for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(select != FALSE);
        return 0;
    }
    QListWidgetItem* item = Item(index);
    if (!item) return LB_ERR;
    item->setSelected(select != FALSE);
    return 0;
}

int CListBox::GetSelCount() const { return static_cast<int>(ListOf(GetWidget())->selectedItems().size()); }

int CListBox::GetSelItems(int maxItems, LPINT items) const {
    QListWidget* list = ListOf(GetWidget());
    int n = 0;
    // Fills items in ascending row order and stops at maxItems, so the array must have room for
    // that many. The result is the number written.
    for (int i = 0; i < list->count() && n < maxItems; ++i)
        if (list->item(i)->isSelected()) items[n++] = i;
    return n;
}

int CListBox::GetCaretIndex() const {
    QListWidget* list = ListOf(GetWidget());
    // The caret sits on item 0 until it moves, also when nothing is selected.
    int row = list->currentRow();
    return row >= 0 ? row : (list->count() > 0 ? 0 : LB_ERR);
}

int CListBox::SetCaretIndex(int index, BOOL) {
    Programmatic p(*this);
    QListWidget* list = ListOf(GetWidget());
    if (index < 0 || index >= list->count()) return LB_ERR;
    // NoUpdate moves the current row and leaves the selection as it is.
    list->setCurrentRow(index, QItemSelectionModel::NoUpdate);
    return 0;
}

int CListBox::GetTopIndex() const {
    QListWidget* list = ListOf(GetWidget());
    // Probes a point two pixels inside the viewport to find the topmost visible row; no row there,
    // as in an empty list, gives 0.
    QListWidgetItem* item = list->itemAt(2, 2);
    return item ? list->row(item) : 0;
}

int CListBox::SetTopIndex(int index) {
    QListWidgetItem* item = Item(index);
    if (!item) return LB_ERR;
    ListOf(GetWidget())->scrollToItem(item, QAbstractItemView::PositionAtTop);
    return 0;
}

int CListBox::SetItemHeight(int, UINT height) {
    QListWidget* list = ListOf(GetWidget());
    // The property lets GetItemHeight return the value later, which is how the owner-draw delegate
    // sizes its rows. The size hints cover rows already in the list.
    list->setProperty("_desklor_item_height", static_cast<int>(height));
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSizeHint(QSize(-1, static_cast<int>(height)));
    return 0;
}

int CListBox::GetItemHeight(int) const {
    QListWidget* list = ListOf(GetWidget());
    QVariant h = list->property("_desklor_item_height");
    // Before any SetItemHeight a row is the font's height plus 2, so a 16-pixel font gives 18.
    return h.isValid() ? h.toInt() : list->fontMetrics().height() + 2;
}

void CListBox::SetHorizontalExtent(int extent) {
    QListWidget* list = ListOf(GetWidget());
    list->setHorizontalScrollBarPolicy(extent > list->viewport()->width() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void CCheckListBox::OnAttached() {
    CListBox::OnAttached();
    QListWidget* list = ListOf(GetWidget());
    // Added to the base class's connections, so LBN_SELCHANGE and LBN_DBLCLK still work. SetCheck
    // runs in a Programmatic scope and therefore stays quiet, while a person's tick is reported.
    QObject::connect(list, &QListWidget::itemChanged, Guard(), [this](QListWidgetItem*) { NotifyCommand(CLBN_CHKCHANGE); });
}

void CCheckListBox::SetCheck(int index, int check) {
    Programmatic p(*this);
    if (QListWidgetItem* item = Item(index)) item->setCheckState(check ? Qt::Checked : Qt::Unchecked);
}

int CCheckListBox::GetCheck(int index) const {
    QListWidgetItem* item = Item(index);
    return item && item->checkState() == Qt::Checked ? BST_CHECKED : BST_UNCHECKED;
}

void ui::SetPaletteColor(QWidget* widget, QPalette::ColorRole role, COLORREF color) {
    if (!widget) return;
    QPalette p = widget->palette();
    // Sets the role in all the colour groups, so the colour holds for active, inactive and
    // disabled states alike.
    p.setColor(role, QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    widget->setPalette(p);
}
