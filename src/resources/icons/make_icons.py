#!/usr/bin/env python3
"""Draws the shell's three icon resources and writes them as ICO files beside this script.

  app.ico          "1": 16x16, 256 colours, a speech bubble with three dots in the brand blue
  gray.ico         "ICO_GRAY": the same pixels in grayscale, the same transparency mask
  transparent.ico  "ICO_TRANSPARENT": 32x32, 256 colours, every pixel transparent

Run it again after changing the artwork: python3 make_icons.py
Only the standard library is used, so the output is the same on every machine.
"""

import os
import struct

# One character per pixel, top row first. '.' is transparent.
ART = [
    "................",
    "..############..",
    ".#BBBBBBBBBBBB#.",
    "#BBLLLLLLLLLLBB#",
    "#BLLLLLLLLLLLLB#",
    "#BLLLLLLLLLLLLB#",
    "#BLWWLLWWLLWWLB#",
    "#BLWWLLWWLLWWLB#",
    "#BLLLLLLLLLLLLB#",
    "#BBLLLLLLLLLLBB#",
    ".#BBBBBBBBBBBB#.",
    "..###BBB######..",
    "....#BB#........",
    "....#B#.........",
    "....##..........",
    "................",
]

# Palette entries as (red, green, blue).
COLOURS = {
    "#": (0x0B, 0x3D, 0x91),  # outline, dark brand blue
    "B": (0x15, 0x65, 0xC0),  # brand blue
    "L": (0x42, 0x8B, 0xE8),  # light face of the bubble
    "W": (0xFF, 0xFF, 0xFF),  # the dots
}


def gray(rgb):
    r, g, b = rgb
    y = (299 * r + 587 * g + 114 * b + 500) // 1000
    return (y, y, y)


def ico_8bpp(size, rows, palette):
    """One-image ICO: 8-bit indexed XOR bitmap plus 1-bit AND mask, both bottom-up."""
    entries = list(palette) + [(0, 0, 0)] * (256 - len(palette))
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in entries)
    xor_stride = (size + 3) // 4 * 4
    and_stride = ((size + 31) // 32) * 4
    xor = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(xor_stride)
        bits = bytearray(and_stride)
        for x, index in enumerate(row):
            if index is None:
                bits[x // 8] |= 0x80 >> (x % 8)
            else:
                line[x] = index
        xor += line
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 8, 0, len(xor) + len(mask), 0,
                         0, 256, 0)
    image = header + pal + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 8, len(image), 6 + 16)
    return directory + entry + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    keys = sorted(COLOURS)
    index_of = {k: i for i, k in enumerate(keys)}
    rows = [[None if c == "." else index_of[c] for c in line] for line in ART]
    assert len(rows) == 16 and all(len(r) == 16 for r in rows)
    colours = [COLOURS[k] for k in keys]
    outputs = {
        "app.ico": ico_8bpp(16, rows, colours),
        "gray.ico": ico_8bpp(16, rows, [gray(c) for c in colours]),
        "transparent.ico": ico_8bpp(32, [[None] * 32 for _ in range(32)], []),
    }
    for name, data in outputs.items():
        with open(os.path.join(here, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
