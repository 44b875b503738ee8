#!/bin/sh
# Remakes the GIF conformance corpus and its expected pixels. The GIFs are written by ImageMagick's convert
# (im_*) and giflib's gifbuild (gb_*); each .rgb is the first image as giflib decodes it, written by the
# gif_expected_pixels tool of the native test build. Usage: make_corpus.sh path/to/gif_expected_pixels
set -eu
cd "$(dirname "$0")"
expected=$1
convert=/usr/bin/convert  # ImageMagick itself, not a wrapper

"$convert" -size 64x48 -seed 7 plasma:fractal -colors 256 im_photo_256.gif
"$convert" -size 64x48 -seed 7 plasma:fractal -colors 256 -interlace GIF im_photo_interlaced.gif
"$convert" -size 50x30 xc:white -fill red -draw "rectangle 5,5 20,20" -fill blue -draw "circle 35,15 35,25" \
  +dither -colors 4 im_flat_shapes.gif
"$convert" -size 50x30 xc:white -fill green -draw "rectangle 0,0 49,9" -fill black -draw "line 0,29 49,0" \
  +dither -colors 3 -interlace GIF im_flat_interlaced.gif
for colors in 2 4 8 16 32 64 128; do
  "$convert" -size 21x13 -seed "$colors" plasma:fractal -colors "$colors" "im_colors_$colors.gif"
done
"$convert" -size 1x9 gradient:red-blue -colors 8 im_width1.gif
"$convert" -size 3x5 gradient:yellow-navy -colors 16 -interlace GIF im_width3_interlaced.gif
"$convert" -size 7x6 -seed 3 plasma:fractal -colors 32 im_width7.gif
"$convert" -size 10x8 xc:orange -fill purple -draw "point 2,3" +dither -colors 2 -repage 30x20+5+4 im_offset.gif
"$convert" -size 16x12 -seed 5 plasma:fractal -colors 16 \( -size 16x12 xc:blue \) -delay 10 -loop 0 im_two_frames.gif
gifbuild gb_local_interlaced.txt > gb_local_interlaced.gif

for gif in *.gif; do
  "$expected" "$gif" "${gif%.gif}.rgb"
done
