#include "uicontrols.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>

#include "private/controlfactory.h"
#include "private/qtconv.h"
#include "uigdi.h"

using ui::FromQ;
using ui::ToQ;

// ---- The notification table: decided once for every control kind ----
const std::vector<ui::NotificationRule>& ui::NotificationRules() {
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

bool ui::NotifiesOnProgrammaticChange(ControlKind kind, UINT code) {
    for (const NotificationRule& r : NotificationRules())
        if (r.kind == kind && r.code == code) return r.programmatic;
    return false;
}

// Selections stay visible when the control has no focus (LVS_SHOWSELALWAYS, TVS_SHOWSELALWAYS),
// in the system's pale colour for that state.
void ui::ShowSelectionWithoutFocus(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(217, 217, 217));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(0, 0, 0));
    w->setPalette(p);
}

// ---- CControlWnd ----
BOOL CControlWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!parent || !parent->GetWidget()) return FALSE;
    return ui::CreateControlWidget(*this, parent->GetWidget(), id, style | WS_CHILD, 0, CRect(rect), nullptr) ? TRUE : FALSE;
}

void CControlWnd::SetInitialText(const wchar_t* text) {
    if (!text || !GetWidget()) return;
    ++m_silent;
    SetTextOfWidget(ToQ(text));
    --m_silent;
}

bool CControlWnd::ShouldNotify(UINT code) const {
    if (m_silent > 0 || !m_hWnd) return false;
    return !InProgrammaticChange() || ui::NotifiesOnProgrammaticChange(m_kind, code);
}

void CControlWnd::NotifyCommand(UINT code) {
    if (ShouldNotify(code)) NotifyParentCommand(code);
}

LRESULT CControlWnd::NotifyCode(NMHDR& hdr, UINT code) { return ShouldNotify(code) ? NotifyParent(hdr, code) : 0; }

// ---- Template controls ----
std::unique_ptr<CWnd> ui::CreateTemplateControl(DlgItemKind kind, DWORD) {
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
    return std::make_unique<CWnd>();
}

namespace {
// The template's kind decides the button type when the style does not say it.
DWORD ButtonTypeFor(DlgItemKind kind, DWORD style) {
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
    auto* ctrl = dynamic_cast<CControlWnd*>(&control);
    if (ctrl) ++ctrl->m_silent;
    QWidget* w = control.CreateWidget(parent, style);
    control.AttachWidget(w, id, style, exStyle);
    w->setGeometry(ToQ(rect));
    if (text) control.SetWindowText(text);
    if (style & WS_VISIBLE) w->show();
    else w->hide();
    if (ctrl) --ctrl->m_silent;
    return true;
}

bool ui::WantsReturnKey(const CWnd& control) {
    const auto* edit = dynamic_cast<const CEdit*>(&control);
    const auto* rich = dynamic_cast<const CRichEditCtrl*>(&control);
    return (edit || rich) && (control.GetStyle() & ES_MULTILINE) && (control.GetStyle() & ES_WANTRETURN);
}

bool ui::IsPushButton(const CWnd& control) {
    DWORD type = control.GetStyle() & BS_TYPEMASK;
    return dynamic_cast<const CButton*>(&control) &&
           (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW);
}

DWORD ui::TemplateItemStyle(DlgItemKind kind, DWORD style) { return ButtonTypeFor(kind, style); }

// ---- CStatic ----
BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CControlWnd::Create(style, rect, parent, id)) return FALSE;
    SetInitialText(text);
    return TRUE;
}

