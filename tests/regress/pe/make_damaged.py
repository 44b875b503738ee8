#!/usr/bin/env python3
"""Writes the hand-made PE files of this folder: a small sound PE32 module with a resource tree, and copies of it
each damaged in one place. expected.txt says what the resource reader must give for each."""
import pathlib
import struct

SECTION_OFFSET = 0x200
SECTION_RVA = 0x1000


def u16(v):
    return struct.pack('<H', v)


def u32(v):
    return struct.pack('<I', v)


def resource_section():
    """The tree (offsets from its root): types PNG (named) and 2; under 2 the names LOGO and 101; under PNG 1;
    one language each, then the data entries, the name strings and the data."""
    hi = 0x80000000
    root, dir_bmp, dir_png = 0, 32, 64
    lang_101, lang_logo, lang_png = 88, 112, 136
    data_101, data_logo, data_png = 160, 176, 192
    str_png, str_logo = 208, 216
    bytes_101, bytes_logo, bytes_png = 232, 280, 296
    end = 304

    def directory(named, numbered):
        return u32(0) + u32(0) + u16(0) + u16(0) + u16(named) + u16(numbered)

    def entry(name, data):
        return u32(name) + u32(data)

    def data_entry(offset, size):
        return u32(SECTION_RVA + offset) + u32(size) + u32(0) + u32(0)

    def string(text):
        return u16(len(text)) + text.encode('utf-16-le')

    tree = bytearray(end)
    parts = {
        root: directory(1, 1) + entry(hi | str_png, hi | dir_png) + entry(2, hi | dir_bmp),
        dir_bmp: directory(1, 1) + entry(hi | str_logo, hi | lang_logo) + entry(101, hi | lang_101),
        dir_png: directory(0, 1) + entry(1, hi | lang_png),
        lang_101: directory(0, 1) + entry(0x409, data_101),
        lang_logo: directory(0, 1) + entry(0x409, data_logo),
        lang_png: directory(0, 1) + entry(0x409, data_png),
        data_101: data_entry(bytes_101, 48),
        data_logo: data_entry(bytes_logo, 16),
        data_png: data_entry(bytes_png, 8),
        str_png: string('PNG'),
        str_logo: string('LOGO'),
        bytes_101: bytes(range(1, 49)),
        bytes_logo: b'\xAA' * 16,
        bytes_png: b'\x89PNG\r\n\x1a\n',
    }
    for offset, part in parts.items():
        tree[offset:offset + len(part)] = part
    return tree


def module():
    dos = bytearray(64)
    dos[0:2] = b'MZ'
    dos[0x3C:0x40] = u32(0x40)
    file_header = u16(0x14C) + u16(1) + u32(0) + u32(0) + u32(0) + u16(0xE0) + u16(0x2102)
    optional = bytearray(0xE0)
    optional[0:2] = u16(0x10B)
    optional[92:96] = u32(16)
    section = resource_section()
    optional[96 + 2 * 8:96 + 3 * 8] = u32(SECTION_RVA) + u32(len(section))
    header = b'.rsrc\0\0\0' + u32(len(section)) + u32(SECTION_RVA) + u32(len(section)) + u32(SECTION_OFFSET)
    header += u32(0) + u32(0) + u16(0) + u16(0) + u32(0x40000040)
    head = dos + b'PE\0\0' + file_header + optional + header
    return bytearray(head + bytes(SECTION_OFFSET - len(head)) + section)


# Offsets in the file of the fields the damages change.
LFANEW = 0x3C
RESOURCE_RVA = 0x40 + 4 + 20 + 96 + 16
TREE = SECTION_OFFSET


def put32(b, offset, value):
    b[offset:offset + 4] = u32(value)


def put16(b, offset, value):
    b[offset:offset + 2] = u16(value)


def damaged(change):
    b = module()
    change(b)
    return b


FILES = {
    'sound-module.dll': lambda b: None,
    'truncated-inside-the-resource-tree.dll': lambda b: b.__delitem__(slice(TREE + 100, None)),
    'type-directory-leads-back-to-the-root.dll': lambda b: put32(b, TREE + 28, 0x80000000),
    'language-entry-is-a-directory.dll': lambda b: put32(b, TREE + 88 + 20, 0x80000000 | 112),
    'data-entry-runs-past-its-section.dll': lambda b: put32(b, TREE + 160 + 4, 0x10000),
    'data-entry-outside-every-section.dll': lambda b: put32(b, TREE + 176, 0x7FFF0000),
    'name-string-runs-past-its-section.dll': lambda b: put16(b, TREE + 216, 0x7FFF),
    'entry-count-runs-past-its-section.dll': lambda b: put16(b, TREE + 14, 0x4000),
    'e-lfanew-past-the-end.dll': lambda b: put32(b, LFANEW, 0xFFFFFFF0),
    'resource-address-outside-every-section.dll': lambda b: put32(b, RESOURCE_RVA, 0x5000),
    'no-resource-directory.dll': lambda b: put32(b, RESOURCE_RVA, 0),
}

if __name__ == '__main__':
    folder = pathlib.Path(__file__).parent
    for name, change in FILES.items():
        (folder / name).write_bytes(damaged(change))
