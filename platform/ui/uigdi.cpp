/*
 * Maps the GDI calls of MFC-style windows onto QPainter. A widget's painting goes through
 * PaintBridge::Paint, which records its painter in g_paints so that a CPaintDC built inside the
 * handler can borrow it; memory and printer DCs instead own a painter, made by selecting a bitmap
 * or by StartDoc. Selected fonts, pens, brushes and bitmaps are kept as plain pointers and must
 * outlive their selection, since a memory DC applies them again when its painter restarts.
 * Printing runs StartDoc, then StartPage and EndPage for a page, then EndDoc, and a PDF goes to a
 * side file until EndDoc has checked it.
 */
#include "uigdi.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPrinter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include "private/paintbridge.h"
#include "private/qtconv.h"
#include "uiwnd.h"
#include "w32error.h"
#include "w32replace.h"

using ui::ToQ;

namespace {

QColor ToColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Ties a window to the painter of a paint in progress. The painter lives on the stack of
// PaintBridge::Paint, so an entry is valid only until that call pops it.
struct ActivePaint {
    const CWnd* wnd;
    QPainter* painter;
};
std::vector<ActivePaint> g_paints;  // UI thread only; nested paints are possible

}  // namespace

// Answers from a fixed light palette, not from the desktop's theme; an index without a case gets
// the button face grey.
COLORREF GetSysColor(int index) {
    switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    default: return RGB(240, 240, 240);
    }
}

QFont ui::MakeFont(const CString& face, int pixelHeight, int weight) {
    QFont font;
    QStringList families;
    if (!face.IsEmpty() && face != L"MS Shell Dlg" && face != L"MS Shell Dlg 2") families << ToQ(face);
    // Windows' fixed-width CJK face, where a Chinese character is exactly two Latin cells wide:
    // the statements line their columns up on it, so it must fall back to a face of that kind.
    if (face == L"新宋体" || face == L"NSimSun")
        families << QStringLiteral("WenQuanYi Zen Hei Mono");  // Micro Hei Mono's Latin cell is 0.6 em
    // These come after the requested face, so they serve when it is not installed, and they are
    // the whole list when the face is empty or one of the dialog aliases.
    families << QStringLiteral("Microsoft YaHei") << QStringLiteral("WenQuanYi Micro Hei")
             << QStringLiteral("Noto Sans CJK SC") << QStringLiteral("WenQuanYi Zen Hei") << QStringLiteral("DejaVu Sans");
    font.setFamilies(families);
    // Zero leaves the size alone, which CreatePointFont relies on because it sets a point size
    // afterwards. A zero weight likewise keeps Qt's default.
    if (pixelHeight > 0) font.setPixelSize(pixelHeight);
    if (weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    return font;
}

// ---- Fonts, pens, brushes, bitmaps ----
CFont::CFont() = default;
// Defined here rather than in the header, where QFont is only declared: unique_ptr needs the full
// type to delete it.
CFont::~CFont() = default;

BOOL CFont::CreateFontW(int height, int, int, int, int weight, BYTE italic, BYTE underline, BYTE strikeOut, BYTE, BYTE,
                        BYTE, BYTE, BYTE, LPCTSTR faceName) {
    // A cell height includes the internal leading, about a fifth of it for CJK faces.
    int pixels = height < 0 ? -height : (height * 4 + 2) / 5;
    // Adding 2 before dividing by 5 rounds to the nearest pixel: a cell height of 16 gives 66 / 5
    // = 13, while -16 is taken as 16 directly. A height of 0 ends up as 12 pixels.
    m_font = std::make_unique<QFont>(ui::MakeFont(faceName, pixels > 0 ? pixels : 12, weight));
    m_font->setItalic(italic != 0);
    m_font->setUnderline(underline != 0);
    m_font->setStrikeOut(strikeOut != 0);
    return TRUE;
}

// The size comes in tenths of a point, so 90 means 9 pt. Unlike the pixel size of CreateFontW, it
// scales with the resolution of the device drawn on.
BOOL CFont::CreatePointFont(int pointSizeTenths, LPCTSTR faceName) {
    m_font = std::make_unique<QFont>(ui::MakeFont(faceName, 0, FW_NORMAL));
    m_font->setPointSizeF(pointSizeTenths / 10.0);
    return TRUE;
}

void CFont::Reset() { m_font.reset(); }

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    m_style = style;
    m_width = width;
    m_color = color;
    m_valid = true;
    return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    m_color = color;
    m_valid = true;
    return TRUE;
}

