#!/usr/bin/env python3
"""Draws the maker's seal: a 256 x 256 RGBA PNG of a tape reel inside a ring.

Only the standard library is used (the PNG is written with zlib and struct),
so the image can be regenerated anywhere:

    python3 tools/make-seal.py resources/BrightfenSeal.png
"""
import math
import struct
import sys
import zlib

SIZE = 256
SUB = 4  # samples per axis per pixel, for smooth edges

CREAM = (233, 223, 198)
NAVY = (24, 43, 66)
AMBER = (240, 168, 80)

C = SIZE / 2.0
R_OUT = 124.0    # outer edge of the ring
R_RING = 110.0   # inner edge of the ring
R_DISC = 104.0   # the reel's flange
R_HUB = 22.0     # hub around the spindle
R_SPINDLE = 9.0
R_HOLES = 62.0   # distance of the three windows from the centre
R_HOLE = 27.0
TICKS = 24       # notches around the ring


def sample(x, y):
    """Colour (r, g, b, a) of one sub-sample; a is 0 or 1."""
    dx, dy = x - C, y - C
    d = math.hypot(dx, dy)
    if d > R_OUT:
        return None
    ang = math.atan2(dy, dx)
    if d > R_RING:
        # Notches cut into the ring's outer half.
        k = (ang / (2 * math.pi) * TICKS) % 1.0
        if d > R_OUT - 6 and abs(k - 0.5) < 0.12:
            return None
        return CREAM
    if d > R_DISC:
        return None
    if d < R_SPINDLE:
        return None
    if d < R_HUB:
        return AMBER
    for i in range(3):
        a = math.pi / 2 + i * 2 * math.pi / 3
        hx, hy = C + R_HOLES * math.cos(a), C - R_HOLES * math.sin(a)
        if math.hypot(x - hx, y - hy) < R_HOLE:
            return None
    # A thin track ring on the flange.
    if abs(d - (R_DISC - 10)) < 1.5:
        return CREAM
    return NAVY


def render():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter type 0
        for px in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(SUB):
                for sx in range(SUB):
                    c = sample(px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += 1.0
            if a > 0:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / (SUB * SUB))))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "resources/BrightfenSeal.png"
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) \
        + chunk(b"IDAT", zlib.compress(render(), 9)) + chunk(b"IEND", b"")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
