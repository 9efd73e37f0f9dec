#pragma once
// The part of GDI+ the windows and share's image helpers draw pictures with, over QImage and
// QPainter: pictures loaded from files or made from a QImage, bitmaps, drawn stretched from a
// source rectangle, at their own size, or tiled when the source rectangle reaches past the
// picture (wrap mode tile), into a device context or straight into a painter; the class ids
// of image encoders.
#include <memory>

#include "uidefs.h"
#include "uigdi.h"

using UINT32 = std::uint32_t;

class QImage;
class QPainter;

// A COM class id; here it names an image encoder of the process (GetEncoderClsid).
struct CLSID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};
};

namespace Gdiplus {

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    Win32Error = 7,
    FileNotFound = 10,
    UnknownImageFormat = 13,
};
enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2 };
enum WrapMode { WrapModeTile = 0, WrapModeTileFlipX = 1, WrapModeTileFlipY = 2, WrapModeTileFlipXY = 3, WrapModeClamp = 4 };
using ARGB = DWORD;

struct Rect {
    Rect() = default;
    Rect(INT x, INT y, INT width, INT height) : X(x), Y(y), Width(width), Height(height) {}
    INT X = 0;
    INT Y = 0;
    INT Width = 0;
    INT Height = 0;
};

struct GdiplusStartupInput {
    UINT32 GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output);
void GdiplusShutdown(ULONG_PTR token);

class Image {
public:
    // A file that is missing or unreadable gives an image that draws nothing (status not Ok).
    explicit Image(const WCHAR* fileName, BOOL useEmbeddedColorManagement = FALSE);
    // A decoded picture; a null QImage gives an image that draws nothing (UnknownImageFormat).
    explicit Image(QImage image);
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    UINT GetWidth() const;
    UINT GetHeight() const;
    Status GetLastStatus() const { return m_status; }
    const QImage& GetQImage() const { return *m_image; }

private:
    std::unique_ptr<QImage> m_image;
    Status m_status = Ok;
};

class Bitmap : public Image {
public:
    using Image::Image;
};

class ImageAttributes {
public:
    Status SetWrapMode(WrapMode mode, ARGB color = 0xFF000000, BOOL clamp = FALSE);
    WrapMode GetWrapMode() const { return m_wrap; }

private:
    WrapMode m_wrap = WrapModeClamp;
};

// Draws through the painter of a device context, or a painter it does not own (an image's, a
// widget's or a printer's). Every drawing call's status is also kept as the last status.
class Graphics {
public:
    explicit Graphics(HDC dc);
    explicit Graphics(QPainter* painter);
    Status DrawImage(const Image* image, INT x, INT y);
    Status DrawImage(const Image* image, INT x, INT y, INT width, INT height);
    // The source rectangle (in pixels: another unit is refused) stretched into `dest`. A null
    // or unloaded image or a negative source size is refused; an empty rectangle draws nothing.
    Status DrawImage(const Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit unit,
                     const ImageAttributes* attributes = nullptr);
    Status GetLastStatus() const { return m_lastStatus; }

private:
    Status Draw(const Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit unit,
                const ImageAttributes* attributes);

    QPainter* m_painter;
    Status m_lastStatus;
};

}  // namespace Gdiplus