QWidget* CStatic::CreateWidget(QWidget* parent, DWORD style) {
    auto* label = new QLabel(parent);
    Qt::Alignment align = (style & 0x3) == SS_CENTER ? Qt::AlignHCenter : (style & 0x3) == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
    label->setAlignment(align | ((style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
    label->setWordWrap((style & SS_CENTERIMAGE) == 0);
    label->setTextFormat(Qt::PlainText);
    return label;
}

namespace {
// A static control breaks the line at CR LF, at a lone CR and at a lone LF ("\r\r" leaves an
// empty line between two paragraphs); Qt's label breaks at LF only.
QString WithLineFeeds(QString text) {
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
    label->setProperty(kStaticTextProperty, text);
    if ((GetStyle() & SS_TYPEMASK) != SS_ICON) {
        label->setText(WithLineFeeds(text));
        return;
    }
    // SS_ICON: the text names the icon resource, which the control shows at its top left.
    const HICON icon = ui::LoadIconResource(text.toUInt());
    label->setPixmap(icon ? static_cast<const QIcon*>(icon)->pixmap(kIconSize, kIconSize) : QPixmap());
}
QString CStatic::TextOfWidget() const {
    return ui::WidgetOrStandIn<QLabel>(GetWidget())->property(kStaticTextProperty).toString();
}

// ---- CEdit ----
namespace {
QLineEdit* LineEditOf(QWidget* w) { return qobject_cast<QLineEdit*>(w); }
QPlainTextEdit* TextEditOf(QWidget* w) { return qobject_cast<QPlainTextEdit*>(w); }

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
    if (style & ES_MULTILINE) {
        auto* text = new QPlainTextEdit(parent);
        text->setReadOnly((style & ES_READONLY) != 0);
        return text;
    }
    auto* line = new QLineEdit(parent);
    ApplyEditStyle(line, style);
    return line;
}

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
    Programmatic p(*this);
    if (QLineEdit* line = LineEditOf(GetWidget())) line->setText(text);
    else if (QPlainTextEdit* edit = TextEditOf(GetWidget())) edit->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QString CEdit::TextOfWidget() const {
    if (QLineEdit* line = LineEditOf(GetWidget())) return line->text();
    if (QPlainTextEdit* edit = TextEditOf(GetWidget())) return edit->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return QString();
}

BOOL CEdit::SetReadOnly(BOOL readOnly) {
    ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
    if (QPlainTextEdit* edit = TextEditOf(GetWidget())) edit->setReadOnly(readOnly != FALSE);
    return TRUE;
}

void CEdit::SetLimitText(UINT max) {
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
    if (end < 0 || end > length) end = length;
    line->setSelection(start, end - start);
}

void CEdit::GetSel(int& start, int& end) const {
    start = end = 0;
    if (QLineEdit* line = LineEditOf(GetWidget())) {
        start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        end = line->hasSelectedText() ? line->selectionEnd() : start;
    }
}

void CEdit::ReplaceSel(LPCTSTR text, BOOL) {
    Programmatic p(*this);
    if (QLineEdit* line = LineEditOf(GetWidget())) line->insert(ToQ(text));
    else if (QPlainTextEdit* edit = TextEditOf(GetWidget())) edit->insertPlainText(ToQ(text));
}

void CEdit::SetPasswordChar(wchar_t ch) {
    if (QLineEdit* line = LineEditOf(GetWidget())) line->setEchoMode(ch ? QLineEdit::Password : QLineEdit::Normal);
}

int CEdit::GetLineCount() const {
    if (QPlainTextEdit* edit = TextEditOf(GetWidget())) return edit->blockCount();
    return 1;
}

// ---- CButton ----
// Widgets find their window when they need it: a member control may take a template's
// control over (SubclassDlgItem), and the window object changes while the widget stays.
template <class T>
T* OwnerOf(const QWidget* widget) {
    return dynamic_cast<T*>(CWnd::FromWidget(widget));
}

class ButtonWidget : public QPushButton {
public:
    explicit ButtonWidget(QWidget* parent) : QPushButton(parent) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        CButton* owner = OwnerOf<CButton>(this);
        if (!owner || (owner->GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW) {
            QPushButton::paintEvent(e);
            return;
        }
        // Owner-drawn: the button's DrawItem paints the whole face.
        QPainter painter(this);
        painter.setFont(font());
        CDC dc(&painter);
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(owner->GetDlgCtrlID());
        dis.itemAction = ODA_DRAWENTIRE;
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
        button->setAutoDefault(false);
        return button;
    }
    }
}

void CButton::OnAttached() {
    if (auto* button = qobject_cast<QAbstractButton*>(GetWidget()))
        QObject::connect(button, &QAbstractButton::clicked, Guard(), [this] { OnClicked(); });
}

void CButton::OnClicked() {
    auto* button = qobject_cast<QAbstractButton*>(GetWidget());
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
    NotifyCommand(BN_CLICKED);
}

// Auto radio buttons of one group: from the nearest WS_GROUP control back to the next one.
void CButton::UncheckGroupSiblings() {
    CWnd* parent = GetParent();
    if (!parent) return;
    std::vector<CWnd*> siblings = parent->GetChildWindows();
    auto self = std::find(siblings.begin(), siblings.end(), this);
    if (self == siblings.end()) return;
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

QString CButton::TextOfWidget() const { return GetWidget()->property("_desklor_text").toString(); }

void CButton::SetCheckState(int check) {
    if (auto* button = qobject_cast<QAbstractButton*>(GetWidget())) button->setChecked(check != BST_UNCHECKED);
}

int CButton::GetCheckState() const {
    auto* button = qobject_cast<QAbstractButton*>(GetWidget());
    return button && button->isCheckable() && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// ---- Item lists shared by combo and list boxes ----
namespace {
constexpr int kItemDataRole = Qt::UserRole;

// Where a sorted (CBS_SORT, LBS_SORT) list puts a new string: after its equals, case ignored.
int SortedPosition(int count, const QString& text, const std::function<QString(int)>& textAt) {
    int index = 0;
    while (index < count && QString::compare(textAt(index), text, Qt::CaseInsensitive) <= 0) ++index;
    return index;
}

// FindStringExact: the whole string, case ignored, searching from after startAfter and wrapping.
int FindExact(int count, int startAfter, const QString& text, const std::function<QString(int)>& textAt) {
    for (int n = 0; n < count; ++n) {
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
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(20);
    // A combo box's window height on Windows includes its drop-down list; only the box shows.
    combo->setMaximumHeight(combo->sizeHint().height());
    return combo;
}

void CComboBox::OnAttached() {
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
    OwnerDrawListDelegate(CListBox* owner, QObject* parent) : QStyledItemDelegate(parent), m_owner(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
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
        if (auto* owner = dynamic_cast<CListBox*>(CWnd::FromWidget(this))) {
            QPainter painter(viewport());
            CDC dc(&painter);
            if (CBrush* brush = owner->CtlColor(&dc, CTLCOLOR_LISTBOX))
                painter.fillRect(viewport()->rect(), QColor(GetRValue(brush->m_color), GetGValue(brush->m_color), GetBValue(brush->m_color)));
        }
        QListWidget::paintEvent(e);
    }
};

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
        list->setUniformItemSizes(false);
    }
    QObject::connect(list, &QListWidget::itemSelectionChanged, Guard(), [this] {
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
    return item ? (item->isSelected() ? 1 : 0) : LB_ERR;
}

int CListBox::SetSel(int index, BOOL select) {
    Programmatic p(*this);
    QListWidget* list = ListOf(GetWidget());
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
    list->setCurrentRow(index, QItemSelectionModel::NoUpdate);
    return 0;
}

int CListBox::GetTopIndex() const {
    QListWidget* list = ListOf(GetWidget());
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
    list->setProperty("_desklor_item_height", static_cast<int>(height));
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSizeHint(QSize(-1, static_cast<int>(height)));
    return 0;
}

int CListBox::GetItemHeight(int) const {
    QListWidget* list = ListOf(GetWidget());
    QVariant h = list->property("_desklor_item_height");
    return h.isValid() ? h.toInt() : list->fontMetrics().height() + 2;
}

void CListBox::SetHorizontalExtent(int extent) {
    QListWidget* list = ListOf(GetWidget());
    list->setHorizontalScrollBarPolicy(extent > list->viewport()->width() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void CCheckListBox::OnAttached() {
    CListBox::OnAttached();
    QListWidget* list = ListOf(GetWidget());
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

// ---- CListCtrl: a table model of our own, so a big list costs one vector ----
constexpr UINT kStateUnchecked = 0x1000;  // INDEXTOSTATEIMAGEMASK(1)
constexpr UINT kStateChecked = 0x2000;    // INDEXTOSTATEIMAGEMASK(2)

class ListCtrlModel : public QAbstractTableModel {
public:
    struct Column {
        QString title;
        int format = LVCFMT_LEFT;
    };
    struct Row {
        std::vector<QString> texts;
        DWORD_PTR data = 0;
        bool checked = false;
    };

    explicit ListCtrlModel(CListCtrl* owner) : m_owner(owner) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : static_cast<int>(rows.size()); }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : std::max<int>(1, static_cast<int>(columns.size()));
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(rows.size())) return {};
        const Row& row = rows[static_cast<size_t>(index.row())];
        switch (role) {
        case Qt::DisplayRole: return Text(row, index.column());
        case Qt::CheckStateRole:
            if (index.column() == 0 && checkBoxes) return row.checked ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::TextAlignmentRole: {
            int format = index.column() < static_cast<int>(columns.size()) ? columns[static_cast<size_t>(index.column())].format : LVCFMT_LEFT;
            return static_cast<int>((format == LVCFMT_RIGHT ? Qt::AlignRight : format == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        }
        default: return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0) return false;
        m_owner->SetCheck(index.row(), value.toInt() == Qt::Checked);  // a person's click: same path
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (checkBoxes && index.column() == 0) f |= Qt::ItemIsUserCheckable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= static_cast<int>(columns.size())) return {};
        return columns[static_cast<size_t>(section)].title;
    }

    static QString Text(const Row& row, int column) {
        return column >= 0 && column < static_cast<int>(row.texts.size()) ? row.texts[static_cast<size_t>(column)] : QString();
    }

    void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }
    void BeginInsert(int row) { beginInsertRows(QModelIndex(), row, row); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(int first, int last) { beginRemoveRows(QModelIndex(), first, last); }
    void EndRemove() { endRemoveRows(); }
    void BeginColumns() { beginResetModel(); }
    void EndColumns() { endResetModel(); }

    std::vector<Column> columns;
    std::vector<Row> rows;
    bool checkBoxes = false;
    int structural = 0;  // inside an insert/delete: selection-model signals are not changes of state

private:
    CListCtrl* m_owner;
};

int CHeaderCtrl::GetItemCount() const { return m_list->GetColumnCount(); }

CListCtrl::CListCtrl() : CControlWnd(ui::ControlKind::ListCtrl), m_model(std::make_unique<ListCtrlModel>(this)) {}
CListCtrl::~CListCtrl() {
    // The view must let go of the model before the model goes.
    if (auto* view = qobject_cast<QTreeView*>(GetWidget())) view->setModel(nullptr);
}

namespace {
QTreeView* ListViewOf(QWidget* w) { return ui::WidgetOrStandIn<QTreeView>(w); }
}

// The cells of a list control, drawn directly: the text in the list's font, aligned as its
// column and cut short with "…" where it does not fit, a selected row in the selection
// colours (the pale ones while the list has no focus), and with LVS_EX_GRIDLINES a pale grey
// line on each cell's right and bottom edge. A style sheet would give the same look at
// several times the cost of a page; check boxes keep the style's drawing.
class ListCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void SetGridLines(bool on) { m_gridLines = on; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int line = m_gridLines ? 1 : 0;
        const QRect cell = option.rect.adjusted(0, 0, -line, -line);
        if (index.flags() & Qt::ItemIsUserCheckable) {
            QStyleOptionViewItem checkable = option;
            checkable.rect = cell;
            QStyledItemDelegate::paint(painter, checkable, index);
        } else {
            DrawText(painter, option, cell, index);
        }
        if (m_gridLines) DrawGridLines(painter, option.rect);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, m_gridLines ? 1 : 0);
    }

private:
    // Most cells fit their column: the sum of the characters' advances, kept per character,
    // says so without laying the text out a second time; a text near the edge or beyond it
    // is measured exactly and cut short where it does not fit.
    bool SurelyFits(const QStyleOptionViewItem& option, const QString& text, int width) const {
        int sum = 0;
        for (QChar c : text) {
            auto [found, added] = m_advances.try_emplace(c.unicode(), 0);
            if (added) found->second = option.fontMetrics.horizontalAdvance(c);
            sum += found->second;
            if (sum + kFitSlack > width) return option.fontMetrics.horizontalAdvance(text) <= width;
        }
        return true;
    }

    void DrawText(QPainter* painter, const QStyleOptionViewItem& option, const QRect& cell, const QModelIndex& index) const {
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (option.state & QStyle::State_Active)  ? QPalette::Active
                                                                                    : QPalette::Inactive;
        if (selected) painter->fillRect(cell, option.palette.brush(group, QPalette::Highlight));
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty()) return;
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
        const QRect area = cell.adjusted(margin, 0, -margin, -1);
        if (painter->font() != option.font) painter->setFont(option.font);
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const int alignment = index.data(Qt::TextAlignmentRole).toInt();
        const Shaped* shaped = Shape(painter, option, {text, area.size(), alignment});
        if (!shaped) {
            painter->drawText(area, alignment, Shown(option, text, area.width()));
            return;
        }
        const QPointF at = QPointF(area.topLeft()) + shaped->offset;
        if (shaped->inside && OnWholePixels(painter)) {
            painter->drawStaticText(at, shaped->text);
            return;
        }
        painter->save();  // a text whose ink reaches past its area is clipped to it
        painter->setClipRect(area, Qt::IntersectClip);
        painter->drawStaticText(at, shaped->text);
        painter->restore();
    }

    // The text, cut short with "…" where it does not fit.
    QString Shown(const QStyleOptionViewItem& option, const QString& text, int width) const {
        return SurelyFits(option, text, width) ? text : option.fontMetrics.elidedText(text, Qt::ElideRight, width);
    }

    // A cell's text as drawn, laid out once and kept from its second showing on: a page shows
    // the same texts again and again (dates, prices, exchanges), and a list drawn again (the
    // same page, a selection, a scroll) all of them. Laying it out to keep costs a few times
    // drawing it once, so a text shown once (a number of a new page) is drawn directly. Kept
    // texts are drawn where the painter's own text layout puts them in the cell, so they look
    // the same.
    struct ShapeKey {
        QString text;
        QSize area;
        int alignment;
        bool operator==(const ShapeKey& other) const { return text == other.text && area == other.area && alignment == other.alignment; }
    };
    struct ShapeKeyHash {
        size_t operator()(const ShapeKey& key) const { return qHashMulti(0, key.text, key.area.width(), key.area.height(), key.alignment); }
    };
    struct Shaped {
        bool laidOut = false;  // seen once only: not laid out yet
        QStaticText text;
        QPointF offset;  // of the text's top left from the area's
        bool inside = false;  // the text's pixels lie within the area, else it is clipped to it
    };

    // The kept text, or null the first time it is seen.
    const Shaped* Shape(QPainter* painter, const QStyleOptionViewItem& option, const ShapeKey& key) const {
        if (option.font != m_measuredFont) {
            m_measuredFont = option.font;
            m_advances.clear();
            m_shaped.clear();
        }
        auto found = m_shaped.find(key);
        if (found == m_shaped.end()) {
            if (m_shaped.size() >= kShapedKept) m_shaped.clear();
            m_shaped.emplace(key, Shaped());
            return nullptr;
        }
        if (!found->second.laidOut) found->second = LayOut(painter, option, key);
        return &found->second;
    }

    Shaped LayOut(QPainter* painter, const QStyleOptionViewItem& option, const ShapeKey& key) const {
        const QString shown = Shown(option, key.text, key.area.width());
        const QRectF area(QPointF(0, 0), key.area);
        const QRectF bounds = painter->boundingRect(area, key.alignment, shown);
        Shaped shaped{true, QStaticText(shown), bounds.topLeft(), true};
        shaped.text.setTextFormat(Qt::PlainText);
        shaped.text.prepare(QTransform(), option.font);
        shaped.inside = area.contains(bounds) || !InkLeavesArea(shaped, option.font, key.area, bounds);
        return shaped;
    }

    // Whether the text, drawn unclipped, puts a pixel outside its area. The line's box reaches
    // past a cell a pixel short of the font's height while the glyphs mostly stay inside, and
    // a clip costs a text several times its drawing. Drawn once into an opaque scratch image
    // (smoothed as on a window), at the same offset from whole pixels as in the cell, the
    // text's own pixels tell exactly.
    static bool InkLeavesArea(const Shaped& shaped, const QFont& font, const QSize& area, const QRectF& bounds) {
        const int reach = QFontMetrics(font).height();  // room for glyphs reaching past the line's box
        const QRect scratch = QRect(QPoint(0, 0), area).united(bounds.toAlignedRect()).adjusted(-reach, -reach, reach, reach);
        QImage image(scratch.size(), QImage::Format_RGB32);
        static constexpr QRgb paper = qRgb(255, 255, 255);
        image.fill(paper);
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.translate(-scratch.topLeft());
            painter.drawStaticText(shaped.offset, shaped.text);
        }
        const QRect inside = QRect(QPoint(0, 0), area).translated(-scratch.topLeft());
        const int width = image.width(), height = image.height();
        auto inked = [](const QRgb* from, const QRgb* to) { return std::any_of(from, to, [](QRgb pixel) { return pixel != paper; }); };
        for (int y = 0; y < height; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            const bool besideArea = y >= inside.top() && y <= inside.bottom();
            if (besideArea ? inked(line, line + inside.left()) || inked(line + inside.right() + 1, line + width) : inked(line, line + width))
                return true;
        }
        return false;
    }

    // Whether the painter draws on the device's own pixels, moved by whole pixels only, as when
    // the scratch image judged a kept text; scaled or moved by a fraction, a text keeps its clip.
    static bool OnWholePixels(const QPainter* painter) {
        const QTransform toDevice = painter->deviceTransform();
        return toDevice.type() <= QTransform::TxTranslate && toDevice.dx() == std::floor(toDevice.dx()) &&
               toDevice.dy() == std::floor(toDevice.dy());
    }

    // Filled rather than stroked: a solid fill is the painter's fastest path.
    static void DrawGridLines(QPainter* painter, const QRect& r) {
        const QColor grid(0xd8, 0xd8, 0xd8);
        painter->fillRect(r.right(), r.top(), 1, r.height(), grid);
        painter->fillRect(r.left(), r.bottom(), r.width() - 1, 1, grid);
    }

    static constexpr int kFitSlack = 2;  // pixels kerning or shaping might add to the sum
    static constexpr size_t kShapedKept = 8192;  // a few pages of cells
    bool m_gridLines = false;
    mutable QFont m_measuredFont;
    mutable std::unordered_map<char16_t, int> m_advances;
    mutable std::unordered_map<ShapeKey, Shaped, ShapeKeyHash> m_shaped;
};

class ListView : public QTreeView {
public:
    explicit ListView(QWidget* parent) : QTreeView(parent), m_cells(new ListCellDelegate(this)) { setItemDelegate(m_cells); }

    ListCellDelegate& Cells() { return *m_cells; }

    // Rows came or went. The view would lay them out on a timer, after the paint the change
    // asked for, and show or hide its scroll bar later still; each asks for another paint of
    // the whole list. Laying out from the event queue, where the paint comes after, and
    // settling the scroll bars at once draws the page once.
    void LayOutBeforePainting() {
        if (m_layoutQueued) return;
        m_layoutQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_layoutQueued = false;
            executeDelayedItemsLayout();
            QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);  // the scroll bars' queued update
        }, Qt::QueuedConnection);
    }

protected:
    // Every layout of the view's children raises both scroll bars' holders, each above the
    // other in turn, and a raised holder has its bar drawn again although nothing on it
    // changed. A bar still draws itself when its range or position changes; a holder that
    // was shown, hidden, moved or resized is drawn again here.
    void updateGeometries() override {
        QWidget* holders[] = {horizontalScrollBar()->parentWidget(), verticalScrollBar()->parentWidget()};
        struct Before {
            bool drawing, visible;
            QRect geometry;
        } before[2];
        for (int i = 0; i < 2; ++i) {
            before[i] = {holders[i]->updatesEnabled(), holders[i]->isVisible(), holders[i]->geometry()};
            holders[i]->setAttribute(Qt::WA_UpdatesDisabled, true);  // this holder only, not its bar
        }
        QTreeView::updateGeometries();
        for (int i = 0; i < 2; ++i) {
            holders[i]->setAttribute(Qt::WA_UpdatesDisabled, !before[i].drawing);
            if (holders[i]->isVisible() != before[i].visible || holders[i]->geometry() != before[i].geometry) holders[i]->update();
        }
    }

    void mousePressEvent(QMouseEvent* e) override {
        QTreeView::mousePressEvent(e);
        SendClick(e, e->button() == Qt::RightButton ? NM_RCLICK : NM_CLICK);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        QTreeView::mouseDoubleClickEvent(e);
        SendClick(e, NM_DBLCLK);
    }

private:
    void SendClick(QMouseEvent* e, UINT code) {
        QModelIndex index = indexAt(e->position().toPoint());
        NMITEMACTIVATE nm;
        nm.iItem = index.isValid() ? index.row() : -1;
        nm.iSubItem = index.isValid() ? index.column() : 0;
        nm.ptAction = CPoint(e->position().toPoint().x(), e->position().toPoint().y());
        if (CListCtrl* owner = OwnerOf<CListCtrl>(this)) owner->RaiseClick(nm, code);
    }

    ListCellDelegate* m_cells;
    bool m_layoutQueued = false;
};

void CListCtrl::RaiseClick(NMITEMACTIVATE& nm, UINT code) { NotifyCode(nm.hdr, code); }

QWidget* CListCtrl::CreateWidget(QWidget* parent, DWORD) {
    auto* view = new ListView(parent);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->header()->setMinimumSectionSize(0);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionsMovable(false);
    view->setModel(m_model.get());
    ui::ShowSelectionWithoutFocus(view);
    return view;
}

void CListCtrl::OnAttached() {
    QTreeView* view = ListViewOf(GetWidget());
    if (view->model() != m_model.get()) view->setModel(m_model.get());  // taken over from a template control
    ApplyViewStyle();
    if (auto* list = dynamic_cast<ListView*>(view)) {
        auto layOut = [list] { list->LayOutBeforePainting(); };
        QObject::connect(m_model.get(), &QAbstractItemModel::modelReset, list, layOut);
        QObject::connect(m_model.get(), &QAbstractItemModel::rowsInserted, list, layOut);
        QObject::connect(m_model.get(), &QAbstractItemModel::rowsRemoved, list, layOut);
    }
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, Guard(),
                     [this](const QItemSelection& selected, const QItemSelection& deselected) {
                         if (m_model->structural) return;
                         std::set<int> off, on;
                         for (const QModelIndex& i : deselected.indexes()) off.insert(i.row());
                         for (const QModelIndex& i : selected.indexes()) on.insert(i.row());
                         for (int row : off) NotifyItemChanged(row, 0, LVIS_SELECTED);
                         for (int row : on) NotifyItemChanged(row, LVIS_SELECTED, 0);
                     });
}

