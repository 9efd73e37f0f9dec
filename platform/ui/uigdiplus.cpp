/*
 * Offers GDI+ style image loading and drawing over QImage and QPainter. A Graphics borrows the
 * painter of a DC and must not outlive it; its DrawImage overloads fill in the missing rectangles
 * and end in Draw, which does the checks and the painting. Errors are reported as Status values,
 * kept in the image or the Graphics.
 */
#include "uigdiplus.h"

#include <QImage>
#include <QPainter>

#include "private/qtconv.h"

namespace Gdiplus {

// Qt needs no start-up here; the token is just set to a nonzero value.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput*, void*) {
    if (token) *token = 1;
    return Ok;
}

void GdiplusShutdown(ULONG_PTR) {}

Image::Image(const WCHAR* fileName, BOOL) : m_image(std::make_unique<QImage>()) {
    CString path(fileName);
    path.Replace(L'\\', L'/');  // program paths are built with backslashes
    if (!fileName || !m_image->load(ui::ToQ(path))) m_status = FileNotFound;
}

// The argument has been moved from, so the status is read from m_image. This relies on m_image
// being declared before m_status, since members are initialised in declaration order.
Image::Image(QImage image)
    : m_image(std::make_unique<QImage>(std::move(image))), m_status(m_image->isNull() ? UnknownImageFormat : Ok) {}

Image::~Image() = default;

UINT Image::GetWidth() const { return m_status == Ok ? static_cast<UINT>(m_image->width()) : 0; }
UINT Image::GetHeight() const { return m_status == Ok ? static_cast<UINT>(m_image->height()) : 0; }

Status ImageAttributes::SetWrapMode(WrapMode mode, ARGB, BOOL) {
    m_wrap = mode;
    return Ok;
}

Graphics::Graphics(HDC dc) : Graphics(dc ? CDC::FromHandle(dc)->GetPainter() : nullptr) {}

Graphics::Graphics(QPainter* painter) : m_painter(painter), m_lastStatus(painter ? Ok : InvalidParameter) {}

// Draws at the picture's own pixel size. A null image passes zeros, and Draw rejects it.
Status Graphics::DrawImage(const Image* image, INT x, INT y) {
    const INT width = image ? static_cast<INT>(image->GetWidth()) : 0;
    const INT height = image ? static_cast<INT>(image->GetHeight()) : 0;
    return DrawImage(image, Rect(x, y, width, height), 0, 0, width, height, UnitPixel);
}

Status Graphics::DrawImage(const Image* image, INT x, INT y, INT width, INT height) {
    return DrawImage(image, Rect(x, y, width, height), 0, 0, image ? static_cast<INT>(image->GetWidth()) : 0,
                     image ? static_cast<INT>(image->GetHeight()) : 0, UnitPixel);
}

Status Graphics::DrawImage(const Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                           Unit unit, const ImageAttributes* attributes) {
    m_lastStatus = Draw(image, dest, srcX, srcY, srcWidth, srcHeight, unit, attributes);
    return m_lastStatus;
}

// The source rectangle is stretched onto the destination. Where it reaches past the picture,
// tiling repeats the picture; otherwise nothing is drawn there.
Status Graphics::Draw(const Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                      Unit unit, const ImageAttributes* attributes) {
    if (!m_painter || !image || image->GetLastStatus() != Ok || unit != UnitPixel || srcWidth < 0 || srcHeight < 0)
        return InvalidParameter;
    if (!m_painter->isActive()) return Win32Error;
    // An empty area is a success with nothing drawn, unlike the negative source sizes refused
    // above.
    if (srcWidth == 0 || srcHeight == 0 || dest.Width <= 0 || dest.Height <= 0) return Ok;
    const QImage& picture = image->GetQImage();
    QRect source(srcX, srcY, srcWidth, srcHeight);
    QRect target(dest.X, dest.Y, dest.Width, dest.Height);
    bool tile = attributes && attributes->GetWrapMode() != WrapModeClamp;
    if (picture.rect().contains(source) || !tile) {
        m_painter->drawImage(target, picture, source);
        return Ok;
    }
    QImage tiled(srcWidth, srcHeight, QImage::Format_ARGB32_Premultiplied);
    tiled.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the tiled image is drawn.
        QPainter p(&tiled);
        // The double remainder also brings negative offsets into range: srcX -3 with a picture 10
        // wide gives 7, so the first copy starts at -7 and column 0 shows picture column 7. The
        // width cannot be 0, as the image's status was checked.
        int startX = -(((srcX % picture.width()) + picture.width()) % picture.width());
        int startY = -(((srcY % picture.height()) + picture.height()) % picture.height());
        for (int y = startY; y < srcHeight; y += picture.height())
            for (int x = startX; x < srcWidth; x += picture.width()) p.drawImage(x, y, picture);
    }
    m_painter->drawImage(target, tiled);
    return Ok;
}

}  // namespace Gdiplus
