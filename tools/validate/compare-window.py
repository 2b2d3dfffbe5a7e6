#!/usr/bin/env python3
"""Finds a headless snapshot of the editor inside a screenshot of a real
window and says whether the two agree within a small tolerance.

    compare-window.py WINDOW.xwd SNAPSHOT.ppm

The window is an X window dump (xwd, 24 or 32 bits a pixel, ZPixmap); the
snapshot a binary PPM file (P6). The snapshot is searched for at every
offset inside the screenshot on a sparse grid of pixels, then compared at
the best offset pixel by pixel. Exit 0 when at least 98 % of the pixels lie
within 8 levels on every channel, 1 otherwise: a real window may show a hint
tip where the pointer rests (about 1.4 % of the editor), a snapshot never.
"""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise SystemExit(path + ": not an 8-bit binary PPM")
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos + 1:pos + 1 + 3 * w * h]


def read_xwd(path):
    """An X window dump as (width, height, RGB bytes)."""
    import struct
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, version, pixmap_format = fields[0], fields[1], fields[2]
    width, height, byte_order, bits_per_pixel, bytes_per_line = fields[4], fields[5], fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask, ncolors = fields[14], fields[15], fields[16], fields[19]
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise SystemExit(path + ": not a 24/32-bit ZPixmap window dump")
    pos = header_size + 12 * ncolors
    step = bits_per_pixel // 8
    shifts = [(m, (m & -m).bit_length() - 1) for m in (red_mask, green_mask, blue_mask)]
    out = bytearray(3 * width * height)
    for y in range(height):
        row = pos + y * bytes_per_line
        for x in range(width):
            raw = data[row + step * x:row + step * (x + 1)]
            v = int.from_bytes(raw, "little" if byte_order == 0 else "big")
            o = 3 * (y * width + x)
            for c, (mask, shift) in enumerate(shifts):
                out[o + c] = (v & mask) >> shift
    return width, height, bytes(out)


def main():
    sw, sh, screen = read_xwd(sys.argv[1])
    tw, th, snap = read_ppm(sys.argv[2])
    if tw > sw or th > sh:
        print("the snapshot is larger than the screenshot")
        return 1
    probes = [(x, y) for y in range(5, th, 37) for x in range(3, tw, 41)]

    def cost(ox, oy, points):
        total = 0
        for x, y in points:
            a = 3 * ((oy + y) * sw + ox + x)
            b = 3 * (y * tw + x)
            total += abs(screen[a] - snap[b]) + abs(screen[a + 1] - snap[b + 1]) + abs(screen[a + 2] - snap[b + 2])
        return total

    best = min(((cost(ox, oy, probes[:60]), ox, oy) for oy in range(sh - th + 1) for ox in range(sw - tw + 1)))
    ox, oy = best[1], best[2]
    close = 0
    for y in range(th):
        for x in range(tw):
            a = 3 * ((oy + y) * sw + ox + x)
            b = 3 * (y * tw + x)
            if max(abs(screen[a] - snap[b]), abs(screen[a + 1] - snap[b + 1]), abs(screen[a + 2] - snap[b + 2])) <= 8:
                close += 1
    share = close / (tw * th)
    print("editor found at %d,%d in the window; %.2f %% of its pixels match the snapshot" % (ox, oy, 100 * share))
    return 0 if share >= 0.98 else 1


if __name__ == "__main__":
    sys.exit(main())
