#pragma once
// GDI in MFC's shape over QPainter: fonts, pens, brushes and device contexts for the windows
// that paint themselves (owner-drawn buttons and list boxes, bars, backgrounds, printing).
#include <memory>

#include "cstring.h"
#include "uigeometry.h"

class QFont;
class QPainter;
class QImage;
class QPaintDevice;
class QPrinter;
namespace w32 {
class ReplacementFile;
}
class CWnd;

struct HDC__;
using HDC = HDC__*;
using HICON = void*;  // as uiwnd.h declares it
struct HFONT__;
using HFONT = HFONT__*;  // a CFont's handle, for WM_SETFONT  // a CDC's handle: CDC::FromHandle(dc.m_hDC) gives the CDC back

constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_NULL = 5;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_BUTTONCHECK = 0x0;
constexpr UINT DFCS_BUTTONRADIO = 0x4;
constexpr UINT DFCS_INACTIVE = 0x100;
constexpr UINT DFCS_PUSHED = 0x200;
constexpr UINT DFCS_CHECKED = 0x400;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;
constexpr int SP_USERABORT = -3;
constexpr int SP_OUTOFDISK = -4;
constexpr int SP_OUTOFMEMORY = -5;

struct DOCINFOW {
    int cbSize = sizeof(DOCINFOW);
    LPCWSTR lpszDocName = nullptr;
    LPCWSTR lpszOutput = nullptr;
    LPCWSTR lpszDatatype = nullptr;
    DWORD fwType = 0;
};
using DOCINFO = DOCINFOW;

COLORREF GetSysColor(int index);

namespace ui {
// Font families tried in order for a face name; Windows faces fall back to an installed CJK face.
QFont MakeFont(const CString& face, int pixelHeight, int weight);
// Resources are the program's Qt resources, by kind and id: ":/BITMAP/<id>", ":/ICON/<id>".
// The icon of an id (null when the program has none) lives as long as the process, as a
// Windows icon resource does.
HICON LoadIconResource(UINT id);
// Tests: the next EndPage of any printer DC answers this (SP_ERROR, SP_OUTOFDISK, ...).
void SetNextEndPageResult(int result);
}

class CGdiObject {
public:
    virtual ~CGdiObject() = default;
    BOOL DeleteObject() { Reset(); return TRUE; }

protected:
    virtual void Reset() = 0;
};

class CFont : public CGdiObject {
public:
    CFont();
    ~CFont() override;
    // Windows' CreateFont: a negative height is the character height, a positive one the cell height.
    BOOL CreateFontW(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                     BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                     BYTE pitchAndFamily, LPCTSTR faceName);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCTSTR faceName) {
        return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                           outPrecision, clipPrecision, quality, pitchAndFamily, faceName);
    }
    BOOL CreatePointFont(int pointSizeTenths, LPCTSTR faceName);
    const QFont* GetQFont() const { return m_font.get(); }
    HFONT GetSafeHandle() const { return m_font ? reinterpret_cast<HFONT>(const_cast<CFont*>(this)) : nullptr; }
    operator HFONT() const { return GetSafeHandle(); }
    static CFont* FromHandle(HFONT font) { return reinterpret_cast<CFont*>(font); }

protected:
    void Reset() override;

private:
    std::unique_ptr<QFont> m_font;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
    bool m_valid = false;
    int m_style = PS_SOLID;
    int m_width = 1;
    COLORREF m_color = 0;

protected:
    void Reset() override { m_valid = false; }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateSysColorBrush(int index) { return CreateSolidBrush(GetSysColor(index)); }
    bool m_valid = false;
    COLORREF m_color = 0;

protected:
    void Reset() override { m_valid = false; }
};

