#!/usr/bin/env python3
"""What the command holds of a file is bounded by what its picture can need, not by the file's length: on sparse
files of 1 GiB whose headers describe small pictures, info, draw and draw --memory stay within a few megabytes
(peak resident size of the child, from wait4). POSIX only. Usage: check_bounded_reads.py DIR QORVEL"""
import os
import struct
import sys

out = os.path.join(sys.argv[1], "bounded-reads")
qorvel = sys.argv[2]
os.makedirs(out, exist_ok=True)
GIB = 1 << 30
# A drawing of the small pictures below takes about 10 MB; reading 64 MB of the file would show.
LIMIT_KIB = 48 * 1024


def sparse(name, head, tail=b""):
    """A file of 1 GiB: head at the start, tail at the end, a hole between them."""
    path = os.path.join(out, name)
    with open(path, "wb") as f:
        f.write(head)
        f.truncate(GIB - len(tail))
        f.seek(GIB - len(tail))
        f.write(tail)
    return path


def bmp_header(off_bits, file_size=0):
    return (struct.pack("<2sIHHI", b"BM", file_size, 0, 0, off_bits) +
            struct.pack("<IiiHHIIiiII", 40, 8, 8, 1, 24, 0, 0, 2835, 2835, 0, 0))


rows = bytes(range(192))
gif = (b"GIF89a" + struct.pack("<HHBBB", 8, 4, 0x80, 0, 0) + b"\x00\x00\x00\xff\xff\xff" + b"\x2c" +
       struct.pack("<HHHHB", 0, 0, 8, 4, 0) + b"\x02\x02\x4c\x01\x00")
files = {
    # The rows right behind the header, then nothing the header describes.
    "rows-first.bmp": sparse("rows-first.bmp", bmp_header(54) + rows),
    # The rows at the file's end, where bfOffBits points: the gap is passed over.
    "rows-last.bmp": sparse("rows-last.bmp", bmp_header(GIB - len(rows)), rows),
    # A small image, then a gigabyte of bytes that are neither blocks nor a trailer.
    "image-first.gif": sparse("image-first.gif", gif),
}


def peak(arguments, stdin=None):
    pid = os.fork()
    if pid == 0:
        if stdin is not None:
            os.dup2(os.open(stdin, os.O_RDONLY), 0)
        null = os.open(os.devnull, os.O_WRONLY)
        os.dup2(null, 1)
        os.dup2(null, 2)
        os.execv(qorvel, [qorvel] + arguments)
    _, status, usage = os.wait4(pid, 0)
    return os.waitstatus_to_exitcode(status), usage.ru_maxrss  # KiB on Linux


failures = []
picture = os.path.join(out, "picture.png")
for name, path in files.items():
    runs = [["info", path], ["draw", path, "-o", picture]]
    if name.endswith(".bmp"):
        runs.append(["draw", "--memory", path, "-o", picture])
    for arguments in runs:
        status, kib = peak(arguments)
        what = " ".join(a for a in arguments if a.startswith("-") is False and a not in (path, picture) or a == "--memory")
        print(f"{what} {name}: status {status}, peak {kib} KiB")
        if status != 0:
            failures.append(f"{name}: {arguments[0]} gave status {status}")
        if kib > LIMIT_KIB:
            failures.append(f"{name}: {what} held {kib} KiB, more than {LIMIT_KIB}")
# Standard input: a BMP or GIF stream is read as far as its picture needs (a GIF's, as far as the walk after its
# first image goes); bytes that are no picture, only to tell so.
for name, stdin, expected in (("rows-first.bmp", files["rows-first.bmp"], 0),
                              ("image-first.gif", files["image-first.gif"], 0), ("/dev/urandom", "/dev/urandom", 1)):
    status, kib = peak(["info", "-"], stdin)
    print(f"info - < {name}: status {status}, peak {kib} KiB")
    if status != expected:
        failures.append(f"info - < {name}: status {status}, not {expected}")
    if kib > LIMIT_KIB:
        failures.append(f"info - < {name}: held {kib} KiB, more than {LIMIT_KIB}")
for path in files.values():
    os.remove(path)
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
