// Tab strip, date and time pickers, rich edit and progress bar.
#include <QDateTimeEdit>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QPrinter>
#include <QPainter>
#include <QTextEdit>

#include "private/controlfactory.h"
#include "private/qtconv.h"
#include "uicontrols.h"

using ui::FromQ;
using ui::ToQ;

// ---- CTabCtrl: the strip along the top of a plain area that holds the pages ----
namespace {
// The strip's height: what its tabs take, at least its preferred height.
int StripHeight(QTabBar* bar) {
    // The parent is polished first because the bar can inherit its font and style from it.
    if (bar->parentWidget()) bar->parentWidget()->ensurePolished();
    bar->ensurePolished();  // the style and font decide the tab size once they have been applied
    int height = bar->sizeHint().height();
    // QRect::bottom() is the last row inside the rectangle, so a tab with rows 0 to 23 has bottom
    // 23 and needs a height of 24.
    for (int i = 0; i < bar->count(); ++i) height = std::max(height, bar->tabRect(i).bottom() + 1);
    return height;
}

// The widget behind CTabCtrl: a QTabBar across the top and empty space below for the pages. The
// bar is a child of the host and is deleted with it.
class TabHost : public QWidget {
public:
    explicit TabHost(QWidget* parent = nullptr) : QWidget(parent), bar(new QTabBar(this)) {
        bar->setDrawBase(true);
        bar->setExpanding(false);
        bar->setElideMode(Qt::ElideNone);
    }
    QTabBar* bar;

protected:
    void resizeEvent(QResizeEvent* e) override {
        bar->setGeometry(0, 0, e->size().width(), StripHeight(bar));
        QWidget::resizeEvent(e);
    }
};

QTabBar* BarOf(QWidget* w) { return ui::WidgetOrStandIn<TabHost>(w)->bar; }
}  // namespace

QWidget* CTabCtrl::CreateWidget(QWidget* parent, DWORD) { return new TabHost(parent); }

void CTabCtrl::OnAttached() {
    // Qt emits currentChanged for changes made by code as well as by the user, which is why the
    // methods below that can change the current tab open a Programmatic scope before touching the
    // bar.
    QObject::connect(BarOf(GetWidget()), &QTabBar::currentChanged, Guard(), [this] {
        NMHDR hdr;
        NotifyCode(hdr, TCN_SELCHANGE);
    });
}

// An index out of range appends: with three tabs, both -1 and 7 insert at 3. The first tab put
// into an empty bar becomes current, so even an insert can emit currentChanged.
LONG CTabCtrl::InsertItem(int item, LPCTSTR text) {
    Programmatic p(*this);
    QTabBar* bar = BarOf(GetWidget());
    int index = bar->insertTab(item < 0 || item > bar->count() ? bar->count() : item, ToQ(text));
    // A new tab can change the strip's height, but the host's resizeEvent runs only when the host
    // itself changes size, so the bar is laid out again here.
    bar->setGeometry(0, 0, bar->parentWidget()->width(), StripHeight(bar));
    return index;
}

LONG CTabCtrl::InsertItem(int item, TCITEMW* tabItem) { return InsertItem(item, tabItem ? tabItem->pszText : nullptr); }

BOOL CTabCtrl::DeleteItem(int item) {
    Programmatic p(*this);
    QTabBar* bar = BarOf(GetWidget());
    if (item < 0 || item >= bar->count()) return FALSE;
    bar->removeTab(item);
    return TRUE;
}

// Removes from the end, so the indices of the remaining tabs do not shift during the loop.
BOOL CTabCtrl::DeleteAllItems() {
    Programmatic p(*this);
    QTabBar* bar = BarOf(GetWidget());
    while (bar->count()) bar->removeTab(bar->count() - 1);
    return TRUE;
}

int CTabCtrl::GetItemCount() const { return BarOf(GetWidget())->count(); }
int CTabCtrl::GetCurSel() const { return BarOf(GetWidget())->currentIndex(); }

// Returns the previous index. An index out of range returns -1 and leaves the selection alone; -1
// also comes back when no tab was current before.
int CTabCtrl::SetCurSel(int item) {
    Programmatic p(*this);
    QTabBar* bar = BarOf(GetWidget());
    int old = bar->currentIndex();
    if (item < 0 || item >= bar->count()) return -1;
    bar->setCurrentIndex(item);
    return old;
}

