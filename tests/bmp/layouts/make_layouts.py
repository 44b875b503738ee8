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


def indexed(out, width, height, bits, table, clr_used, index):
    """A bottom-up indexed picture of index(x, s) for column x of stored row s, with a 40-byte header."""
    stride = (width * bits + 31) // 32 * 4
    rows = bytearray()
    for s in range(height):
        row = bytearray(stride)
        for x in range(width):
            row[x * bits // 8] |= index(x, s) << (8 - bits - x * bits % 8)
        rows += row
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(rows), 2835, 2835, clr_used, 0)
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in table)
    write(out, set_sizes(bytearray(b"BM") + bytes(12) + header + colours + rows, 14 + 40 + len(colours)))


def bit_fields(out, bits, masks, width=29, height=13, clr_used=3):
    """BI_BITFIELDS behind a 40-byte header whose biClrUsed names a table that is not there: the three masks,
    then the rows at once, where bfOffBits points."""
    stride = (width * bits + 31) // 32 * 4
    rows = bytearray()
    for s in range(height):
        row = bytearray(stride)
        for x in range(width):
            value = 0
            for mask, c in zip(masks, ((x * 9) % 256, (s * 19 + x * 3) % 256, (x * s * 7 + 40) % 256)):
                shift = (mask & -mask).bit_length() - 1
                top = mask >> shift
                value |= ((c * top + 127) // 255) << shift
            row[x * bits // 8:(x + 1) * bits // 8] = value.to_bytes(bits // 8, "little")
        rows += row
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 3, len(rows), 2835, 2835, clr_used, 0)
    write(out, set_sizes(bytearray(b"BM") + bytes(12) + header + struct.pack("<III", *masks) + rows, 14 + 52))


def no_table(out, width, height):
    """8 bits, biClrUsed 0 and no colour table: bfOffBits 54, the rows right behind the header."""
    stride = (width + 3) // 4 * 4
    rows = bytearray()
    for s in range(height):
        row = bytearray(stride)
        for x in range(width):
            row[x] = (x * 7 + s * 13) % 256
        rows += row
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(rows), 2835, 2835, 0, 0)
    write(out, set_sizes(bytearray(b"BM") + bytes(12) + header + rows, 54))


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
    # Laid out for rows right behind the masks, with a biClrUsed that a table-then-rows reader would follow.
    bit_fields("hand-info40-565-clrused3.bmp", 16, (0xF800, 0x07E0, 0x001F))
    bit_fields("hand-info40-444-clrused3.bmp", 16, (0x0F00, 0x00F0, 0x000F))
    bit_fields("hand-info40-32-clrused3.bmp", 32, (0xFF0000, 0x00FF00, 0x0000FF))
    # No table: the 256 entries an 8-bit picture reads are its first 1024 bytes of rows, or lie past the end.
    no_table("hand-no-table-8.bmp", 40, 30)
    no_table("hand-no-table-8-small.bmp", 7, 3)
    # bfSize smaller than the file: the headers' size, as some OS/2 writers store; a V5 header's 16 bytes left out.
    small = read("im-info40-24.bmp")
    struct.pack_into("<I", small, 2, 54)
    write("hand-bfsize-headers-24.bmp", small)
    short = read("im-v5-24.bmp")
    struct.pack_into("<I", short, 2, len(short) - 16)
    write("hand-bfsize-v5-short-24.bmp", short)
    # Pictures whose first byte of rows equals the number of colour-table entries, so names no entry: 8 bits with
    # a table of 4 (first index 4), 4 bits with 16 (first byte 0x10: pixels 1 and 0), 1 bit with 2 (0x02).
    four = [(200, 40, 40), (40, 200, 40), (40, 40, 200), (220, 220, 20)]
    indexed("hand-first-is-count-8.bmp", 6, 3, 8, four, 4, lambda x, s: 4 if x == 0 and s == 0 else (x + s) % 4)
    sixteen = [(16 * i, 255 - 16 * i, 90) for i in range(16)]
    indexed("hand-first-is-count-4.bmp", 4, 2, 4, sixteen, 0,
            lambda x, s: [1, 0][x] if s == 0 and x < 2 else (x + 5 * s) % 16)
    indexed("hand-first-is-count-1.bmp", 8, 2, 1, [(250, 10, 10), (10, 10, 250)], 0,
            lambda x, s: 1 if (s == 0 and x == 6) or (s == 1 and x % 3 == 0) else 0)


main()
