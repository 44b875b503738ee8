#!/bin/sh
# Writes the layout fixtures of this folder (see README.md): pictures that ImageMagick 6 writes in each of its
# BMP forms, and hand-made variants of them (make_layouts.py). Run from this folder; needs convert and python3.
set -e
python3 make_layouts.py sources
convert src-7x3.ppm -type TrueColor BMP3:im-info40-24.bmp
convert src-7x3.ppm -type TrueColor BMP:im-v5-24.bmp
convert src-7x3.ppm -type Palette BMP:im-v5-rle8.bmp
convert src-7x3.ppm -type Palette -compress None BMP:im-v5-8.bmp
convert src-4x3.ppm -type Palette BMP:im-v5-4.bmp
convert src-4x3.ppm -monochrome BMP:im-v4-1.bmp
convert src-7x3.ppm -type TrueColor -define bmp:subtype=RGB565 BMP:im-v5-565.bmp
convert src-7x3.ppm -type TrueColorAlpha BMP:im-v5-32.bmp
convert src-7x3.ppm -type TrueColor BMP2:im-core-24.bmp
convert src-7x3.ppm -type Palette BMP2:im-core-8.bmp
convert src-4x3.ppm -type Palette BMP2:im-core-4.bmp
convert src-4x3.ppm -monochrome BMP2:im-core-1.bmp
python3 make_layouts.py variants
rm -f src-7x3.ppm src-4x3.ppm