CBitmap::CBitmap() = default;
// As with CFont, the deleter needs the full QImage type, which the header does not have.
CBitmap::~CBitmap() = default;

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
    // Sizes are raised to at least 1 because an empty QImage is null and no painter can start on
    // it. The fill matters too: a new QImage holds uninitialised pixels.
    m_image = std::make_unique<QImage>(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    m_image->fill(Qt::white);
    return TRUE;
}

BOOL CBitmap::LoadFromFile(const CString& path) {
    // Loading into a separate image keeps the present pixels when the file cannot be read. A
    // successful load frees the old image, so the bitmap must not be selected into a DC at that
    // time.
    auto image = std::make_unique<QImage>();
    if (!image->load(ToQ(path))) return FALSE;
    m_image = std::move(image);
    return TRUE;
}

void CBitmap::Reset() { m_image.reset(); }

namespace {
QString ResourcePath(const char* kind, UINT id) { return QStringLiteral(":/%1/%2").arg(QLatin1String(kind)).arg(id); }
}  // namespace

BOOL CBitmap::LoadBitmap(UINT resourceId) { return LoadFromFile(ui::FromQ(ResourcePath("BITMAP", resourceId))); }

// The handle is the address of the QIcon inside the map. Map nodes do not move when others are
// added, so handles given out earlier stay valid; erasing an entry would break them.
HICON ui::LoadIconResource(UINT id) {
    static std::map<UINT, QIcon> icons;  // UI thread only, as windows are
    auto found = icons.find(id);
    if (found == icons.end()) {
        QIcon icon(ResourcePath("ICON", id));
        if (icon.availableSizes().isEmpty()) return nullptr;  // no such resource
        found = icons.emplace(id, icon).first;
    }
    return &found->second;
}

void CDC::SetMeasureFont(const QFont& font) { m_measureFont = std::make_unique<QFont>(font); }

// ---- Device contexts ----
CDC::CDC() : m_hDC(reinterpret_cast<HDC>(this)) {}
// The painter is borrowed: it goes into m_painter but not m_ownPainter, so DeleteDC neither ends
// nor frees it. The handle is the DC's own address, which is why FromHandle is a plain cast and a
// DC cannot be copied.
CDC::CDC(QPainter* painter) : m_hDC(reinterpret_cast<HDC>(this)), m_painter(painter) {}
CDC::CDC(std::unique_ptr<QPrinter> printer) : m_hDC(reinterpret_cast<HDC>(this)), m_printer(std::move(printer)) {}
CDC::~CDC() { DeleteDC(); }

BOOL CDC::CreateCompatibleDC(CDC*) {
    DeleteDC();
    return TRUE;  // drawing starts once a bitmap is selected
}

// The painter must end before its printer goes, and the printer goes before the side file it may
// still hold open. Calling this twice is harmless, as the second call finds nothing left to
// release.
BOOL CDC::DeleteDC() {
    if (m_ownPainter) {
        if (m_ownPainter->isActive()) m_ownPainter->end();
        m_ownPainter.reset();
        m_painter = nullptr;
    }
    m_printer.reset();
    m_printFile.reset();
    return TRUE;
}

// ---- Printing ----
namespace {
int g_nextEndPageResult = 0;

// A PDF file is whole when it ends with its trailer's end mark (a disk that filled up cuts
// it off, and the PDF writer does not report its failed writes).
bool EndsWithPdfTrailer(const std::string& path) {
    // Opening at the end makes tellg give the file size. A file that cannot be opened counts as
    // size 0 and fails the tailSize test below before anything is read.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : 0;
    // The mark may be followed by a line end, so it is searched for within the last 16 bytes
    // instead of being compared with the very end. A shorter file is read whole.
    const std::streamoff tailSize = std::min<std::streamoff>(size, 16);
    std::string tail(static_cast<size_t>(tailSize), '\0');
    file.seekg(size - tailSize);
    return tailSize > 0 && file.read(tail.data(), tailSize) && tail.find("%%EOF") != std::string::npos;
}
}  // namespace

