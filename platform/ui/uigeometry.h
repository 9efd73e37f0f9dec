/*
 * Adds constructors, comparison and integer arithmetic to the plain point, size and rectangle
 * structures, with no data members of its own. A rectangle is held as four edges, so width, height
 * and size are computed on each call. Nothing reorders the edges: a right edge left of the left
 * one gives a negative width.
 */
#pragma once
// CPoint, CSize and CRect in MFC's shape over the Win32 structures.
#include <algorithm>

#include "w32types.h"

using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;

class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(int px, int py) { x = px; y = py; }
    CPoint(const POINT& p) : POINT(p) {}
    void Offset(int dx, int dy) { x += dx; y += dy; }
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
};

class CSize : public SIZE {
public:
    CSize() = default;
    CSize(int w, int h) { cx = w; cy = h; }
    CSize(const SIZE& s) : SIZE(s) {}
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
};

class CRect : public RECT {
public:
    CRect() = default;
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    CRect(const RECT& r) : RECT(r) {}
    CRect(POINT topLeft, SIZE size) { left = topLeft.x; top = topLeft.y; right = left + size.cx; bottom = top + size.cy; }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give
    // -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    bool IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
    // The right and bottom edges lie outside, so rectangles sharing an edge never both claim a
    // point.
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    // Shifts all four edges by the same distance, which keeps the size: 10..30 moved to 5 becomes
    // 5..25.
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    // Each side moves, so the width shrinks by twice dx; 0..4 deflated by 3 becomes 3..1, which
    // IsRectEmpty reports as empty.
    void DeflateRect(int dx, int dy) { left += dx; right -= dx; top += dy; bottom -= dy; }
    void DeflateRect(int l, int t, int r, int b) { left += l; top += t; right -= r; bottom -= b; }
    void InflateRect(int dx, int dy) { DeflateRect(-dx, -dy); }
    bool operator==(const CRect& o) const { return left == o.left && top == o.top && right == o.right && bottom == o.bottom; }
    bool operator!=(const CRect& o) const { return !(*this == o); }
    // Points at this object itself, so a function writing through it changes the rectangle.
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }
};