void CListCtrl::OnStyleChanged(DWORD) { ApplyViewStyle(); }

void CListCtrl::ApplyViewStyle() {
    QTreeView* view = ListViewOf(GetWidget());
    if (!view) return;
    DWORD style = GetStyle();
    view->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    bool report = (style & LVS_TYPEMASK) == LVS_REPORT;
    view->setHeaderHidden(!report);
    view->header()->setStretchLastSection(!report);  // list mode: one column across the control
    if (auto* list = dynamic_cast<ListView*>(view)) {
        list->Cells().SetGridLines((m_listExStyle & LVS_EX_GRIDLINES) != 0);
        list->viewport()->update();
    }
}

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
    DWORD old = m_listExStyle;
    m_listExStyle = exStyle;
    m_model->checkBoxes = (exStyle & LVS_EX_CHECKBOXES) != 0;
    ApplyViewStyle();
    if (((old ^ exStyle) & LVS_EX_CHECKBOXES) && !m_model->rows.empty())
        m_model->RowChanged(0), m_model->RowChanged(static_cast<int>(m_model->rows.size()) - 1);
    return old;
}

int CListCtrl::GetColumnCount() const { return static_cast<int>(m_model->columns.size()); }

int CListCtrl::InsertColumn(int col, LPCTSTR heading, int format, int width, int) {
    auto& columns = m_model->columns;
    if (col < 0 || col > static_cast<int>(columns.size())) col = static_cast<int>(columns.size());
    QTreeView* view = ListViewOf(GetWidget());
    std::vector<int> widths;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) widths.push_back(view ? view->header()->sectionSize(i) : 0);
    m_model->BeginColumns();
    columns.insert(columns.begin() + col, {ToQ(heading), format});
    for (auto& row : m_model->rows)
        if (static_cast<int>(row.texts.size()) > col) row.texts.insert(row.texts.begin() + col, QString());
    m_model->EndColumns();
    widths.insert(widths.begin() + col, width < 0 ? 100 : width);
    if (view)
        for (int i = 0; i < static_cast<int>(widths.size()); ++i) view->header()->resizeSection(i, widths[static_cast<size_t>(i)]);
    return col;
}