bool CDC::RedirectPrintFile() {
    m_printFile.reset();
    const QString target = m_printer->outputFileName();
    // Without a PDF target there is nothing to redirect. m_printFile stays null, and
    // PlacePrintFile then just hands back the result it is given.
    if (m_printer->outputFormat() != QPrinter::PdfFormat || target.isEmpty()) return true;
    auto file = std::make_unique<w32::ReplacementFile>(target.toStdWString(), "wb");
    if (!file->Stream()) return false;
    m_printer->setOutputFileName(QString::fromStdString(file->WritePath()));
    m_printTarget = target.toStdWString();
    m_printFile = std::move(file);
    return true;
}

bool CDC::PlacePrintFile(bool printed) {
    if (!m_printFile) return printed;
    // Taking the file into a local ends the redirection on every path: returning without Commit
    // lets its destructor clear the side file away.
    std::unique_ptr<w32::ReplacementFile> file = std::move(m_printFile);
    // The real name goes back first, whatever the outcome, because the next StartDoc on this
    // printer reads its target from there.
    m_printer->setOutputFileName(QString::fromStdWString(m_printTarget));
    if (!printed) return false;
    if (!EndsWithPdfTrailer(file->WritePath())) {
        file->DiscardCut();  // the last error tells why it was cut (a full disk)
        return false;
    }
    return file->Commit();
}
void ui::SetNextEndPageResult(int result) { g_nextEndPageResult = result; }

// Consumes the handle: the source DC is deleted even when it held no printer and the answer is
// FALSE. Only a null handle or this DC's own leaves everything untouched.
BOOL CDC::Attach(HDC dc) {
    CDC* source = FromHandle(dc);
    if (!source || source == this) return FALSE;
    DeleteDC();
    m_printer = std::move(source->m_printer);
    delete source;  // the handle was made for the caller, who now holds its printer here
    return m_printer != nullptr;
}

int CDC::StartDoc(DOCINFOW* info) { return StartDoc(info ? info->lpszDocName : nullptr); }

int CDC::StartDoc(LPCTSTR docName) {
    // Cleared first so that a caller who sees SP_ERROR does not read an error left by some earlier
    // call.
    SetLastError(ERROR_SUCCESS);
    if (!m_printer) return SP_ERROR;
    if (docName) m_printer->setDocName(ToQ(docName));
    // Has to come before begin(), since that is when the printer opens its output file. If begin()
    // then fails, PlacePrintFile(false) undoes the redirection.
    if (!RedirectPrintFile()) return SP_ERROR;
    m_ownPainter = std::make_unique<QPainter>();
    if (!m_ownPainter->begin(m_printer.get())) {
        m_ownPainter.reset();
        PlacePrintFile(false);
        return SP_ERROR;
    }
    m_painter = m_ownPainter.get();
    m_pagesStarted = 0;
    return 1;
}

int CDC::StartPage() {
    if (!m_printer || !m_painter) return SP_ERROR;
    // QPainter::begin has already opened the first page, so newPage is asked for from the second
    // call on: three StartPage calls make two page breaks.
    if (m_pagesStarted++ > 0 && !m_printer->newPage()) return SP_ERROR;
    return 1;
}

// Ends nothing on the printer itself, as the break is made by the next StartPage. The preset
// result is cleared as it is read, so it affects a single call; 0 means there is none.
int CDC::EndPage() {
    if (!m_printer || !m_painter) return SP_ERROR;
    int result = g_nextEndPageResult;
    g_nextEndPageResult = 0;
    return result != 0 ? result : 1;
}

