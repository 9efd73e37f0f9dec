#!/usr/bin/env python3
"""Draws the console's button pictures (PNG, RGBA) into this folder; run it after changing them.

The pictures are plain shapes: state backgrounds of the tool strips and small glyphs, so the
buttons of the page navigator and the top bar can be seen and told apart."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def save(name, width, height, pixel):
    rows = b"".join(b"\0" + b"".join(struct.pack("BBBB", *pixel(x, y)) for x in range(width)) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    path = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(png)


def gradient(top, bottom, height, y):
    t = y / max(1, height - 1)
    return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)


STATES = {"a": ((250, 250, 252), (222, 228, 236)), "b": ((196, 210, 228), (170, 190, 215)),
          "c": ((235, 244, 255), (200, 222, 246))}
BORDER = (150, 160, 175, 255)
GLYPH = (40, 70, 120, 255)


def framed(width, height, colours, glyph=None):
    def pixel(x, y):
        if x in (0, width - 1) or y in (0, height - 1):
            return BORDER
        if glyph and glyph(x, y):
            return GLYPH
        return gradient(colours[0], colours[1], height, y)
    return pixel


def triangle(cx, cy, size, right):
    def inside(x, y):
        dx = (x - cx) if right else (cx - x)
        return 0 <= dx + size // 2 <= size and abs(y - cy) <= (size - (dx + size // 2)) // 2 + 0
    return inside


def navigator_glyph(kind):
    cy = 9
    if kind == "jump":
        return lambda x, y: (18 <= x <= 30 and 8 <= y <= 10) or (x >= 30 and x <= 34 and abs(y - cy) <= 34 - x)
    if kind in ("prev", "next"):
        return triangle(26, cy, 8, kind == "next")
    bar_x = 21 if kind == "first" else 31
    tri = triangle(26 if kind == "first" else 26, cy, 8, kind == "last")
    return lambda x, y: tri(x, y) or (x == bar_x and 5 <= y <= 13)


for kind in ("jump", "first", "prev", "next", "last"):
    for state, colours in STATES.items():
        save("Navigator/%s_%s.png" % (kind, state), 52, 19, framed(52, 19, colours, navigator_glyph(kind)))
save("PageNumber.png", 100, 15, lambda x, y: (240, 240, 240, 255))
for state, colours in STATES.items():
    save("TopBar/blackgroud_%s.png" % state, 72, 31, lambda x, y, c=colours: gradient(c[0], c[1], 31, y))
save("bk.png", 8, 32, lambda x, y: gradient((246, 246, 240), (226, 232, 236), 32, y))

ICONS = {
    "Add": lambda x, y: (7 <= x <= 8 and 2 <= y <= 13) or (7 <= y <= 8 and 2 <= x <= 13),
    "Modify": lambda x, y: abs((15 - x) - y) <= 1 and 2 <= y <= 13,
    "Delete": lambda x, y: (abs(x - y) <= 1 or abs((15 - x) - y) <= 1) and 2 <= x <= 13,
    "Refresh": lambda x, y: 20 <= (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 36 and not (x > 9 and y < 6),
    "Shrink": lambda x, y: (3 <= y <= 5 or 10 <= y <= 12) and 2 <= x <= 13,
    "GroupManagerment": lambda x, y: (2 <= x <= 6 and 2 <= y <= 6) or (9 <= x <= 13 and 2 <= y <= 6) or (5 <= x <= 10 and 9 <= y <= 13),
    "find": lambda x, y: 9 <= (x - 6) ** 2 + (y - 6) ** 2 <= 20 or (9 <= x <= 13 and abs(x - y) <= 1 and y >= 9),
}
for name, shape in ICONS.items():
    save("TopBar/%s.png" % name, 16, 16, lambda x, y, s=shape: GLYPH if s(x, y) else (0, 0, 0, 0))
