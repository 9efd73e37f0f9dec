#include "uigdiplus.h"

#include <QImage>
#include <QPainter>

#include "private/qtconv.h"

namespace Gdiplus {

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

Image::~Image() = default;

UINT Image::GetWidth() const { return m_status == Ok ? static_cast<UINT>(m_image->width()) : 0; }
UINT Image::GetHeight() const { return m_status == Ok ? static_cast<UINT>(m_image->height()) : 0; }

Status ImageAttributes::SetWrapMode(WrapMode mode, ARGB, BOOL) {
    m_wrap = mode;
    return Ok;
}

Graphics::Graphics(HDC dc) : m_painter(dc ? CDC::FromHandle(dc)->GetPainter() : nullptr) {}

Status Graphics::DrawImage(Image* image, INT x, INT y) {
    if (!image) return InvalidParameter;
    return DrawImage(image, Rect(x, y, static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight())), 0, 0,
                     static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
    if (!image) return InvalidParameter;
    return DrawImage(image, Rect(x, y, width, height), 0, 0, static_cast<INT>(image->GetWidth()),
                     static_cast<INT>(image->GetHeight()), UnitPixel);
}

// The source rectangle is stretched onto the destination. Where it reaches past the picture,
// tiling repeats the picture; otherwise nothing is drawn there.
Status Graphics::DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit,
                           const ImageAttributes* attributes) {
    if (!m_painter || !image) return InvalidParameter;
    if (image->GetLastStatus() != Ok || srcWidth <= 0 || srcHeight <= 0 || dest.Width <= 0 || dest.Height <= 0) return Ok;
    const QImage& picture = *image->GetQImage();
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
        QPainter p(&tiled);
        int startX = -(((srcX % picture.width()) + picture.width()) % picture.width());
        int startY = -(((srcY % picture.height()) + picture.height()) % picture.height());
        for (int y = startY; y < srcHeight; y += picture.height())
            for (int x = startX; x < srcWidth; x += picture.width()) p.drawImage(x, y, picture);
    }
    m_painter->drawImage(target, tiled);
    return Ok;
}

}  // namespace Gdiplus
