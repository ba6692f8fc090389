#!/usr/bin/env python3
"""Draws the shell's icons from one artwork and writes them beside this script.

  app.ico          "1": the application icon, a speech bubble with three dots in the brand
                   blue; its first image is 16x16 in 256 colours, larger 32-bit images follow
                   for the window icon and high-density trays
  gray.ico         "ICO_GRAY": the same images in grayscale, with the same transparency
  transparent.ico  "ICO_TRANSPARENT": 32x32, 256 colours, every pixel transparent
  hicolor/         the application icon for the desktop's icon theme: PNG at the usual sizes
                   and a scalable SVG, laid out as share/icons/hicolor is

Run it again after changing the artwork: python3 make_icons.py [output folder]
Only the standard library is used, so the output is the same on every machine.
"""

import math
import os
import struct
import sys
import zlib

# The artwork, in units of a 16-pixel grid so that the smallest size lands on whole pixels.
BODY = (0.0, 1.0, 16.0, 12.0, 4.0)  # rounded rectangle: left, top, right, bottom, radius
# The tail below the body; its top reaches into the body so the two join without a seam.
TAIL = [(4.0, 10.0), (8.7, 10.0), (8.7, 12.0), (5.7, 15.0), (4.0, 15.0)]
DOTS = [(4.0, 7.0), (8.0, 7.0), (12.0, 7.0)]
DOT_RADIUS = 1.2
OUTLINE = 1.0  # width of the dark outline
RIM = 1.0  # width of the blue band inside it

COLOURS = {
    "#": (0x0B, 0x3D, 0x91),  # outline, dark brand blue
    "B": (0x15, 0x65, 0xC0),  # brand blue
    "L": (0x42, 0x8B, 0xE8),  # light face of the bubble
    "W": (0xFF, 0xFF, 0xFF),  # the dots
}

ICO_SIZES = [16, 24, 32, 48, 64]
THEME_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
THEME_NAME = "org.corvane.Shell"


def rounded_rect_distance(x, y, rect):
    left, top, right, bottom, r = rect
    cx, cy = (left + right) / 2, (top + bottom) / 2
    qx = abs(x - cx) - ((right - left) / 2 - r)
    qy = abs(y - cy) - ((bottom - top) / 2 - r)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def polygon_distance(x, y, points):
    best = float("inf")
    inside = False
    n = len(points)
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[i - 1]
        ex, ey = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
        best = min(best, math.hypot(x - ax - ex * t, y - ay - ey * t))
        if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
            inside = not inside
    return -best if inside else best


def colour_key(x, y):
    """The palette key at a point of the artwork, or None where it is transparent."""
    for dx, dy in DOTS:
        if math.hypot(x - dx, y - dy) < DOT_RADIUS:
            return "W"
    d = min(rounded_rect_distance(x, y, BODY), polygon_distance(x, y, TAIL))
    if d >= 0:
        return None
    if d > -OUTLINE:
        return "#"
    if d > -(OUTLINE + RIM):
        return "B"
    return "L"


def indexed_art():
    """The 16-pixel image as palette keys, one sample at each pixel's centre (crisp edges)."""
    return [[colour_key(x + 0.5, y + 0.5) for x in range(16)] for y in range(16)]


def rgba_art(size, to_colour):
    """The artwork at `size` pixels, antialiased by several samples per pixel; RGBA rows."""
    n = 4 if size <= 64 else 2  # large pixels are small against the artwork's details
    scale = 16.0 / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0
            for sy in range(n):
                for sx in range(n):
                    key = colour_key((px + (sx + 0.5) / n) * scale, (py + (sy + 0.5) / n) * scale)
                    if key is None:
                        continue
                    cr, cg, cb = to_colour(COLOURS[key])
                    r, g, b, a = r + cr, g + cg, b + cb, a + 1
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / (n * n))))
        rows.append(row)
    return rows


def gray(rgb):
    r, g, b = rgb
    y = (299 * r + 587 * g + 114 * b + 500) // 1000
    return (y, y, y)


def same(rgb):
    return rgb


def bmp_8bpp(size, rows, palette):
    """An ICO image: 8-bit indexed XOR bitmap plus 1-bit AND mask, both bottom-up."""
    entries = list(palette) + [(0, 0, 0)] * (256 - len(palette))
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in entries)
    xor_stride = (size + 3) // 4 * 4
    xor = bytearray()
    for row in reversed(rows):
        line = bytearray(xor_stride)
        for x, index in enumerate(row):
            if index is not None:
                line[x] = index
        xor += line
    mask = and_mask(size, [[index is None for index in row] for row in rows])
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 8, 0, len(xor) + len(mask), 0,
                         0, 256, 0)
    return header + pal + bytes(xor) + mask, 8