int CDC::EndDoc() {
    SetLastError(ERROR_SUCCESS);
    if (!m_printer || !m_ownPainter) return SP_ERROR;
    // Ending the painter is what completes the PDF, trailer included, so it must precede the check
    // in PlacePrintFile. A failed end() discards the side file.
    bool ok = m_ownPainter->end();
    m_ownPainter.reset();
    m_painter = nullptr;
    return PlacePrintFile(ok) ? 1 : SP_ERROR;
}

int CDC::AbortDoc() {
    if (!m_printer) return SP_ERROR;
    m_printer->abort();
    if (m_ownPainter && m_ownPainter->isActive()) m_ownPainter->end();
    m_ownPainter.reset();
    m_painter = nullptr;
    PlacePrintFile(false);
    return 1;
}

// A null or uncreated font is remembered but leaves the painter's font as it was. The previous
// pointer is returned so that callers can select it back; the DC owns neither.
CFont* CDC::SelectObject(CFont* font) {
    CFont* old = m_font;
    m_font = font;
    if (m_painter && font && font->GetQFont()) m_painter->setFont(*font->GetQFont());
    return old;
}

CPen* CDC::SelectObject(CPen* pen) {
    CPen* old = m_pen;
    m_pen = pen;
    ApplyPen();
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    CBrush* old = m_brush;
    m_brush = brush;
    ApplyBrush();
    return old;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    CBitmap* old = m_bitmap;
    // The old painter ends before a new one starts, because an image accepts one active painter at
    // a time and the same bitmap may be selected again.
    if (m_ownPainter) m_ownPainter->end();
    m_ownPainter.reset();
    m_bitmap = bitmap;
    if (bitmap && bitmap->GetImage()) {
        m_ownPainter = std::make_unique<QPainter>(bitmap->GetImage());
        m_painter = m_ownPainter.get();
        // A new QPainter starts with default settings, so what was selected earlier, even before
        // any bitmap, is applied here.
        if (m_font && m_font->GetQFont()) m_painter->setFont(*m_font->GetQFont());
        ApplyPen();
        ApplyBrush();
    } else {
        m_painter = nullptr;
    }
    return old;
}

// Picks the overload by the object's real type. A null object fails all the casts and returns null
// without changing the DC.
CGdiObject* CDC::SelectObject(CGdiObject* object) {
    if (auto* f = dynamic_cast<CFont*>(object)) return SelectObject(f);
    if (auto* p = dynamic_cast<CPen*>(object)) return SelectObject(p);
    if (auto* b = dynamic_cast<CBrush*>(object)) return SelectObject(b);
    if (auto* bm = dynamic_cast<CBitmap*>(object)) return SelectObject(bm);
    return nullptr;
}

// With no valid pen selected, lines are black and one pixel wide. A width below 1 is raised to 1,
// and styles other than PS_NULL and PS_DASH draw solid.
void CDC::ApplyPen() {
    if (!m_painter) return;
    if (!m_pen || !m_pen->m_valid) {
        m_painter->setPen(QPen(Qt::black));
        return;
    }
    if (m_pen->m_style == PS_NULL) {
        m_painter->setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToColor(m_pen->m_color));
    pen.setWidth(std::max(m_pen->m_width, 1));
    if (m_pen->m_style == PS_DASH) pen.setStyle(Qt::DashLine);
    m_painter->setPen(pen);
}

void CDC::ApplyBrush() {
    if (!m_painter) return;
    m_painter->setBrush(m_brush && m_brush->m_valid ? QBrush(ToColor(m_brush->m_color)) : QBrush(Qt::white));
}

// Kept in the DC and not passed to the painter, whose pen colour belongs to the selected CPen;
// DrawText applies it for the length of one call.
COLORREF CDC::SetTextColor(COLORREF color) {
    COLORREF old = m_textColor;
    m_textColor = color;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF color) {
    COLORREF old = m_bkColor;
    m_bkColor = color;
    return old;
}

