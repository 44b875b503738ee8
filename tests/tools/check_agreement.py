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


def gif(screen=(8, 4), image=(8, 4), table=True, code_size=2, data=b"\x02\x4c\x01\x00", tail=b"\x3b"):
    head = b"GIF89a" + struct.pack("<HHBBB", screen[0], screen[1], 0x80 if table else 0, 0, 0)
    head += b"\x00\x00\x00\xff\xff\xff" if table else b""
    return head + b"\x2c" + struct.pack("<HHHHB", 0, 0, image[0], image[1], 0) + bytes([code_size]) + data + tail


# The 16-bit bit-field picture whose rows lie at bfOffBits, inside where a 3-entry table behind the masks would lie.
masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
bitfields = bmp(29, 13, bits=16, compression=3, clr_used=3, table=b"", extra=masks, off_bits=66)
rle_overflow = bmp(8, 2, bits=8, compression=1, colours=256, pixels=b"\xc8\x01\x00\x00\x08\x02\x00\x01")
good_gif = gif()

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

for failure in failures:
    print(failure)
print(f"{len(cases)} files, {len(failures)} disagreements")
sys.exit(1 if failures else 0)