def bmp_32bpp(size, rows):
    """An ICO image: 32-bit BGRA XOR bitmap (its alpha is the transparency) plus AND mask."""
    xor = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            xor += struct.pack("<BBBB", b, g, r, a)
    mask = and_mask(size, [[p[3] == 0 for p in row] for row in rows])
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0,
                         0, 0, 0)
    return header + bytes(xor) + mask, 32


def and_mask(size, transparent_rows):
    stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(transparent_rows):
        bits = bytearray(stride)
        for x, clear in enumerate(row):
            if clear:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return bytes(mask)


def ico(images):
    """An ICO file from (size, (image bytes, bits per pixel)) pairs, in that order."""
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    data = b""
    for size, (image, bits) in images:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, bits, len(image),
                                 offset + len(data))
        data += image
    return directory + data


def png(rows):
    size = len(rows)
    raw = b"".join(b"\0" + b"".join(struct.pack("BBBB", *p) for p in row) for row in rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg():
    """The same artwork as vectors: the bubble's outline filled light, with the blue rim and
    the dark outline as strokes kept inside the outline, and the dots on top."""
    left, top, right, bottom, r = BODY
    tail = TAIL[2:]  # the part below the body, from its right edge round to its left
    outline = (f"M{left + r:g},{top:g} H{right - r:g} A{r:g},{r:g} 0 0 1 {right:g},{top + r:g} "
               f"V{bottom - r:g} A{r:g},{r:g} 0 0 1 {right - r:g},{bottom:g} "
               f"H{tail[0][0]:g} " + " ".join(f"L{x:g},{y:g}" for x, y in tail[1:]) +
               f" V{bottom:g} H{left + r:g} A{r:g},{r:g} 0 0 1 {left:g},{bottom - r:g} "
               f"V{top + r:g} A{r:g},{r:g} 0 0 1 {left + r:g},{top:g} Z")

    def hexcolour(key):
        return "#%02x%02x%02x" % COLOURS[key]

    dots = "\n".join(f'  <circle cx="{x:g}" cy="{y:g}" r="{DOT_RADIUS:g}" fill="{hexcolour("W")}"/>'
                     for x, y in DOTS)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
  <defs><clipPath id="bubble"><path d="{outline}"/></clipPath></defs>
  <path d="{outline}" fill="{hexcolour("L")}"/>
  <g clip-path="url(#bubble)" fill="none" stroke-linejoin="round">
    <path d="{outline}" stroke="{hexcolour("B")}" stroke-width="{2 * (OUTLINE + RIM):g}"/>
    <path d="{outline}" stroke="{hexcolour("#")}" stroke-width="{2 * OUTLINE:g}"/>
  </g>
{dots}
</svg>
""".encode()


def outputs():
    keys = sorted(COLOURS)
    index_of = {k: i for i, k in enumerate(keys)}
    indexed = [[None if k is None else index_of[k] for k in row] for row in indexed_art()]
    colours = [COLOURS[k] for k in keys]
    large = {size: rgba_art(size, same) for size in sorted(set(ICO_SIZES + THEME_SIZES) - {16})}
    large_gray = {size: rgba_art(size, gray) for size in ICO_SIZES if size != 16}
    small = [[(0, 0, 0, 0) if i is None else colours[i] + (255,) for i in row] for row in indexed]

    files = {
        "app.ico": ico([(16, bmp_8bpp(16, indexed, colours))] +
                       [(s, bmp_32bpp(s, large[s])) for s in ICO_SIZES if s != 16]),
        "gray.ico": ico([(16, bmp_8bpp(16, indexed, [gray(c) for c in colours]))] +
                        [(s, bmp_32bpp(s, large_gray[s])) for s in ICO_SIZES if s != 16]),
        "transparent.ico": ico([(32, bmp_8bpp(32, [[None] * 32 for _ in range(32)], []))]),
        f"hicolor/scalable/apps/{THEME_NAME}.svg": svg(),
    }
    for size in THEME_SIZES:
        files[f"hicolor/{size}x{size}/apps/{THEME_NAME}.png"] = png(small if size == 16 else
                                                                   large[size])
    return files


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, data in outputs().items():
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