int CDC::SetBkMode(int mode) {
    int old = m_bkMode;
    m_bkMode = mode;
    return old;
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    if (m_painter && rect) m_painter->fillRect(ToQ(*rect), ToColor(color));
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    CRect r(x, y, x + cx, y + cy);
    FillSolidRect(&r, color);
}

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
    if (brush && brush->m_valid) FillSolidRect(rect, brush->m_color);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush) {
    if (!m_painter || !rect || !brush || !brush->m_valid) return;
    m_painter->save();
    m_painter->setPen(ToColor(brush->m_color));
    m_painter->setBrush(Qt::NoBrush);
    // A one-pixel outline in Qt covers one pixel more than the rectangle's width, while GDI
    // excludes the right and bottom edges. For left 0 and right 10 the width passed is 9, which
    // paints columns 0 to 9.
    m_painter->drawRect(QRect(rect->left, rect->top, rect->right - rect->left - 1, rect->bottom - rect->top - 1));
    m_painter->restore();
}

BOOL CDC::Rectangle(int l, int t, int r, int b) {
    if (!m_painter) return FALSE;
    m_painter->drawRect(QRect(l, t, r - l - 1, b - t - 1));
    return TRUE;
}

CPoint CDC::MoveTo(int x, int y) {
    CPoint old = m_current;
    m_current = CPoint(x, y);
    return old;
}

// The current position moves even without a painter, so a later line starts from the right point.
BOOL CDC::LineTo(int x, int y) {
    if (m_painter) m_painter->drawLine(m_current.x, m_current.y, x, y);
    m_current = CPoint(x, y);
    return m_painter != nullptr;
}

BOOL CDC::Polygon(const POINT* points, int count) {
    if (!m_painter || !points || count < 2) return FALSE;
    QPolygon polygon;
    for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
    m_painter->drawPolygon(polygon);
    return TRUE;
}

void CDC::DrawFocusRect(LPCRECT rect) {
    if (!m_painter || !rect) return;
    m_painter->save();
    m_painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(QRect(rect->left, rect->top, rect->right - rect->left - 1, rect->bottom - rect->top - 1));
    m_painter->restore();
}

BOOL CDC::DrawFrameControl(LPRECT rect, UINT type, UINT state) {
    if (!m_painter || !rect || type != DFC_BUTTON) return FALSE;
    QStyleOptionButton option;
    option.rect = ToQ(*rect);
    option.state = QStyle::State_Enabled;
    if (state & DFCS_INACTIVE) option.state &= ~QStyle::State_Enabled;
    if (state & DFCS_PUSHED) option.state |= QStyle::State_Sunken;
    // DFCS_BUTTONCHECK is 0 and cannot be tested for, so a check box is what remains when the
    // radio bit is absent. State 0x404 gives a radio button that is on.
    option.state |= (state & DFCS_CHECKED) ? QStyle::State_On : QStyle::State_Off;
    QStyle::PrimitiveElement element = (state & DFCS_BUTTONRADIO) ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox;
    QApplication::style()->drawPrimitive(element, &option, m_painter);
    return TRUE;
}

int CDC::DrawText(const CString& text, LPRECT rect, UINT format) {
    if (!m_painter || !rect) return 0;
    int flags = 0;
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    // Vertical centring and bottom alignment count only for single-line text, as in GDI; other
    // text starts at the top and wraps only with DT_WORDBREAK.
    if (format & DT_SINGLELINE)
        flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    else
        flags |= Qt::AlignTop | ((format & DT_WORDBREAK) ? Qt::TextWordWrap : 0);
    QRect r = ToQ(*rect);
    // Saving and restoring keeps the text colour from replacing the selected pen. In OPAQUE mode,
    // the default, the whole rectangle is filled and not just the area behind the letters.
    m_painter->save();
    if (m_bkMode == OPAQUE) m_painter->fillRect(r, ToColor(m_bkColor));
    m_painter->setPen(ToColor(m_textColor));
    QRect used;
    m_painter->drawText(r, flags, ToQ(text), &used);
    m_painter->restore();
    return used.height();
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
    if (!m_painter) return FALSE;
    QFontMetrics fm(m_painter->font());
    CRect r(x, y, x + fm.horizontalAdvance(ToQ(text)) + 1, y + fm.height());
    DrawText(text, &r, DT_LEFT | DT_SINGLELINE);
    return TRUE;
}

