#!/usr/bin/env bash
# Makes the blit benchmark's pictures with ImageMagick, as BMP files in the folder given: a photo-like plasma
# fractal (2048 x 1536, fixed seed) and a UI-like screenshot with text, bars and a table (1920 x 1080), each at
# 24 bits, 8 and 4 bits (quantised, dithered) and 1 bit (dithered), uncompressed.
set -euo pipefail
out=$1
mkdir -p "$out"
convert -seed 7 -size 2048x1536 plasma:fractal -blur 0x1 "$out/photo.png"

draw=()
for i in $(seq 0 30); do
  draw+=(-fill '#333333' -annotate "+20+$((109 + i * 30))" "Folder item $i")
done
for r in $(seq 0 33); do
  y=$((90 + r * 28))
  if [ $((r % 2)) -eq 0 ]; then draw+=(-fill '#f4f7fb' -draw "rectangle 281,$y 1899,$((y + 27))"); fi
  draw+=(-fill '#d0d7de' -draw "line 281,$((y + 27)) 1899,$((y + 27))")
  for c in 0 1 2 3 4 5; do
    draw+=(-fill '#1f2328' -annotate "+$((290 + c * 270))+$((y + 19))" "Cell $r.$c $(((r * 7919 + c * 104729) % 100000))")
  done
done
convert -size 1920x1080 xc:'#ffffff' -font DejaVu-Sans -pointsize 14 \
  -fill '#2b579a' -draw 'rectangle 0,0 1919,40' -fill '#e8eaed' -draw 'rectangle 0,41 1919,80' \
  -fill '#f3f3f3' -draw 'rectangle 0,81 270,1079' -fill '#c8c8c8' -draw 'line 270,81 270,1079' \
  -fill '#0e639c' -draw 'roundrectangle 1700,48 1800,74 6,6' -fill '#5a9bd5' -draw 'circle 1860,60 1872,60' \
  -fill white -pointsize 16 -annotate +14+27 'Quarterly report - Viewer' -pointsize 14 -annotate +1722+66 'Export' \
  "${draw[@]}" \
  -fill '#ffcc00' -draw 'rectangle 1500,1000 1900,1060' -fill '#222222' -annotate +1520+1036 'Status: 1204 rows loaded' \
  "$out/screen.png"

for name in photo screen; do
  convert "$out/$name.png" -type TrueColor BMP3:"$out/${name}24.bmp"
  convert "$out/$name.png" -dither FloydSteinberg -colors 256 -type Palette -compress none BMP3:"$out/${name}8.bmp"
  convert "$out/$name.png" -dither FloydSteinberg -colors 16 -type Palette -compress none BMP3:"$out/${name}4.bmp"
  convert "$out/$name.png" -monochrome -compress none BMP3:"$out/${name}1.bmp"
done