BOOL CListCtrl::DeleteColumn(int col) {
    auto& columns = m_model->columns;
    if (col < 0 || col >= static_cast<int>(columns.size())) return FALSE;
    QTreeView* view = ListViewOf(GetWidget());
    std::vector<int> widths;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) widths.push_back(view ? view->header()->sectionSize(i) : 0);
    m_model->BeginColumns();
    columns.erase(columns.begin() + col);
    for (auto& row : m_model->rows)
        if (static_cast<int>(row.texts.size()) > col) row.texts.erase(row.texts.begin() + col);
    m_model->EndColumns();
    widths.erase(widths.begin() + col);
    if (view)
        for (int i = 0; i < static_cast<int>(widths.size()); ++i) view->header()->resizeSection(i, widths[static_cast<size_t>(i)]);
    return TRUE;
}

BOOL CListCtrl::SetColumnWidth(int col, int width) {
    if (col < 0 || col >= GetColumnCount()) return FALSE;
    ListViewOf(GetWidget())->header()->resizeSection(col, std::max(width, 0));
    return TRUE;
}

int CListCtrl::GetColumnWidth(int col) const {
    if (col < 0 || col >= GetColumnCount()) return 0;
    return ListViewOf(GetWidget())->header()->sectionSize(col);
}

int CListCtrl::InsertItem(int item, LPCTSTR text) { return InsertItem(LVIF_TEXT, item, text, 0, 0, 0, 0); }

