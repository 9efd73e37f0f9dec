#!/usr/bin/env python3
"""Draws the console's pictures (PNG, RGBA); run it after changing them.

The button pictures go into this folder, which is copied beside the program: plain shapes,
state backgrounds of the tool strips and small glyphs, so the buttons of the page navigator and
the top bar can be seen and told apart. The pictures the program carries as resources under
their ids (the program icon 128, the tree's bitmaps 327, 328 and 342) go into ../resources,
which the build compiles into the program."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def save(name, width, height, pixel, folder=HERE):
    rows = b"".join(b"\0" + b"".join(struct.pack("BBBB", *pixel(x, y)) for x in range(width)) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    path = os.path.join(folder, name)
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


# ---- Resources, under their ids ----
RESOURCES = os.path.join(os.path.dirname(HERE), "resources")
WHITE = (255, 255, 255, 255)


def rectangles(background, rects):
    """A picture of filled rectangles (x, y, width, height, colour) over a background, later ones on top."""
    def pixel(x, y):
        colour = background
        for left, top, width, height, fill in rects:
            if left <= x < left + width and top <= y < top + height:
                colour = fill
        return colour
    return pixel


# The tree's pictures, 16 x 16 on the tree's white (the tree's image list has no mask).
FOLDER = [(1, 3, 6, 2, (200, 150, 30, 255)), (1, 5, 14, 9, (240, 200, 60, 255))]
save("BITMAP/327.png", 16, 16, rectangles(WHITE, FOLDER), RESOURCES)  # a closed folder
save("BITMAP/328.png", 16, 16, rectangles(WHITE, FOLDER + [(3, 8, 12, 6, (255, 225, 120, 255))]), RESOURCES)  # open
save("BITMAP/342.png", 16, 16, rectangles(WHITE, [(5, 1, 6, 6, (230, 180, 140, 255)), (3, 8, 10, 7, (40, 90, 170, 255))]),
     RESOURCES)  # a person


def program_icon(size):
    """The program icon: a blue tile with rounded corners, a ledger's rules and three rising gold bars."""
    scale = size / 32.0
    def pixel(x, y):
        u, v = x / scale, y / scale
        corner = 6
        dx = max(corner - u, 0, u - (31 - corner))
        dy = max(corner - v, 0, v - (31 - corner))
        if dx * dx + dy * dy > corner * corner:
            return (0, 0, 0, 0)
        for left, height in ((8, 8), (14, 13), (20, 18)):
            if left <= u < left + 5 and 26 - height <= v < 26:
                return (245, 200, 60, 255)
        if 6 <= u < 26 and 26 <= v < 28:
            return WHITE
        if 6 <= u < 26 and int(v) in (7, 12, 17):
            return (120, 150, 200, 255)
        return gradient((60, 100, 170), (30, 60, 120), size, y)
    return pixel


save("ICON/128.png", 32, 32, program_icon(32), RESOURCES)
