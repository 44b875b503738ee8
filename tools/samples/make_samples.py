#!/usr/bin/env python3
"""Writes the sample pictures of `qorvel demo`: sprites.bmp (8 bits, a 4 x 2 sheet of 48 x 48 cells, one shape
a cell), sunset.bmp (24 bits, 160 x 96, a gradient with a sun), sunset-topdown.bmp (the same, stored top-down),
rings.gif (GIF89a, 160 x 96, 256 colours, LZW written with a clear code before the codes would widen), bricks.bmp
(24 bits, 40 x 16, one course of two bricks: tiled with a stagger of 20 it lays a brick bond) and badge.bmp
(8 bits, 40 x 40, a ringed coin to merge into the sunset).
Usage: make_samples.py OUTPUT_DIR"""
import math
import struct
import sys


def bmp(width, height, bits, rows, palette=()):
    stride = (width * bits + 31) // 32 * 4
    data = b"".join(r.ljust(stride, b"\0") for r in rows)
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data), 2835, 2835, 0, 0)
    off = 54 + len(table)
    return b"BM" + struct.pack("<IHHI", off + len(data), 0, 0, off) + header + table + data


def sunset(x, y, w, h):
    """Colour of the displayed pixel (x, y), y from the top."""
    t = y / (h - 1)
    r, g, b = int(40 + 215 * t), int(30 + 120 * t * t), int(120 - 80 * t)
    dx, dy = x - w * 0.7, y - h * 0.62
    if dx * dx + dy * dy < (h * 0.2) ** 2:
        r, g, b = 255, 220, 90
    if y > h * 0.8:
        r, g, b = r // 3, g // 3, b // 2 + 40
    return r, g, b


def sprites():
    palette = [(0, 0, 0)] * 256
    palette[0] = (255, 0, 255)  # background, the transparent index of the sheet
    colours = [(230, 60, 60), (60, 200, 90), (70, 110, 240), (250, 210, 40),
               (240, 130, 30), (160, 80, 220), (40, 200, 210), (250, 250, 250)]
    for i, c in enumerate(colours):
        palette[1 + i] = c
        palette[9 + i] = tuple(v // 2 for v in c)
    w, h, cell = 192, 96, 48
    display = [[0] * w for _ in range(h)]
    for k in range(8):
        cx, cy = (k % 4) * cell + cell // 2, (k // 4) * cell + cell // 2
        for y in range(cy - 22, cy + 22):
            for x in range(cx - 22, cx + 22):
                u, v = (x - cx) / 20, (y - cy) / 20
                inside = [u * u + v * v < 1, abs(u) + abs(v) < 1, max(abs(u), abs(v)) < 0.8,
                          abs(u) < 0.3 or abs(v) < 0.3, v > -0.8 and abs(u) < (v + 0.8) / 1.8,
                          0.5 < u * u + v * v < 1, abs(u * v) < 0.15 and u * u + v * v < 1,
                          (u * u + v * v < 1) and (math.atan2(v, u) % 1.2 < 0.6)][k]
                if inside:
                    display[y][x] = 1 + k if (x + y) % 9 else 9 + k
    rows = [bytes(display[h - 1 - s]) for s in range(h)]  # bottom-up
    return bmp(w, h, 8, rows, palette)


def bricks(w=40, h=16):
    """One course of bricks 20 wide with light mortar on the top row and the left column of each brick."""
    display = []
    for y in range(h):
        row = []
        for x in range(w):
            if y == 0 or x % 20 == 0:
                row.append((200, 196, 186))
            else:
                shade = 16 * ((x // 20 + y // 5) % 2)
                row.append((160 + shade, 62 + shade // 2, 44))
        display.append(row)
    return display


def badge(size=40):
    palette = [(0, 0, 0)] * 256
    palette[0], palette[1], palette[2], palette[3] = (20, 24, 60), (250, 200, 40), (180, 120, 20), (255, 250, 220)
    rows = []
    for s in range(size):
        y = size - 1 - s  # bottom-up
        row = bytearray()
        for x in range(size):
            r = math.hypot(x - size / 2 + 0.5, y - size / 2 + 0.5) / (size / 2)
            row.append(0 if r >= 1 else 2 if r > 0.8 else 3 if r < 0.25 else 1)
        rows.append(bytes(row))
    return bmp(size, size, 8, rows, palette)


def lzw_uncompressed(indices, min_size=8):
    """GIF LZW data that never grows the table far: a clear code every 254 literals keeps codes at 9 bits."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    codes, run = [clear], 0
    for i in indices:
        if run == (1 << min_size) - 2:
            codes.append(clear)
            run = 0
        codes.append(i)
        run += 1
    codes.append(end)
    bits, nbits, out = 0, 0, bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += min_size + 1
        while nbits >= 8:
            out.append(bits & 255)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 255)
    blocks = b"".join(bytes([len(out[i:i + 255])]) + out[i:i + 255] for i in range(0, len(out), 255))
    return bytes([min_size]) + blocks + b"\0"


def rings_gif(w=160, h=96):
    palette = b"".join(bytes((int(127 + 127 * math.sin(i / 40 * 6.283)), int(127 + 127 * math.sin(i / 40 * 6.283 + 2)),
                              int(127 + 127 * math.sin(i / 40 * 6.283 + 4)))) for i in range(256))
    indices = [int(math.hypot(x - w / 2, y - h / 2) * 2) & 255 for y in range(h) for x in range(w)]
    head = b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF7, 0, 0) + palette
    image = b"\x2c" + struct.pack("<HHHHB", 0, 0, w, h, 0) + lzw_uncompressed(indices)
    return head + image + b"\x3b"


def main(out):
    w, h = 160, 96
    display = [[sunset(x, y, w, h) for x in range(w)] for y in range(h)]
    pix = lambda row: b"".join(bytes((b, g, r)) for (r, g, b) in row)
    files = {
        "sprites.bmp": sprites(),
        "sunset.bmp": bmp(w, h, 24, [pix(display[h - 1 - s]) for s in range(h)]),
        "sunset-topdown.bmp": bmp(w, -h, 24, [pix(display[s]) for s in range(h)]),
        "rings.gif": rings_gif(),
        "bricks.bmp": bmp(40, 16, 24, [pix(row) for row in reversed(bricks())]),
        "badge.bmp": badge(),
    }
    for name, data in files.items():
        with open(f"{out}/{name}", "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