int CListCtrl::InsertItem(const LVITEMW* item) {
    if (!item) return -1;
    return InsertItem(item->mask, item->iItem, item->pszText, item->state, item->stateMask, item->iImage, item->lParam);
}

int CListCtrl::InsertItem(UINT mask, int item, LPCTSTR text, UINT, UINT, int, LPARAM lParam) {
    auto& rows = m_model->rows;
    if (item < 0 || item > static_cast<int>(rows.size())) item = static_cast<int>(rows.size());
    ListCtrlModel::Row row;
    row.texts.resize(std::max<size_t>(1, m_model->columns.size()));
    if (mask & LVIF_TEXT) row.texts[0] = ToQ(text);
    if (mask & LVIF_PARAM) row.data = static_cast<DWORD_PTR>(lParam);
    ++m_model->structural;
    m_model->BeginInsert(item);
    rows.insert(rows.begin() + item, std::move(row));
    m_model->EndInsert();
    --m_model->structural;
    // A list with check boxes gives each new item its (unchecked) state image, and says so.
    if (m_model->checkBoxes) NotifyItemChanged(item, kStateUnchecked, 0);
    return item;
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCTSTR text) {
    auto& rows = m_model->rows;
    if (item < 0 || item >= static_cast<int>(rows.size()) || subItem < 0) return FALSE;
    if (subItem >= GetColumnCount() && subItem > 0) return FALSE;
    auto& texts = rows[static_cast<size_t>(item)].texts;
    if (static_cast<int>(texts.size()) <= subItem) texts.resize(static_cast<size_t>(subItem) + 1);
    texts[static_cast<size_t>(subItem)] = ToQ(text);
    emit m_model->dataChanged(m_model->index(item, subItem), m_model->index(item, subItem));
    return TRUE;
}

