"""The sources and hand-made variants of the layout fixtures (make_layouts.sh runs this twice)."""
import struct
import sys


def source(name, width, height, pixel):
    rows = bytes(v for y in range(height) for x in range(width) for v in pixel(x, y))
    with open(name, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (width, height) + rows)


def read(name):
    with open(name, "rb") as f:
        return bytearray(f.read())


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


def off_bits(b):
    return struct.unpack_from("<I", b, 10)[0]


def set_sizes(b, offset=None):
    struct.pack_into("<I", b, 2, len(b))
    if offset is not None:
        struct.pack_into("<I", b, 10, offset)
    return b


def with_gap(name, out, gap):
    """gap bytes of 0xAB between the colour table and the rows; bfOffBits points past them."""
    b = read(name)
    at = off_bits(b)
    write(out, set_sizes(b[:at] + bytes([0xAB]) * gap + b[at:], at + gap))


def with_header(name, out, size):
    """The 40-byte header of a BI_RGB file grown to size bytes (the new fields zero), the rest moved behind it."""
    b = read(name)
    grown = b[:14 + 40] + bytes(size - 40) + b[14 + 40:]
    struct.pack_into("<I", grown, 14, size)
    write(out, set_sizes(grown, off_bits(b) + size - 40))


def main():
    if sys.argv[1] == "sources":
        source("src-7x3.ppm", 7, 3, lambda x, y: ((x * 36) % 256, (y * 100 + x * 7) % 256, (x * y * 37 + 11) % 256))
        source("src-4x3.ppm", 4, 3, lambda x, y: [(255, 0, 0), (0, 255, 0), (0, 0, 255), (18, 52, 86),
                                                  (255, 255, 255)][(x + 2 * y) % 5])
        return
    # BI_BITFIELDS behind a 40-byte header: the 5-6-5 masks, then the rows (ImageMagick's own BMP3 of RGB565
    # leaves the masks out, so the file is made from its 124-byte one).
    v5 = read("im-v5-565.bmp")
    masks = v5[14 + 40:14 + 52]
    rows = v5[off_bits(v5):]
    header = v5[14:14 + 40]
    struct.pack_into("<I", header, 0, 40)
    write("hand-info40-565.bmp", set_sizes(bytearray(b"BM") + bytes(12) + header + masks + rows, 14 + 52))
    # The same with a colour table of two entries behind the masks (biClrUsed 2), as palette devices use.
    header2 = bytearray(header)
    struct.pack_into("<I", header2, 32, 2)
    table = bytes([0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0])
    write("hand-info40-565-table.bmp",
          set_sizes(bytearray(b"BM") + bytes(12) + header2 + masks + table + rows, 14 + 52 + 8))
    for size in (52, 56, 64, 108):
        with_header("im-info40-24.bmp", "hand-info%d-24.bmp" % size, size)
    with_gap("im-info40-24.bmp", "hand-gap-24.bmp", 8)
    with_gap("im-v5-8.bmp", "hand-gap-8.bmp", 12)
    with_gap("im-core-24.bmp", "hand-gap-core-24.bmp", 6)
    with_gap("im-core-8.bmp", "hand-gap-core-8.bmp", 5)
    # bfOffBits past the table but leaving no room for the rows before bfSize: the rows follow the table.
    far = read("im-info40-24.bmp")
    struct.pack_into("<I", far, 10, off_bits(far) + 8)
    write("hand-far-24.bmp", far)


main()
