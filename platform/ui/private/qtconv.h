/*
 * Overloads of ToQ and FromQ carry text and rectangles across by value.
 */
#pragma once
// Conversions between the layer's Win32 shapes and Qt's.
#include <QRect>
#include <QString>

#include "cstring.h"
#include "uigeometry.h"

namespace ui {

inline QString ToQ(const wchar_t* text) { return text ? QString::fromWCharArray(text) : QString(); }
inline QString ToQ(const CString& text) { return QString::fromWCharArray(text.GetString(), text.GetLength()); }
inline CString FromQ(const QString& text) { return CString(text.toStdWString()); }
inline QRect ToQ(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
// QRect::right() is left + width - 1, so the exclusive edge is rebuilt: left 10, width 5 gives
// right 15.
inline CRect FromQ(const QRect& r) { return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }

}  // namespace ui