CString CTabCtrl::GetItemText(int item) const {
    QTabBar* bar = BarOf(GetWidget());
    return item >= 0 && item < bar->count() ? FromQ(bar->tabText(item)) : CString();
}

BOOL CTabCtrl::GetItem(int item, TCITEMW* tabItem) const {
    if (!tabItem || item < 0 || item >= GetItemCount()) return FALSE;
    if ((tabItem->mask & TCIF_TEXT) && tabItem->pszText && tabItem->cchTextMax > 0) {
        CString text = GetItemText(item);
        // cchTextMax counts the terminator: with room for 5, "Settings" is cut to the 4 characters
        // "Sett" plus the zero.
        int n = std::min(text.GetLength(), tabItem->cchTextMax - 1);
        std::wmemcpy(tabItem->pszText, text.GetString(), static_cast<size_t>(n));
        tabItem->pszText[n] = L'\0';
    }
    return TRUE;
}

// tabRect is relative to the bar; shifting it by the bar's position gives coordinates in the host
// widget.
BOOL CTabCtrl::GetItemRect(int item, LPRECT rect) const {
    QTabBar* bar = BarOf(GetWidget());
    if (!rect || item < 0 || item >= bar->count()) return FALSE;
    *rect = ui::FromQ(bar->tabRect(item).translated(bar->pos()));
    return TRUE;
}

// Converts between the control's outer rectangle and its page area; larger goes from page to
// outer. With a strip of 24, the outer rectangle (0, 0, 200, 100) shrinks to the page (2, 26, 198,
// 98), and larger turns that back into the first.
void CTabCtrl::AdjustRect(BOOL larger, LPRECT rect) const {
    if (!rect) return;
    int strip = StripHeight(BarOf(GetWidget()));
    constexpr int border = 2;
    if (larger) {
        rect->left -= border;
        rect->right += border;
        rect->bottom += border;
        rect->top -= strip + border;
    } else {
        rect->left += border;
        rect->right -= border;
        rect->bottom -= border;
        rect->top += strip + border;
    }
}

// ---- CDateTimeCtrl ----
namespace {
QDateTimeEdit* PickerOf(QWidget* w) { return ui::WidgetOrStandIn<QDateTimeEdit>(w); }

QDateTime FromCTime(const CTime& t) {
    return QDateTime(QDate(t.GetYear(), t.GetMonth(), t.GetDay()), QTime(t.GetHour(), t.GetMinute(), t.GetSecond()));
}

SYSTEMTIME ToSystemTime(const QDateTime& dt) {
    SYSTEMTIME st;
    st.wYear = static_cast<WORD>(dt.date().year());
    st.wMonth = static_cast<WORD>(dt.date().month());
    st.wDay = static_cast<WORD>(dt.date().day());
    // Qt numbers Monday 1 to Sunday 7, SYSTEMTIME Sunday 0 to Saturday 6; the remainder maps 7 to
    // 0 and keeps the rest.
    st.wDayOfWeek = static_cast<WORD>(dt.date().dayOfWeek() % 7);
    st.wHour = static_cast<WORD>(dt.time().hour());
    st.wMinute = static_cast<WORD>(dt.time().minute());
    st.wSecond = static_cast<WORD>(dt.time().second());
    return st;
}
}  // namespace

