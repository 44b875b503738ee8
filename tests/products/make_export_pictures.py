#!/usr/bin/env python3
"""Writes the pictures that the all-exports test draws: BMP files of every depth and layout (1, 4 and 8 bits with
full and short tables, 16 and 32 bits plain and with bit fields, 24 bits, run-length 8 and 4 bits with skips and an
early end, top-down rows), which all_exports.rc also links as numbered BITMAP resources.
Usage: make_export_pictures.py OUTPUT_DIR"""
import struct
import sys


def bmp(width, height, bits, data, palette=(), compression=0, masks=None, clr_used=0):
    """A BMP file over the given pixel data; palette entries are (r, g, b)."""
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    if masks:
        table = struct.pack("<III", *masks)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(data), 2835, 2835,
                         clr_used, 0)
    off = 14 + 40 + len(table)
    return b"BM" + struct.pack("<IHHI", off + len(data), 0, 0, off) + header + table + data


def rows(width, count, bits, pixel):
    """Stored rows: pixel(x, s) gives the value of column x in stored row s (an index, or packed bytes)."""
    stride = (width * bits + 31) // 32 * 4
    out = b""
    for s in range(count):
        row = bytearray(stride)
        for x in range(width):
            value = pixel(x, s)
            if bits < 8:
                per = 8 // bits
                row[x // per] |= value << (8 - bits * (x % per + 1))
            else:
                row[x * bits // 8:(x + 1) * bits // 8] = value.to_bytes(bits // 8, "little")
        out += bytes(row)
    return out


def palette(count, seed):
    """count colours from a fixed formula, with entry 3 repeated as entry 5 (a duplicate)."""
    out = [((i * 37 + seed) & 255, (255 - i * 11 - seed) & 255, (i * 91 + 3 * seed) & 255) for i in range(count)]
    if count > 5:
        out[5] = out[3]
    return out


def rle8(width, height):
    """Run-length 8-bit rows: runs, an absolute stretch, a skip over pixels and an end before the last rows."""
    data = bytearray()
    for s in range(height):
        if s == 7:
            data += b"\x00\x01"  # end of picture: the rows above stay undrawn
            return bytes(data)
        if s == 3:
            data += bytes((4, 9)) + b"\x00\x02\x05\x00" + bytes((7, 99))  # 4 pixels, 5 skipped, 7 more
        if s == 2:
            data += b"\x00\x06" + bytes((10, 20, 30, 40, 50, 60)) + bytes((10, 70))
        else:
            x = 0
            while x < width:
                n = min(3 + (s + x) % 4, width - x)
                data += bytes((n, (x * 13 + s * 29) & 255))
                x += n
        data += b"\x00\x00"
    data += b"\x00\x01"
    return bytes(data)


def rle4(width, height):
    """Run-length 4-bit rows in the same shapes as rle8."""
    data = bytearray()
    for s in range(height):
        if s == 6:
            data += b"\x00\x01"
            return bytes(data)
        if s == 1:
            # An even run before the skip: after an odd one, a real GDI also writes the run's unused last
            # nibble into the first skipped pixel when it draws the picture from elsewhere than its origin.
            data += bytes((4, 0x12)) + b"\x00\x02\x03\x00" + bytes((9, 0xC5))
        if s == 4:
            data += b"\x00\x05" + bytes((0x34, 0x56, 0x70, 0)) + bytes((11, 0xAB))
        else:
            x = 0
            while x < width:
                n = min(2 + (s + x) % 5, width - x)
                data += bytes((n, ((x + s) % 16) << 4 | ((x * 3 + s) % 16)))
                x += n
        data += b"\x00\x00"
    data += b"\x00\x01"
    return bytes(data)


def rgb555(r, g, b):
    return (r & 31) << 10 | (g & 31) << 5 | (b & 31)


def main(out_dir):
    p256, p16 = palette(256, 1), palette(16, 7)
    files = {
        "p1": bmp(13, 9, 1, rows(13, 9, 1, lambda x, s: int((x * 3 + s * 5) % 7 < 3)), [(200, 30, 60), (20, 180, 90)]),
        "p4": bmp(13, 9, 4, rows(13, 9, 4, lambda x, s: (x + 2 * s) % 16), p16),
        "p8": bmp(17, 11, 8, rows(17, 11, 8, lambda x, s: (x * 7 + s * 31) & 255), p256),
        "p16": bmp(15, 10, 16, rows(15, 10, 16, lambda x, s: rgb555(2 * x, 3 * s, x + s))),
        "p16m": bmp(15, 10, 16, rows(15, 10, 16, lambda x, s: (2 * x) << 11 | (6 * s) << 5 | (x + s)), compression=3,
                    masks=(0xF800, 0x07E0, 0x001F)),
        "p24": bmp(14, 10, 24, rows(14, 10, 24, lambda x, s: 128 | (25 * s) << 8 | (18 * x) << 16)),
        "p32": bmp(12, 9, 32, rows(12, 9, 32, lambda x, s: (21 * x) << 16 | (28 * s) << 8 | 77)),
        "p32m": bmp(12, 9, 32, rows(12, 9, 32, lambda x, s: (21 * x) | (28 * s) << 8 | 200 << 16), compression=3,
                    masks=(0xFF, 0xFF00, 0xFF0000)),
        "r8": bmp(16, 10, 8, rle8(16, 10), p256, compression=1),
        "r4": bmp(16, 10, 4, rle4(16, 10), p16, compression=2),
        "t8": bmp(10, -7, 8, rows(10, 7, 8, lambda x, s: (x * 19 + s * 3) & 255), p256),
        "t24": bmp(10, -7, 24, rows(10, 7, 24, lambda x, s: (25 * x) | (36 * s) << 8 | 99 << 16)),
        # Cell sheets: the first pixel byte's index is the transparent one, and another entry has its colour.
        "sheet8": bmp(24, 8, 8, rows(24, 8, 8, lambda x, s: 0 if (x + s) % 3 == 0 else (x * 5 + s * 9) & 255),
                      [(10, 200, 30) if i in (0, 77) else c for i, c in enumerate(p256)]),
        "sheet4": bmp(16, 6, 4, rows(16, 6, 4, lambda x, s: 2 if (x * s) % 4 == 0 else (x + s) % 6), p16[:6],
                      clr_used=6),
        "sheet1": bmp(16, 4, 1, rows(16, 4, 1, lambda x, s: int((x + s) % 3 == 0)), [(255, 255, 255), (0, 0, 120)]),
        "tile8": bmp(9, 5, 8, rows(9, 5, 8, lambda x, s: (x * 23 + s * 41) & 255), p256),
        "tile24": bmp(7, -4, 24, rows(7, 4, 24, lambda x, s: (36 * x) << 16 | (60 * s) << 8 | 30)),
    }
    for name, data in files.items():
        with open(f"{out_dir}/{name}.bmp", "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
