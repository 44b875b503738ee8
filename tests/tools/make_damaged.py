#!/usr/bin/env python3
"""Writes the command tests' damaged and unusual inputs into DIR/qorvel-tests from the samples in DIR/samples:
text.bmp (a BMP name holding text), notes.txt (a name neither .bmp nor .gif), cut.gif (rings.gif cut inside its
image data), cut.bmp (sunset.bmp cut inside its pixel rows), and the BMP and GIF files named below, each built
byte by byte with the fault or size its name gives. Usage: make_damaged.py DIR"""
import os
import struct
import sys

out = os.path.join(sys.argv[1], "qorvel-tests")
samples = os.path.join(sys.argv[1], "samples")
os.makedirs(out, exist_ok=True)


def bmp(width, height, bits=24, compression=0, header_size=40, pixels=None, size_image=None, file_size=None,
        colours=0, cut=None):
    """A BMP file with a header of header_size bytes (40 and longer: the Windows layout)."""
    stride = (width * bits + 31) // 32 * 4 if width > 0 else 0
    if pixels is None:
        pixels = bytes((x * 7 + y * 3) & 0xFF for y in range(abs(height)) for x in range(stride))
    table = b"".join(struct.pack("<BBBB", i, 255 - i, i // 2, 0) for i in range(colours))
    info = struct.pack("<IiiHHIIiiII", header_size, width, height, 1, bits, compression,
                       len(pixels) if size_image is None else size_image, 2835, 2835, 0, 0)
    info = info + bytes(header_size - 40)
    offset = 14 + header_size + len(table)
    total = offset + len(pixels)
    data = struct.pack("<2sIHHI", b"BM", total if file_size is None else file_size, 0, 0, offset) + info + table + pixels
    return data if cut is None else data[:cut]


def gif_screen(width, height, image_width, image_height):
    """A GIF whose logical screen and first image have the sizes given; the image is one colour."""
    head = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80, 0, 0) + b"\x00\x00\x00\xff\xff\xff"
    # Minimum code size 2; clear, a run of index 1 codes, end: the decoder fills what the codes do not reach.
    image = b"\x2c" + struct.pack("<HHHHB", 0, 0, image_width, image_height, 0) + b"\x02\x02\x4c\x01\x00"
    return head + image + b"\x3b"


sunset = open(os.path.join(samples, "sunset.bmp"), "rb").read()
rings = open(os.path.join(samples, "rings.gif"), "rb").read()
files = {
    "text.bmp": b"this is no picture\n",
    "notes.txt": b"this is no picture either\n",
    "cut.gif": rings[:1200],
    "cut.bmp": sunset[:4000],
    # A header that describes 320 x 240 in a file of 60 bytes: the library draws it from zeros.
    "header-only.bmp": bmp(320, 240, pixels=b"", file_size=14 + 40 + 320 * 240 * 3)[:60] + bytes(60 - 54),
    # Wider than any canvas the command makes by itself.
    "wide.bmp": bmp(20000, 10, bits=1, colours=2),
    "huge-screen.gif": gif_screen(65535, 65535, 65535, 65535),
    "small-image-huge-screen.gif": gif_screen(65535, 65535, 1, 1),
    "short-data.gif": gif_screen(8, 4, 8, 4),
    "jpeg.bmp": bmp(16, 16, bits=0, compression=4, pixels=b"\xff\xd8\xff\xe0" + bytes(60)),
    "rle24.bmp": bmp(16, 16, bits=24, compression=4, header_size=64, pixels=bytes(64)),
    # The 16-byte OS/2 2.x header, which the library does not read.
    "header16.bmp": (lambda data: data[:14] + struct.pack("<I", 16) + data[18:])(bmp(8, 8)),
    "width0.bmp": bmp(0, 16),
    "header77.bmp": bmp(8, 8, header_size=77),
    "rle8-16bit.bmp": bmp(8, 8, bits=16, compression=1, pixels=bytes(64)),
    "depth7.bmp": bmp(8, 8, bits=7),
    "rle8-nolength.bmp": bmp(8, 8, bits=8, compression=1, pixels=b"\x00\x01", size_image=0, colours=256),
    "small-size-field.bmp": bmp(8, 8, file_size=60),
    "png-named.bmp": b"\x89PNG\r\n\x1a\n" + bytes(64),
    "v5.bmp": bmp(8, 8, header_size=124),
    "no-signature.gif": b"GIF90a" + bytes(20),
    "no-image.gif": gif_screen(8, 8, 8, 8)[:19] + b"\x3b",
    "bmp-named.gif": sunset[:200],
    # RLE8 data cut after two of its four rows: each row a run of 8 pixels, then an end of line.
    # 26 bytes whose first image claims 8000 x 8000 pixels: far more than three bytes of data can hold.
    "claims-8000.gif": b"GIF89a" + struct.pack("<HHBBB", 8000, 8000, 0, 0, 0) + b"\x2c" +
                       struct.pack("<HHHHB", 0, 0, 8000, 8000, 0) + b"\x02\x00\x3b",
    # The header and logical screen whole, and nothing after them.
    "screen-only.gif": rings[:13],
    # A second image after the first, which the library does not draw.
    "two-images.gif": gif_screen(8, 4, 8, 4)[:-1] + gif_screen(8, 4, 8, 4)[19:],
    # Neither a global nor a local colour table.
    "no-table.gif": b"GIF89a" + struct.pack("<HHBBB", 8, 4, 0, 0, 0) + gif_screen(8, 4, 8, 4)[19:],
    # 32 bits a pixel with non-zero fourth bytes: alpha, which GDI ignores.
    "alpha32.bmp": bmp(4, 4, bits=32),
    # Run-length rows stored top-down: GDI draws nothing of them.
    "topdown-rle8.bmp": bmp(8, -4, bits=8, compression=1, colours=256, pixels=b"\x08\x01\x00\x00" * 4 + b"\x00\x01"),
    # RLE8 data that ends its bitmap after two of its four rows.
    "rle8-early.bmp": bmp(8, 4, bits=8, compression=1, colours=256, pixels=b"\x08\x01\x00\x00" * 2 + b"\x00\x01"),
    # RLE8 data that stops after two of its four rows without an end-of-bitmap code, the file whole.
    "rle8-unended.bmp": bmp(8, 4, bits=8, compression=1, colours=256, pixels=b"\x08\x01\x00\x00" * 2),
    # Thousands of colours: written as RGB PNG, not with a palette.
    "many-colours.bmp": bmp(61, 47, bits=24, pixels=b"".join(
        bytes(v for x in range(61) for v in (x * 4 & 0xFF, y * 5 & 0xFF, x * y & 0xFF)) + b"\x00" for y in range(47))),
    "cut-rle8.bmp": bmp(8, 4, bits=8, compression=1, colours=256,
                        pixels=b"\x08\x01\x00\x00" * 4 + b"\x00\x01", cut=14 + 40 + 1024 + 9),
}
for name, data in files.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
