/*
 * Turns encoded bytes, program resources and Base64 text into image objects, draws parts of images
 * and looks up encoders. Resource and Base64 loading both end in ImageFromByte, so undecodable
 * bytes fail the same way from either source. No state is kept between calls, and each image
 * handed out is a new object.
 */
#include "ImageHelpers.h"

#include <cstring>
#include <new>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include "codec/CodeFile.h"

namespace {

Gdiplus::Rect ToRect(const CRect& rect) { return Gdiplus::Rect{rect.left, rect.top, rect.Width(), rect.Height()}; }

}  // namespace

DWORD ImageFromByte(unsigned char* data, int size, Gdiplus::Image*& out)
{
    // Overwritten before any check and not deleted, so a caller must release an image it still
    // holds in `out`.
    out = nullptr;
    if (!data || size < 1) return 0;
    QImage image;
    if (!image.loadFromData(data, size)) return 0;  // bytes that are no image are a failure, not an empty image
    out = new (std::nothrow) Gdiplus::Image(std::move(image));
    return out ? 1 : 0;
}

DWORD ImageFromIDResource(HINSTANCE /*instance*/, unsigned id, const wchar_t* type, Gdiplus::Image*& out)
{
    out = nullptr;
    if (!type) return 0;
    QFile resource(QStringLiteral(":/%1/%2").arg(QString::fromWCharArray(type)).arg(id));
    if (!resource.open(QIODevice::ReadOnly)) return 0;
    QByteArray bytes = resource.readAll();
    return ImageFromByte(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), out);
}

void DrawImage(Gdiplus::Graphics& graphics, Gdiplus::Image* image, const CRect& rect, long count, long index, DWORD frame)
{
    if (!image || count < 1 || index < 0 || index >= count) return;
    if (frame) {
        // Integer division: a 100-pixel strip of 3 frames gives 33 per frame, index 2 starts at
        // 66, and the leftover column at the right is not drawn.
        const INT frameWidth = static_cast<INT>(image->GetWidth() / static_cast<UINT>(count));
        graphics.DrawImage(image, ToRect(rect), static_cast<INT>(index) * frameWidth, 0, frameWidth,
                           static_cast<INT>(image->GetHeight()), Gdiplus::UnitPixel);
    } else {
        graphics.DrawImage(image, ToRect(rect), 0, 0, rect.Width(), rect.Height(), Gdiplus::UnitPixel);
    }
}

void DrawImage2(Gdiplus::Graphics& graphics, Gdiplus::Image* image, const CRect& rect, long x, long y, DWORD useRectSize)
{
    // The null tests cover only the size lookup; a null image is still passed to the graphics
    // object, unlike in DrawImage.
    const INT width = useRectSize ? rect.Width() : static_cast<INT>(image ? image->GetWidth() : 0);
    const INT height = useRectSize ? rect.Height() : static_cast<INT>(image ? image->GetHeight() : 0);
    graphics.DrawImage(image, ToRect(rect), static_cast<INT>(x), static_cast<INT>(y), width, height, Gdiplus::UnitPixel);
}

long GetEncoderClsid(const wchar_t* mimeType, CLSID* clsid)
{
    if (!mimeType) return -1;
    const QByteArray wanted = QString::fromWCharArray(mimeType).toUtf8();
    const QList<QByteArray> encoders = QImageWriter::supportedMimeTypes();
    for (int i = 0; i < encoders.size(); ++i) {
        if (encoders[i] != wanted) continue;
        // The class id is optional; the index is returned either way.
        if (clsid) {
            // A class id of this process's encoder table: the index, tagged as an image encoder.
            *clsid = CLSID();
            // Index 2 gives 0x557CF402. Data4 stays zero, so entries differ in Data1 alone.
            clsid->Data1 = 0x557CF400u + static_cast<DWORD>(i);
            clsid->Data2 = 0x1A04;
            clsid->Data3 = 0x11D3;
        }
        return i;
    }
    return -1;
}

Gdiplus::Bitmap* BitmapFromImage(Gdiplus::Image* image)
{
    CLSID bmp;
    if (!image || GetEncoderClsid(L"image/bmp", &bmp) < 0) return nullptr;
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    if (!image->GetQImage().save(&stream, "BMP")) return nullptr;
    QImage copy;
    // Decoding the bytes again gives the bitmap pixel data of its own, in a form that BMP can
    // store, instead of sharing the source image's.
    if (!copy.loadFromData(bytes, "BMP")) return nullptr;
    return new (std::nothrow) Gdiplus::Bitmap(std::move(copy));
}

Gdiplus::Image* TransBase64CodeToImage(unsigned char* text, int length)
{
    if (!text || length < 1) return nullptr;
    // Three bytes per four characters and the terminator always fit in the text's length + 3.
    std::vector<char> decoded(static_cast<size_t>(length) + 3);
    const int size = Base64DecodeRaw(decoded.data(), reinterpret_cast<const char*>(text), length);
    if (size < 1) return nullptr;
    Gdiplus::Image* image = nullptr;
    // The return value can be dropped: ImageFromByte nulls `image` first and sets it only on
    // success.
    ImageFromByte(reinterpret_cast<unsigned char*>(decoded.data()), size, image);
    return image;
}

Gdiplus::Image* TransBase64CodeToImage(char* text)
{
    if (!text) return nullptr;
    // The length comes from strlen, so this overload needs zero-terminated text.
    return TransBase64CodeToImage(reinterpret_cast<unsigned char*>(text), static_cast<int>(std::strlen(text)));
}