// The painter's font comes first because that is what DrawText will use. The others serve DCs that
// only measure: the selected font, then the one from SetMeasureFont, then the application's.
CSize CDC::GetTextExtent(const CString& text) const {
    QFont font = m_painter                          ? m_painter->font()
                 : m_font && m_font->GetQFont()     ? *m_font->GetQFont()
                 : m_measureFont                    ? *m_measureFont
                                                    : QApplication::font();
    QFontMetrics fm(font);
    return CSize(fm.horizontalAdvance(ToQ(text)), fm.height());
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD) {
    return StretchBlt(x, y, width, height, src, xSrc, ySrc, width, height, SRCCOPY);
}

// The raster operation is ignored and pixels are simply copied. The source must have a bitmap
// selected, since its image is what is read.
BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD) {
    if (!m_painter || !src || !src->m_bitmap || !src->m_bitmap->GetImage()) return FALSE;
    if (src->m_ownPainter) src->m_ownPainter->end();  // flush what was drawn into the bitmap
    m_painter->drawImage(QRect(x, y, width, height), *src->m_bitmap->GetImage(), QRect(xSrc, ySrc, wSrc, hSrc));
    if (src->m_ownPainter) {
        // The same QPainter object is restarted, so the source's m_painter still points to it, but
        // begin() resets its state and pen, brush and font must be set again.
        src->m_ownPainter->begin(src->m_bitmap->GetImage());
        src->ApplyPen();
        src->ApplyBrush();
        if (src->m_font && src->m_font->GetQFont()) src->m_ownPainter->setFont(*src->m_font->GetQFont());
    }
    return TRUE;
}

int CDC::GetDeviceCaps(int index) const {
    if (m_printer) {
        // The printable area without the margins, in printer dots: 8 inches at 300 dpi give a
        // HORZRES of 2400. It needs no StartDoc, so callers can lay out pages beforehand.
        QRect page = m_printer->pageLayout().paintRectPixels(m_printer->resolution());
        switch (index) {
        case HORZRES: return page.width();
        case VERTRES: return page.height();
        case LOGPIXELSX:
        case LOGPIXELSY: return m_printer->resolution();
        default: return 0;
        }
    }
    QPaintDevice* device = m_painter ? m_painter->device() : nullptr;
    if (!device) return 0;
    switch (index) {
    case HORZRES: return device->width();
    case VERTRES: return device->height();
    case LOGPIXELSX: return device->logicalDpiX();
    case LOGPIXELSY: return device->logicalDpiY();
    default: return 0;
    }
}

// Outside a paint of this window the lookup gives null, and the drawing calls then do nothing.
CPaintDC::CPaintDC(CWnd* wnd) { AttachPainter(ui::PaintBridge::CurrentPainter(wnd)); }

// ---- The paint bridge ----
void ui::PaintBridge::Paint(QWidget* widget, CWnd* wnd) {
    QPainter painter(widget);
    if (const QFont* f = wnd->GetFont() ? wnd->GetFont()->GetQFont() : nullptr) painter.setFont(*f);
    else painter.setFont(widget->font());
    // Must precede both messages, as their handlers may build a CPaintDC for this window.
    g_paints.push_back({wnd, &painter});
    CDC dc(&painter);
    // The erase handler gets the address of the DC as its WPARAM. When it answers 0, the
    // background is filled here unless Qt has already done so for the widget.
    if (!wnd->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0) && widget->autoFillBackground() == false)
        painter.fillRect(widget->rect(), widget->palette().window());
    wnd->SendMessage(WM_PAINT);
    g_paints.pop_back();
}

QPainter* ui::PaintBridge::CurrentPainter(const CWnd* wnd) {
    // Searched from the newest entry, so a nested paint of the same window gets the inner painter.
    for (auto it = g_paints.rbegin(); it != g_paints.rend(); ++it)
        if (it->wnd == wnd) return it->painter;
    return nullptr;
}