CString CListCtrl::GetItemText(int item, int subItem) const {
    const auto& rows = m_model->rows;
    if (item < 0 || item >= static_cast<int>(rows.size())) return CString();
    return FromQ(ListCtrlModel::Text(rows[static_cast<size_t>(item)], subItem));
}

int CListCtrl::GetItemText(int item, int subItem, LPTSTR buffer, int length) const {
    if (!buffer || length <= 0) return 0;
    CString text = GetItemText(item, subItem);
    int n = std::min(text.GetLength(), length - 1);
    std::wmemcpy(buffer, text.GetString(), static_cast<size_t>(n));
    buffer[n] = L'\0';
    return n;
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
    if (item < 0 || item >= GetItemCount()) return FALSE;
    m_model->rows[static_cast<size_t>(item)].data = data;
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
    if (item < 0 || item >= GetItemCount()) return 0;
    return m_model->rows[static_cast<size_t>(item)].data;
}

BOOL CListCtrl::DeleteItem(int item) {
    if (item < 0 || item >= GetItemCount()) return FALSE;
    ++m_model->structural;
    m_model->BeginRemove(item, item);
    m_model->rows.erase(m_model->rows.begin() + item);
    m_model->EndRemove();
    --m_model->structural;
    return TRUE;
}

// The rows go as rows, not as a new model: the header and the scroll bars stay as they are
// until the next layout, so refilling a page does not redraw them.
BOOL CListCtrl::DeleteAllItems() {
    if (m_model->rows.empty()) return TRUE;
    ++m_model->structural;
    m_model->BeginRemove(0, static_cast<int>(m_model->rows.size()) - 1);
    m_model->rows.clear();
    m_model->EndRemove();
    --m_model->structural;
    return TRUE;
}