QWidget* CDateTimeCtrl::CreateWidget(QWidget* parent, DWORD style) {
    auto* picker = new QDateTimeEdit(QDateTime::currentDateTime(), parent);
    // DTS_TIMEFORMAT (9) includes the DTS_UPDOWN bit (1), so the whole mask is compared. With
    // DTS_UPDOWN alone, 1 & 9 is 1, not 9, and the control stays a date picker, just without the
    // calendar.
    bool timeOnly = (style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
    picker->setDisplayFormat(timeOnly ? QStringLiteral("HH:mm:ss") : QStringLiteral("yyyy/MM/dd"));
    picker->setCalendarPopup(!timeOnly && !(style & DTS_UPDOWN));
    return picker;
}

void CDateTimeCtrl::OnAttached() {
    QObject::connect(PickerOf(GetWidget()), &QDateTimeEdit::dateTimeChanged, Guard(), [this](const QDateTime& dt) {
        // nm lives on this lambda's stack, so the pointer handed out with the notification is good
        // only until the lambda returns.
        NMDATETIMECHANGE nm;
        nm.dwFlags = GDT_VALID;
        nm.st = ToSystemTime(dt);
        NotifyCode(nm.nmhdr, DTN_DATETIMECHANGE);
    });
}

DWORD CDateTimeCtrl::GetTime(CTime& time) const {
    QDateTime dt = PickerOf(GetWidget())->dateTime();
    time = CTime(dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(), dt.time().second());
    return GDT_VALID;
}

DWORD CDateTimeCtrl::GetTime(SYSTEMTIME* time) const {
    if (!time) return GDT_NONE;
    *time = ToSystemTime(PickerOf(GetWidget())->dateTime());
    return GDT_VALID;
}

// setDateTime emits dateTimeChanged when the value changes, so the Programmatic scope has to be
// open before it.
BOOL CDateTimeCtrl::SetTime(const CTime& time) {
    Programmatic p(*this);
    PickerOf(GetWidget())->setDateTime(FromCTime(time));
    return TRUE;
}

BOOL CDateTimeCtrl::SetTime(const CTime* time) { return time ? SetTime(*time) : FALSE; }

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* time) {
    if (!time) return FALSE;
    Programmatic p(*this);
    PickerOf(GetWidget())->setDateTime(QDateTime(QDate(time->wYear, time->wMonth, time->wDay), QTime(time->wHour, time->wMinute, time->wSecond)));
    return TRUE;
}

BOOL CDateTimeCtrl::SetFormat(LPCTSTR format) {
    if (!format) return FALSE;
    // Drops the quotes that Windows formats put around literal text: yyyy'-'MM'-'dd becomes
    // yyyy-MM-dd.
    PickerOf(GetWidget())->setDisplayFormat(ToQ(format).replace(QLatin1Char('\''), QString()));
    return TRUE;
}

// ---- CRichEditCtrl ----
namespace {
QTextEdit* RichOf(QWidget* w) { return ui::WidgetOrStandIn<QTextEdit>(w); }
}

