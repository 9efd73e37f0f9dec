#pragma once
// The part of GDI+ the windows draw pictures with, over QImage and QPainter: pictures loaded
// from files, drawn stretched from a source rectangle, at their own size, or tiled when the
// source rectangle reaches past the picture (wrap mode tile).
#include <memory>

#include "uidefs.h"
#include "uigdi.h"

using UINT32 = std::uint32_t;

class QImage;

namespace Gdiplus {

enum Status { Ok = 0, GenericError = 1, InvalidParameter = 2, OutOfMemory = 3, FileNotFound = 10 };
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
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    UINT GetWidth() const;
    UINT GetHeight() const;
    Status GetLastStatus() const { return m_status; }
    const QImage* GetQImage() const { return m_image.get(); }

private:
    std::unique_ptr<QImage> m_image;
    Status m_status = Ok;
};

class ImageAttributes {
public:
    Status SetWrapMode(WrapMode mode, ARGB color = 0xFF000000, BOOL clamp = FALSE);
    WrapMode GetWrapMode() const { return m_wrap; }

private:
    WrapMode m_wrap = WrapModeClamp;
};

class Graphics {
public:
    explicit Graphics(HDC dc);
    Status DrawImage(Image* image, INT x, INT y);
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
    Status DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit unit,
                     const ImageAttributes* attributes = nullptr);
    Status GetLastStatus() const { return m_painter ? Ok : InvalidParameter; }

private:
    QPainter* m_painter;
};

}  // namespace Gdiplus


