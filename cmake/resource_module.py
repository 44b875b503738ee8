#!/usr/bin/env python3
"""Writes a resource-only PE32+ module (a DLL with no code) holding BITMAP resources, as a resource compiler and
a linker would, so that building the qorvel command's samples needs no Windows toolchain.
Usage: resource_module.py OUT.dll SCRIPT.rc FOLDER
The script may hold only comments and lines `ID BITMAP "file.bmp"`; the files are read from FOLDER. Each bitmap
resource is its file without the 14-byte file header, in language 0x409 (US English), as windres stores it."""
import re
import struct
import sys

RT_BITMAP = 2
LANGUAGE = 0x409
FILE_ALIGNMENT = 0x200
SECTION_ALIGNMENT = 0x1000
RSRC_RVA = SECTION_ALIGNMENT


def align(value, boundary):
    return (value + boundary - 1) // boundary * boundary


def read_script(path, folder):
    """The (id, bitmap without its file header) pairs that the script names, sorted by id."""
    entries = {}
    with open(path, encoding="utf-8") as script:
        for number, line in enumerate(script, 1):
            text = line.split("//", 1)[0].strip()
            if not text:
                continue
            match = re.fullmatch(r'(\d+)\s+BITMAP\s+"([^"]+)"', text)
            if not match:
                sys.exit(f"{path}:{number}: expected ID BITMAP \"file\", got: {text}")
            resource_id = int(match.group(1))
            if resource_id == 0 or resource_id > 0xFFFF or resource_id in entries:
                sys.exit(f"{path}:{number}: resource id {resource_id} is out of range or repeated")
            with open(f"{folder}/{match.group(2)}", "rb") as picture:
                data = picture.read()
            if len(data) < 14 + 40 or data[:2] != b"BM":
                sys.exit(f"{path}:{number}: {match.group(2)} is not a BMP file")
            entries[resource_id] = data[14:]
    if not entries:
        sys.exit(f"{path}: no resources")
    return sorted(entries.items())


def directory(id_entries):
    """An IMAGE_RESOURCE_DIRECTORY of numbered entries: (id, offset, is_directory) each."""
    out = struct.pack("<IIHHHH", 0, 0, 0, 0, 0, len(id_entries))
    for resource_id, offset, is_directory in id_entries:
        out += struct.pack("<II", resource_id, offset | (0x80000000 if is_directory else 0))
    return out


def resource_section(entries):
    """The .rsrc section: type, name and language tables, the data entries, then the data, each 8-byte aligned."""
    count = len(entries)
    type_size = 16 + 8
    name_size = 16 + 8 * count
    language_size = 16 + 8
    tables_end = type_size + name_size + language_size * count
    leaves_end = tables_end + 16 * count
    data_offsets, cursor = [], align(leaves_end, 8)
    for _, data in entries:
        data_offsets.append(cursor)
        cursor = align(cursor + len(data), 8)

    section = directory([(RT_BITMAP, type_size, True)])
    section += directory([(resource_id, type_size + name_size + language_size * i, True)
                          for i, (resource_id, _) in enumerate(entries)])
    for i in range(count):
        section += directory([(LANGUAGE, tables_end + 16 * i, False)])
    for i, (_, data) in enumerate(entries):
        section += struct.pack("<IIII", RSRC_RVA + data_offsets[i], len(data), 0, 0)
    for i, (_, data) in enumerate(entries):
        section = section.ljust(data_offsets[i], b"\0") + data
    return section


def module(section):
    virtual_size = len(section)
    raw_size = align(virtual_size, FILE_ALIGNMENT)
    headers_size = FILE_ALIGNMENT
    image_size = RSRC_RVA + align(virtual_size, SECTION_ALIGNMENT)

    dos = b"MZ".ljust(0x3C, b"\0") + struct.pack("<I", 0x40)
    # Machine x64, one section, no symbols; an executable image that is a DLL and may sit above 2 GiB.
    coff = struct.pack("<HHIIIHH", 0x8664, 1, 0, 0, 0, 240, 0x2022)
    directories = [(0, 0)] * 16
    directories[2] = (RSRC_RVA, virtual_size)
    optional = struct.pack("<HBBIIIIIQIIHHHHHHIIIIHHQQQQII", 0x20B, 2, 40, 0, raw_size, 0, 0, RSRC_RVA,
                           0x180000000, SECTION_ALIGNMENT, FILE_ALIGNMENT, 4, 0, 0, 0, 5, 2, 0, image_size,
                           headers_size, 0, 2, 0x0100, 0x200000, 0x1000, 0x100000, 0x1000, 0, 16)
    optional += b"".join(struct.pack("<II", rva, size) for rva, size in directories)
    # Initialized, readable data.
    header = struct.pack("<8sIIIIIIHHI", b".rsrc", virtual_size, RSRC_RVA, raw_size, headers_size, 0, 0, 0, 0,
                         0x40000040)
    headers = (dos + b"PE\0\0" + coff + optional + header).ljust(headers_size, b"\0")
    return headers + section.ljust(raw_size, b"\0")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    out, script, folder = sys.argv[1:]
    with open(out, "wb") as dll:
        dll.write(module(resource_section(read_script(script, folder))))


if __name__ == "__main__":
    main()