// A bitmap: the pixels of a memory DC or an image loaded from a file.
class CBitmap : public CGdiObject {
public:
    CBitmap();
    ~CBitmap() override;
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    BOOL LoadFromFile(const CString& path);
    // The bitmap resource of the id (":/BITMAP/<id>").
    BOOL LoadBitmap(UINT resourceId);
    QImage* GetImage() const { return m_image.get(); }

protected:
    void Reset() override;

private:
    std::unique_ptr<QImage> m_image;
};

// A device context: a QPainter on a widget, an image or a printer. Drawing calls on a DC
// without a painter do nothing, as a DC that failed to be created would.
class CDC {
public:
    CDC();
    explicit CDC(QPainter* painter);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    QPainter* GetPainter() const { return m_painter; }
    BOOL CreateCompatibleDC(CDC* dc);  // a memory DC; select a CBitmap into it to draw
    BOOL DeleteDC();
    HDC GetSafeHdc() const { return m_hDC; }
    static CDC* FromHandle(HDC dc) { return reinterpret_cast<CDC*>(dc); }

    // Printing: a DC made for a printer (CPrintDialog::GetPrinterDC) is taken over with Attach.
    // A document printed into a file is written as a w32::ReplacementFile and put in its place
    // by EndDoc only when whole (SP_ERROR otherwise); AbortDoc, a failure or a DC deleted
    // before EndDoc leave a former file of that name as it was. A StartDoc or EndDoc that
    // fails on the file leaves its reason as the last error, any other ERROR_SUCCESS.
    explicit CDC(std::unique_ptr<QPrinter> printer);
    BOOL Attach(HDC dc);
    QPrinter* GetPrinter() const { return m_printer.get(); }
    int StartDoc(DOCINFOW* info);
    int StartDoc(LPCTSTR docName);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();

    // The font GetTextExtent measures with when the DC has no painter (CWnd::GetDC).
    void SetMeasureFont(const QFont& font);

    HDC m_hDC;

    CGdiObject* SelectObject(CGdiObject* object);
    CFont* SelectObject(CFont* font);
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CBitmap* SelectObject(CBitmap* bitmap);

    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FillRect(LPCRECT rect, CBrush* brush);
    void FrameRect(LPCRECT rect, CBrush* brush);
    BOOL Rectangle(int l, int t, int r, int b);
    BOOL Rectangle(LPCRECT rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    BOOL Polygon(const POINT* points, int count);
    void DrawFocusRect(LPCRECT rect);
    // The system's button glyphs (DFC_BUTTON with DFCS_BUTTONRADIO or DFCS_BUTTONCHECK).
    BOOL DrawFrameControl(LPRECT rect, UINT type, UINT state);
    int DrawText(const CString& text, LPRECT rect, UINT format);
    BOOL TextOut(int x, int y, const CString& text);
    CSize GetTextExtent(const CString& text) const;
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop);
    int GetDeviceCaps(int index) const;

protected:
    void AttachPainter(QPainter* painter) { m_painter = painter; }

private:
    void ApplyPen();
    void ApplyBrush();
    // The printer's output file goes to a new file beside it until EndDoc; false when that
    // file cannot be made.
    bool RedirectPrintFile();
    // Ends the redirection: the new file takes the target's place when `printed` and it holds
    // a whole document, else it is removed. Answers whether the target now holds the document.
    bool PlacePrintFile(bool printed);

    QPainter* m_painter = nullptr;
    std::unique_ptr<QPainter> m_ownPainter;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<w32::ReplacementFile> m_printFile;  // while a document goes into a file
    std::wstring m_printTarget;                         // and the file it is meant for
    int m_pagesStarted = 0;
    std::unique_ptr<QFont> m_measureFont;
    CFont* m_font = nullptr;
    CPen* m_pen = nullptr;
    CBrush* m_brush = nullptr;
    CBitmap* m_bitmap = nullptr;
    CPoint m_current;
    COLORREF m_textColor = 0;
    COLORREF m_bkColor = 0xFFFFFF;
    int m_bkMode = OPAQUE;
};

// The DC of the paint in progress for a window (inside OnPaint).
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
};