int CListCtrl::GetItemCount() const { return static_cast<int>(m_model->rows.size()); }

namespace {
bool RowSelected(QWidget* w, const QAbstractItemModel* model, int row) {
    auto* view = static_cast<QTreeView*>(w);
    return view && view->selectionModel() && view->selectionModel()->isRowSelected(row, QModelIndex()) && model->rowCount() > row;
}
}  // namespace

int CListCtrl::GetNextItem(int start, int flags) const {
    int count = GetItemCount();
    QTreeView* view = ListViewOf(GetWidget());
    for (int i = start < 0 ? 0 : start + 1; i < count; ++i) {
        if (flags == LVNI_ALL) return i;
        if ((flags & LVNI_SELECTED) && (view->model() != m_model.get() || !RowSelected(view, m_model.get(), i))) continue;
        if ((flags & LVNI_FOCUSED) && view->currentIndex().row() != i) continue;
        return i;
    }
    return -1;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    int first = GetNextItem(-1, LVNI_SELECTED);
    return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(first) + 1);
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    int item = static_cast<int>(reinterpret_cast<std::uintptr_t>(pos)) - 1;
    int next = GetNextItem(item, LVNI_SELECTED);
    pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(next) + 1);
    return item;
}

UINT CListCtrl::GetSelectedCount() const {
    UINT n = 0;
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) ++n;
    return n;
}

