#!/usr/bin/env python3
"""The command's verdicts are the library's: for BMP and GIF files with misleading headers, `qorvel info`,
`qorvel draw` and `qorvel draw --memory` accept exactly when the exports do (as library_verdicts reports them on
the same files), and a refusal names the rule that refused. Usage: check_agreement.py DIR QORVEL VERDICTS
[EMULATOR...]"""
import os
import re
import struct
import subprocess
import sys

out = os.path.join(sys.argv[1], "agreement")
qorvel, verdicts, emulator = sys.argv[2], sys.argv[3], [a for a in sys.argv[4:] if a]
os.makedirs(out, exist_ok=True)


def bmp(width, height, bits=24, compression=0, header_size=40, pixels=None, size_image=None, file_size=None,
        colours=0, off_bits=None, clr_used=0, table=None, extra=b""):
    stride = (width * bits + 31) // 32 * 4 if 0 < width and 0 < bits <= 32 else 0
    if pixels is None:
        pixels = bytes((x * 7 + y * 3) & 0xFF for y in range(abs(height)) for x in range(stride))
    if table is None:
        table = b"".join(struct.pack("<BBBB", i, 255 - i, i // 2, 0) for i in range(colours))
    if header_size == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", header_size, width, height, 1, bits, compression,
                           len(pixels) if size_image is None else size_image, 2835, 2835, clr_used, 0)
        info += bytes(header_size - 40)
    offset = 14 + len(info) + len(extra) + len(table) if off_bits is None else off_bits
    body = info + extra + table + pixels
    total = 14 + len(body)
    return struct.pack("<2sIHHI", b"BM", total if file_size is None else file_size, 0, 0, offset) + body


def gif(screen=(8, 4), image=(8, 4), table=True, code_size=2, data=b"\x02\x4c\x01\x00", tail=b"\x3b",
        before=b"", image_flags=0, local=b"", version=b"89a"):
    head = b"GIF" + version + struct.pack("<HHBBB", screen[0], screen[1], 0x80 if table else 0, 0, 0)
    head += b"\x00\x00\x00\xff\xff\xff" if table else b""
    return (head + before + b"\x2c" + struct.pack("<HHHHB", 0, 0, image[0], image[1], image_flags) + local +
            bytes([code_size]) + data + tail)


def lzw(indices, code_size=2, end=True, block=7):
    """Image data of literal codes only, in sub-blocks of block bytes, the terminator after them."""
    clear = 1 << code_size
    size, next_code, limit = code_size + 1, clear + 2, 2 * clear
    codes = [(clear, size)]
    for i, index in enumerate(indices):
        codes.append((index, size))
        if i > 0 and next_code < 4096:  # every code after the first makes an entry, and the codes widen with them
            next_code += 1
            if next_code >= limit and limit < 4096:
                limit, size = 2 * limit, size + 1
    if end:
        codes.append((clear + 1, size))
    bits = sum(code << sum(w for _, w in codes[:k]) for k, (code, _) in enumerate(codes))
    packed = bits.to_bytes((sum(w for _, w in codes) + 7) // 8, "little")
    return b"".join(bytes([len(packed[i:i + block])]) + packed[i:i + block]
                    for i in range(0, len(packed), block)) + b"\x00"


def image_block(width, height, data, flags=0):
    return b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, flags) + b"\x02" + data


# The 16-bit bit-field picture whose rows lie at bfOffBits, inside where a 3-entry table behind the masks would lie.
masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
bitfields = bmp(29, 13, bits=16, compression=3, clr_used=3, table=b"", extra=masks, off_bits=66)
rle_overflow = bmp(8, 2, bits=8, compression=1, colours=256, pixels=b"\xc8\x01\x00\x00\x08\x02\x00\x01")
good_gif = gif()
pixels = [(x * 3 + x // 5) & 3 for x in range(32)]
whole = gif(data=lzw(pixels))
control = b"\x21\xf9\x04\x01\x00\x00\x03\x00"  # a graphic control extension: index 3 transparent
comment = b"\x21\xfe\x05hello\x00"

# name: (bytes, why info refuses or None, why draw refuses or None, why --memory refuses or None)
cases = {
    "header16.bmp": ((lambda d: d[:14] + struct.pack("<I", 16) + d[18:])(bmp(8, 8)),
                     "header size 16 is none of the layouts", "header size 16 is none", "header size 16 is none"),
    "jpeg.bmp": (bmp(16, 16, bits=0, compression=4, pixels=b"\xff\xd8\xff\xe0" + bytes(60)),
                 None, r"compression 4 \(JPEG\) is not drawn", r"compression 4 \(JPEG\) is not drawn"),
    "jpeg-short.bmp": (bmp(16, 16, bits=0, compression=4, pixels=bytes(60))[:57],
                       "holds 57 bytes, fewer than the 58", "holds 57 bytes, fewer than the 58",
                       r"compression 4 \(JPEG\) is not drawn"),
    "offbits-in-table.bmp": (bmp(4, 4, bits=8, colours=256, off_bits=54 + 12), None, None, None),
    "bitfields-at-offbits.bmp": (bitfields, None, None, None),
    "size-field-short.bmp": (bmp(8, 8, file_size=60), None, None, None),
    "size-field-zero.bmp": (bmp(8, 8, file_size=0), None, None, None),
    "size-field-inside-header.bmp": (bmp(8, 8, file_size=40), None, None, None),
    "size-field-before-second-read.bmp": (bmp(8, 8, file_size=56), None, None, "bfSize 56 is less than the 58"),
    "width0.bmp": (bmp(0, 16, pixels=bytes(8)), None, None, None),
    "width-negative.bmp": (bmp(-8, 8, pixels=bytes(64)), None, "width -8 is negative", "width -8 is negative"),
    "bits0.bmp": (bmp(8, 8, bits=0, pixels=bytes(64)), None, "0 bits per pixel", "0 bits per pixel"),
    "bits65535.bmp": (bmp(8, 8, bits=65535, pixels=bytes(64)), None, None, None),
    "rle-overflow.bmp": (rle_overflow, None, None, None),
    "rle-no-length.bmp": (bmp(8, 8, bits=8, compression=1, colours=256, pixels=b"\x00\x01", size_image=0),
                          None, "without its data's length", "without its data's length"),
    "table-beyond-file.bmp": (bmp(8, 8, bits=8, colours=256)[:100], None, "colour table take 1078 bytes, more than",
                              "less than the"),
    "table-beyond-bfsize.bmp": (bmp(4, 4, bits=8, colours=256, file_size=100), None, None,
                                "colour table take 1078 bytes, more than the 100 its bfSize gives"),
    "header-cut-53.bmp": (bmp(8, 8, file_size=0)[:53], "holds 53 bytes, fewer than the 58",
                          "holds 53 bytes, fewer than the 58", "holds 53 bytes, less than the 54"),
    "core.bmp": (bmp(1, 1, header_size=12), None, None, None),
    "core-26.bmp": (bmp(1, 1, header_size=12, pixels=b"", file_size=30), None, None, "less than the"),
    "core-25.bmp": (bmp(1, 1, header_size=12)[:25], "holds 25 bytes, fewer than the 26",
                    "holds 25 bytes, fewer than the 26", "holds 25 bytes, fewer than the 26"),
    "offbits-past-end.bmp": (bmp(8, 8, off_bits=5000), None, None, None),
    "screen-13.gif": (good_gif[:13], "holds 13 bytes, fewer than the 16", "holds 13 bytes, fewer than the 16", None),
    "no-image-16.gif": (gif(table=False)[:13] + b"\x21\xfe\x00", None, "it holds no image", None),
    "claims-8000.gif": (gif(screen=(8000, 8000), image=(8000, 8000), table=False, data=b"\x00"), None,
                        "claims 8000 x 8000 pixels, more than the 3 bytes", None),
    "claims-65535.gif": (gif(screen=(4, 4), image=(65535, 65535), data=b"\x00"), None, "claims 65535 x 65535", None),
    "empty-image.gif": (gif(image=(0, 4)), None, r"its first image is empty \(0 x 4\)", None),
    "code-size-12.gif": (gif(code_size=12), None, "minimum code size 12 is above 11", None),
    "cut-descriptor.gif": (good_gif[:24], None, "ends inside its first image's descriptor", None),
    "good.gif": (good_gif, None, None, None),
    "header-5.gif": (b"GIF89", "holds 5 bytes, fewer than the 16", "holds 5 bytes, fewer than the 16", None),
    "version-87b.gif": (gif(version=b"87b"), 'does not start with "GIF87a" or "GIF89a"',
                        'does not start with "GIF87a" or "GIF89a"', None),
    "png-named.gif": (b"\x89PNG\r\n\x1a\n" + bytes(24), "it is a PNG file", "it is a PNG file", None),
    "cut-global-table.gif": (gif()[:16], None, "ends inside its global colour table", None),
    "cut-256-table.gif": ((lambda d: d[:10] + b"\x87" + d[11:13] + bytes(30))(gif()), None,
                          "ends inside its global colour table", None),
    "cut-in-extension.gif": (gif(table=False)[:13] + control[:5], None, "it holds no image", None),
    "cut-local-table.gif": (gif(image_flags=0x87, local=bytes(30))[:13 + 6 + 10 + 30], None,
                            "ends inside its first image's colour table", None),
    "cut-before-data.gif": (gif()[:13 + 6 + 10], None, "ends before its first image's data", None),
    "code-size-255.gif": (gif(code_size=255), None, "minimum code size 255 is above 11", None),
    "larger-than-decoder.gif": (gif(image=(65535, 65535), data=bytes(600000)), None,
                                r"65535 x 65535, is larger than the decoder takes", None),
    "trailer-before-image.gif": (gif(before=b"\x3b"), None, None, None),
    "whole.gif": (whole, None, None, None),
    "cut-in-data.gif": (whole[:len(whole) - 12], None, None, None),
    "terminator-early.gif": (gif(data=lzw(pixels[:12], end=False)), None, None, None),
    "end-code-early.gif": (gif(data=lzw(pixels[:12])), None, None, None),
    "no-table.gif": (gif(table=False, data=lzw(pixels)), None, None, None),
    "two-images.gif": (whole[:-1] + image_block(8, 4, lzw(pixels)) + b"\x3b", None, None, None),
    "transparent.gif": (gif(before=control, data=lzw(pixels)), None, None, None),
    "interlaced.gif": (gif(image=(4, 8), image_flags=0x40, data=lzw(pixels)), None, None, None),
    "blocks-after-image.gif": (whole[:-1] + comment + control + b"\x3b", None, None, None),
}

# What draw warns of and info reports for a file that both take, by the library's rules: data that runs out is
# drawn on in entry 0, data that ends with its end code leaves the rest black.
warnings = {
    "cut-in-data.gif": r"ends inside its first image: it holds [0-9]+ of its 4 rows; the rest takes the colour of entry 0",
    "terminator-early.gif": r"first image ends early: it holds 1 of its 4 rows; the rest takes the colour of entry 0",
    "end-code-early.gif": r"first image ends early: it holds 1 of its 4 rows; the rest is black",
    "no-table.gif": "has no colour table",
    "two-images.gif": "holds 2 images: only the first is drawn",
    "transparent.gif": "makes index 3 transparent",
}
reports = {
    "interlaced.gif": r"first image 4 x 8 at 0,0, interlaced, .*8 of 8 rows held, 1 image\b",
    "two-images.gif": r"4 of 4 rows held, 2 images",
    "blocks-after-image.gif": r"4 of 4 rows held, 1 image\b",
    "transparent.gif": r"transparent index 3",
    "whole.gif": r"4 of 4 rows held, 1 image, no transparent index",
    "trailer-before-image.gif": r"first image 8 x 4",
}

paths = []
for name, (data, _, _, _) in cases.items():
    path = os.path.join(out, name)
    with open(path, "wb") as f:
        f.write(data)
    paths.append(path)


def run(*arguments):
    done = subprocess.run(emulator + list(arguments), capture_output=True, timeout=120)
    return done.returncode, done.stderr.decode("utf-8", "replace").replace("\r", "")


def run_out(*arguments):
    done = subprocess.run(emulator + list(arguments), capture_output=True, timeout=120)
    return done.returncode, done.stdout.decode("utf-8", "replace").replace("\r", "")


lines = subprocess.run(emulator + [verdicts] + paths, capture_output=True, timeout=120).stdout.decode().split()
library = [lines[i:i + 6] for i in range(0, len(lines), 6)]
assert len(library) == len(paths), f"library_verdicts gave {len(library)} lines for {len(paths)} files"

failures = []
for (name, (_, info_why, draw_why, memory_why)), path, result in zip(cases.items(), paths, library):
    info, draw, draw32, draw_compat, memory_info, memory_draw = (int(v) for v in result)
    if not name.endswith(".gif") and not draw == draw32 == draw_compat:
        failures.append(f"{name}: the library's file roads disagree: {result}")
    picture = os.path.join(out, "picture.png")
    checks = [("info", ["info", path], info, info_why, "QDIB_GetFileInfo"),
              ("draw", ["draw", path, "--canvas", "16x16", "-o", picture], info and draw, draw_why,
               "QDIB_GetFileInfo" if not info else "QDIB_DrawFile")]
    if name.endswith(".bmp"):
        checks.append(("draw --memory", ["draw", "--memory", path, "--canvas", "16x16", "-o", picture],
                       memory_info and memory_draw, memory_why, None))
    for what, arguments, accepted, why, export in checks:
        code, said = run(qorvel, *arguments)
        passed = "not passed to the library" in said
        if what == "draw --memory" and passed:
            # The export has no length: the command keeps back an image it would read past. Only so when the
            # table says so.
            if why is None or not re.search(why, said):
                failures.append(f"{name}: {what} kept the image back: {said.strip()}")
            continue
        if accepted and code != 0:
            failures.append(f"{name}: the library takes it, {what} refused it ({code}): {said.strip()}")
        elif not accepted and code != 1:
            failures.append(f"{name}: the library refuses it, {what} gave status {code}: {said.strip()}")
        elif not accepted and (why is None or not re.search(why, said) or (export and export not in said)):
            failures.append(f"{name}: {what} refused it for another reason than /{why}/: {said.strip()}")
        elif accepted and why is not None:
            failures.append(f"{name}: the table expects {what} to refuse it (/{why}/), and the library takes it")
        elif accepted and what == "draw" and name in warnings and not re.search(warnings[name], said):
            failures.append(f"{name}: draw did not warn /{warnings[name]}/: {said.strip()}")
        elif accepted and what == "info" and name in reports:
            code, line = run_out(qorvel, *arguments)
            if not re.search(reports[name], line):
                failures.append(f"{name}: info did not report /{reports[name]}/: {line.strip()}")

for failure in failures:
    print(failure)
print(f"{len(cases)} files, {len(failures)} disagreements")
sys.exit(1 if failures else 0)
