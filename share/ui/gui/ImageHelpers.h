#pragma once
// Image loading, drawing and conversion for window code (share_ui: linked by the console's
// windows, never by the gateway module). Images are the window layer's Gdiplus::Image objects;
// the caller deletes what it gets.
#include "cstring.h"
#include "uigdiplus.h"
#include "uigeometry.h"

// The image of resource `id` of `type`, from the Qt resource ":/<type>/<id>" (the program's
// resources take the place of a module's); `instance` is not used. 1 with `out` set, else 0.
DWORD ImageFromIDResource(HINSTANCE instance, unsigned id, const wchar_t* type, Gdiplus::Image*& out);
// The image encoded in the bytes (PNG, BMP, JPEG, ...). 1 with `out` set; 0 with `out` null
// for null data, a size below 1 or bytes that are no image.
DWORD ImageFromByte(unsigned char* data, int size, Gdiplus::Image*& out);
// With `frame` set the image is `count` equal frames side by side and frame `index` is
// stretched into `rect`; otherwise the image's top-left part of the rectangle's size is
// drawn into it. Nothing for a null image, count < 1 or an index outside 0..count-1.
void DrawImage(Gdiplus::Graphics& graphics, Gdiplus::Image* image, const CRect& rect, long count, long index, DWORD frame);
// The source rectangle at (x, y), of the rectangle's size (useRectSize) or the image's, into
// `rect`; a failure is kept in the graphics object's status.
void DrawImage2(Gdiplus::Graphics& graphics, Gdiplus::Image* image, const CRect& rect, long x, long y, DWORD useRectSize);
// A new bitmap made through a BMP encoding of the image; null for a null image or without a
// BMP encoder. The caller deletes it.
Gdiplus::Bitmap* BitmapFromImage(Gdiplus::Image* image);
// The index of the installed encoder of exactly this MIME type, with its class id; -1 if none.
long GetEncoderClsid(const wchar_t* mimeType, CLSID* clsid);
// The image encoded in Base64 text; null for null input, a non-positive length, an empty
// decode or bytes that are no image.
Gdiplus::Image* TransBase64CodeToImage(char* text);
Gdiplus::Image* TransBase64CodeToImage(unsigned char* text, int length);