int CListCtrl::GetSelectionMark() const {
    QModelIndex current = ListViewOf(GetWidget())->currentIndex();
    return current.isValid() ? current.row() : -1;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    QTreeView* view = ListViewOf(GetWidget());
    if (!view->selectionModel() || view->model() != m_model.get()) return FALSE;
    int first = item < 0 ? 0 : item;
    int last = item < 0 ? GetItemCount() - 1 : item;
    if (item >= GetItemCount()) return FALSE;
    for (int i = first; i <= last; ++i) {
        QModelIndex index = m_model->index(i, 0);
        if (mask & LVIS_SELECTED)
            view->selectionModel()->select(index, ((state & LVIS_SELECTED) ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
        if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        if (mask & LVIS_STATEIMAGEMASK) SetCheck(i, (state & LVIS_STATEIMAGEMASK) == kStateChecked);
    }
    return TRUE;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
    if (item < 0 || item >= GetItemCount()) return 0;
    QTreeView* view = ListViewOf(GetWidget());
    UINT state = 0;
    if (view->model() == m_model.get() && RowSelected(view, m_model.get(), item)) state |= LVIS_SELECTED;
    if (view->currentIndex().row() == item) state |= LVIS_FOCUSED;
    if (m_model->checkBoxes) state |= m_model->rows[static_cast<size_t>(item)].checked ? kStateChecked : kStateUnchecked;
    return state & mask;
}

BOOL CListCtrl::GetCheck(int item) const {
    if (item < 0 || item >= GetItemCount()) return FALSE;
    return m_model->rows[static_cast<size_t>(item)].checked;
}

BOOL CListCtrl::SetCheck(int item, BOOL check) {
    if (item < 0 || item >= GetItemCount()) return FALSE;
    auto& row = m_model->rows[static_cast<size_t>(item)];
    bool was = row.checked;
    row.checked = check != FALSE;
    m_model->RowChanged(item);
    if (was != row.checked) NotifyItemChanged(item, row.checked ? kStateChecked : kStateUnchecked, was ? kStateChecked : kStateUnchecked);
    return TRUE;
}

void CListCtrl::NotifyItemChanged(int item, UINT newState, UINT oldState) {
    NMLISTVIEW nm;
    nm.iItem = item;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = LVIF_STATE;
    nm.lParam = static_cast<LPARAM>(GetItemData(item));
    NotifyCode(nm.hdr, LVN_ITEMCHANGED);
}

BOOL CListCtrl::EnsureVisible(int item, BOOL) {
    if (item < 0 || item >= GetItemCount()) return FALSE;
    ListViewOf(GetWidget())->scrollTo(m_model->index(item, 0));
    return TRUE;
}

int CListCtrl::GetTopIndex() const {
    QModelIndex top = ListViewOf(GetWidget())->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

int CListCtrl::GetCountPerPage() const {
    QTreeView* view = ListViewOf(GetWidget());
    int rowHeight = view->sizeHintForRow(0) > 0 ? view->sizeHintForRow(0) : view->fontMetrics().height() + 4;
    return std::max(1, view->viewport()->height() / rowHeight);
}

void ui::SetPaletteColor(QWidget* widget, QPalette::ColorRole role, COLORREF color) {
    if (!widget) return;
    QPalette p = widget->palette();
    p.setColor(role, QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    widget->setPalette(p);
}

BOOL CListCtrl::SetBkColor(COLORREF color) {
    ui::SetPaletteColor(GetWidget(), QPalette::Base, color);
    return GetWidget() != nullptr;
}

BOOL CListCtrl::SetTextColor(COLORREF color) {
    ui::SetPaletteColor(GetWidget(), QPalette::Text, color);
    return GetWidget() != nullptr;
}