QWidget* CRichEditCtrl::CreateWidget(QWidget* parent, DWORD style) {
    auto* edit = new QTextEdit(parent);
    // Pasted or dropped content then arrives as plain text, which fits a control whose text is
    // read and written as plain strings.
    edit->setAcceptRichText(false);
    edit->setReadOnly((style & ES_READONLY) != 0);
    edit->setLineWrapMode((style & ES_AUTOHSCROLL) ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    return edit;
}

void CRichEditCtrl::OnAttached() {
    QObject::connect(RichOf(GetWidget()), &QTextEdit::textChanged, Guard(), [this] { NotifyCommand(EN_CHANGE); });
}

void CRichEditCtrl::SetTextOfWidget(const QString& text) {
    Programmatic p(*this);
    QString plain = text;
    // CR LF must be replaced before single CRs; the other way round "a\r\nb" would become "a\n\nb"
    // and gain an empty line.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    RichOf(GetWidget())->setPlainText(plain);
}

QString CRichEditCtrl::TextOfWidget() const { return RichOf(GetWidget())->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }

// Changes the widget and the window style together, so that code reading ES_READONLY from the
// style sees the same state.
BOOL CRichEditCtrl::SetReadOnly(BOOL readOnly) {
    RichOf(GetWidget())->setReadOnly(readOnly != FALSE);
    ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
    return TRUE;
}

// Counts the text with CR LF line ends: two lines "ab" and "cd" give 6, although the Qt document
// holds one separator between them.
long CRichEditCtrl::GetTextLength() const { return static_cast<long>(TextOfWidget().toStdWString().size()); }

// Positions here are Qt document positions, where a line break counts one. A negative start puts
// the caret at the end with nothing selected; a negative or too large end means the end of the
// text, so (0, -1) selects everything.
void CRichEditCtrl::SetSel(long start, long end) {
    QTextEdit* edit = RichOf(GetWidget());
    QTextCursor cursor = edit->textCursor();
    // characterCount includes the document's final paragraph separator, which is no valid caret
    // target. For "ab" and "cd" on two lines it is 6, so length is 5, and SetSel(6, 6) with the
    // value from GetTextLength is clamped to 5.
    int length = edit->document()->characterCount() - 1;
    auto clamp = [length](long v) { return v < 0 || v > length ? length : static_cast<int>(v); };
    cursor.setPosition(start < 0 ? length : clamp(start));
    cursor.setPosition(start < 0 ? length : clamp(end), QTextCursor::KeepAnchor);
    // textCursor() returned a copy; the selection takes effect only once it is set back.
    edit->setTextCursor(cursor);
}

void CRichEditCtrl::ReplaceSel(LPCTSTR text, BOOL) {
    Programmatic p(*this);
    // insertText replaces the selection, or inserts at the caret when there is none.
    RichOf(GetWidget())->textCursor().insertText(ToQ(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

COLORREF CRichEditCtrl::SetBackgroundColor(BOOL useSystemColor, COLORREF color) {
    // Read before the palette changes, because the caller gets the previous colour back.
    QColor old = RichOf(GetWidget())->palette().color(QPalette::Base);
    ui::SetPaletteColor(GetWidget(), QPalette::Base, useSystemColor ? GetSysColor(COLOR_WINDOW) : color);
    return RGB(old.red(), old.green(), old.blue());
}

// Counts text blocks, so an empty edit gives 1 and word wrap does not change the result.
int CRichEditCtrl::GetLineCount() const { return RichOf(GetWidget())->document()->blockCount(); }

void CRichEditCtrl::LineScroll(int lines, int) {
    QScrollBar* bar = RichOf(GetWidget())->verticalScrollBar();
    // The scroll bar works in pixels, so lines are multiplied by the line spacing: 3 lines of 16
    // pixels move it by 48. Negative counts scroll up, and the bar stops at its own limits.
    bar->setValue(bar->value() + lines * RichOf(GetWidget())->fontMetrics().lineSpacing());
}

// ---- CProgressCtrl ----
namespace {
QProgressBar* BarWidget(QWidget* w) { return ui::WidgetOrStandIn<QProgressBar>(w); }
}

QWidget* CProgressCtrl::CreateWidget(QWidget* parent, DWORD) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    // A new QProgressBar starts at -1, below its range; without this GetPos would report -1 before
    // the first SetPos.
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

void CProgressCtrl::SetRange32(int lower, int upper) { BarWidget(GetWidget())->setRange(lower, upper); }

// QProgressBar ignores a value outside its range, so the bar then stays where it was; the old
// position is returned either way.
int CProgressCtrl::SetPos(int pos) {
    int old = BarWidget(GetWidget())->value();
    BarWidget(GetWidget())->setValue(pos);
    return old;
}

int CProgressCtrl::GetPos() const { return BarWidget(GetWidget())->value(); }

// The step is kept in this object because QProgressBar has none; only StepIt reads it here.
int CProgressCtrl::SetStep(int step) {
    int old = m_step;
    m_step = step;
    return old;
}

int CProgressCtrl::StepIt() {
    QProgressBar* bar = BarWidget(GetWidget());
    int old = bar->value();
    int next = old + m_step;
    // Passing the maximum wraps round and keeps the excess: in 0 to 100, 95 with a step of 10
    // gives 105 and lands on 5. Reaching exactly 100 does not wrap.
    bar->setValue(next > bar->maximum() ? bar->minimum() + (next - bar->maximum()) : next);
    return old;
}

// ---- Printing the rich edit's text (EM_FORMATRANGE) ----
namespace {

struct Paragraph {
    long start;  // position of its first character, line ends counting two
    QString text;
    long next;   // position after its line end
};

// Splits [from, to) at CR LF, CR or LF. "ab\r\ncd" from 0 to 6 gives {0, "ab", 4} and {4, "cd",
// 6}. A blank line becomes an empty paragraph, and a line end at the very end adds none. The loop
// ends because next moves past at least one character on each pass.
std::vector<Paragraph> SplitParagraphs(const QString& text, long from, long to) {
    std::vector<Paragraph> paragraphs;
    long pos = from;
    while (pos < to) {
        long end = pos;
        while (end < to && text[static_cast<int>(end)] != QLatin1Char('\r') && text[static_cast<int>(end)] != QLatin1Char('\n')) ++end;
        long next = end;
        if (next < to && text[static_cast<int>(next)] == QLatin1Char('\r')) ++next;
        if (next < to && text[static_cast<int>(next)] == QLatin1Char('\n')) ++next;
        paragraphs.push_back({pos, text.mid(static_cast<int>(pos), static_cast<int>(end - pos)), next});
        pos = next;
    }
    return paragraphs;
}

// Text sizes follow the font's points on every device, as the rich edit renders them.
QFont DeviceFont(QFont font) {
    // pixelSize is -1 for a font set in points, which passes unchanged. A pixel size is taken at
    // 96 dpi, so 16 pixels become 12 points; kept in pixels, the text would come out tiny on a
    // printer with many dots per inch.
    if (font.pixelSize() > 0) font.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
    return font;
}

}  // namespace

// For EM_FORMATRANGE, wParam says whether to draw or only measure, and lParam points to the
// FORMATRANGE.
LRESULT CRichEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == EM_FORMATRANGE) return FormatRange(reinterpret_cast<FORMATRANGE*>(lParam), static_cast<BOOL>(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
}

// Lays out the range line by line into the rectangle and returns the position of the first
// character that did not fit, or the end of the range when everything did. A caller prints page
// after page by passing the result as the next cpMin.
long CRichEditCtrl::FormatRange(FORMATRANGE* fr, BOOL display) {
    if (!fr || !GetWidget()) return 0;
    QString text = TextOfWidget();  // with CR LF line ends: positions agree with GetTextLength
    long total = text.size();
    long from = std::clamp<long>(fr->chrg.cpMin, 0, total);
    // A negative cpMax means up to the end of the text. The lower bound is the already clamped
    // from, so the range cannot run backwards.
    long to = fr->chrg.cpMax < 0 ? total : std::clamp<long>(fr->chrg.cpMax, from, total);
    CDC* dc = CDC::FromHandle(fr->hdc);
    if (!dc) return from;
    int dpiX = dc->GetDeviceCaps(LOGPIXELSX) > 0 ? dc->GetDeviceCaps(LOGPIXELSX) : 96;
    int dpiY = dc->GetDeviceCaps(LOGPIXELSY) > 0 ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    // The rectangle is in twips, 1440 to the inch: at 600 dpi a left edge of 720 becomes 300
    // device pixels.
    qreal left = fr->rc.left * dpiX / 1440.0;
    qreal top = fr->rc.top * dpiY / 1440.0;
    qreal width = (fr->rc.right - fr->rc.left) * dpiX / 1440.0;
    qreal height = (fr->rc.bottom - fr->rc.top) * dpiY / 1440.0;
    // The layout needs the target device's font metrics, or lines would break and fill the page by
    // another device's sizes. The printer serves when there is no painter.
    QPaintDevice* device = dc->GetPainter() ? dc->GetPainter()->device() : nullptr;
    if (!device && dc->GetPrinter()) device = dc->GetPrinter();
    QFont font = DeviceFont(GetWidget()->font());
    // Without display the painter stays null, yet the same loop runs, so measuring and drawing
    // break the page at the same place.
    QPainter* painter = display ? dc->GetPainter() : nullptr;
    if (painter) {
        painter->save();
        painter->setPen(Qt::black);
    }
    qreal y = 0;
    // Holds unless a line overflows the page below.
    long next = to;
    // Lets the first line through even if it is taller than the page. Otherwise the result would
    // equal the start position, and a caller looping over pages would not advance.
    bool placedAny = false;
    for (const Paragraph& p : SplitParagraphs(text, from, to)) {
        QTextLayout layout(p.text, font, device);
        layout.beginLayout();
        qreal lineY = 0;
        // Breaks the paragraph into lines of the page's width. An empty paragraph still yields one
        // line, so blank lines keep their height.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, lineY));
            lineY += line.height();
        }
        layout.endLayout();
        bool stopped = false;
        for (int i = 0; i < layout.lineCount(); ++i) {
            QTextLine line = layout.lineAt(i);
            // A line that does not fit goes to the next page, unless the page is still empty.
            if (placedAny && y + line.height() > height) {
                // textStart is relative to the paragraph: a paragraph starting at 120 whose third
                // line starts at 35 gives 155, so the next page resumes in mid-paragraph.
                next = p.start + line.textStart();
                stopped = true;
                break;
            }
            // draw adds the line's own offset within its layout, so that is subtracted first. With
            // y at 120 and a line at 20 in its paragraph, the origin is top + 100 and the line
            // lands at top + 120.
            if (painter) line.draw(painter, QPointF(left, top + y - line.y()));
            y += line.height();
            placedAny = true;
        }
        if (stopped) break;
    }
    // Reached both after a full page and after the last paragraph, so the save above is matched
    // either way.
    if (painter) painter->restore();
    return next;
}
