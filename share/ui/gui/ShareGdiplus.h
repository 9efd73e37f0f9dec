#pragma once
// The part of GDI+ that share's image helpers use, on Qt's QImage and QPainter: images and
// bitmaps, a graphics object drawing into a painter, and the installed image encoders.
#include <memory>

#include <QImage>

#include "w32types.h"

class QPainter;

struct CLSID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};
};

namespace Gdiplus {

enum Status { Ok = 0, GenericError = 1, InvalidParameter = 2, OutOfMemory = 3, Win32Error = 7, UnknownImageFormat = 13 };
enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2 };

struct Rect {
    INT X = 0;
    INT Y = 0;
    INT Width = 0;
    INT Height = 0;
};

class Image {
public:
    explicit Image(QImage image) : m_image(std::move(image)) {}
    virtual ~Image() = default;
    UINT GetWidth() const { return static_cast<UINT>(m_image.width()); }
    UINT GetHeight() const { return static_cast<UINT>(m_image.height()); }
    Status GetLastStatus() const { return m_image.isNull() ? UnknownImageFormat : Ok; }
    const QImage& GetQImage() const { return m_image; }

private:
    QImage m_image;
};

class Bitmap : public Image {
public:
    using Image::Image;
};

// Draws into a painter it does not own (an image's, a widget's or a printer's).
class Graphics {
public:
    explicit Graphics(QPainter* painter) : m_painter(painter) {}
    // Draws the source rectangle (in pixels) of `image` stretched into `destination`.
    Status DrawImage(const Image* image, const Rect& destination, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                     Unit unit);
    Status GetLastStatus() const { return m_lastStatus; }

private:
    QPainter* m_painter;
    Status m_lastStatus = Ok;
};

}  // namespace Gdiplus
