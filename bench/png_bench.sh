#!/usr/bin/env bash
# The qorvel command's PNG against ImageMagick's convert, on the same pictures: the time from the picture file to
# the PNG (the best of three runs each), the PNG's size, and a check that both PNGs hold the picture's pixels.
#   bench/png_bench.sh QORVEL [FOLDER]   QORVEL: the built command (build/native/bin/qorvel)
# Pictures, made here with ImageMagick: a 2000 x 1500 plasma fractal in 256 colours (GIF), a 4000 x 3000
# photograph-like fractal, blurred, in 24 bits (BMP), and the command's own demo (a BMP of it for convert).
set -euo pipefail
qorvel=$(realpath "$1")
out=${2:-$(mktemp -d)}
mkdir -p "$out"
cd "$out"
convert=$(command -v convert-im6.q16 || command -v convert)
[ -f plasma.gif ] || "$convert" -seed 7 -size 2000x1500 plasma:fractal plasma.gif
[ -f photo.bmp ] || "$convert" -seed 3 -size 4000x3000 plasma:fractal -blur 0x1.5 -type TrueColor BMP3:photo.bmp
"$qorvel" demo -o demo.bmp >/dev/null

# The best of three wall-clock times of a command, in seconds.
best() {
  local best=999999
  for _ in 1 2 3; do
    local start end took
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    took=$(echo "$end - $start" | bc -l)
    if [ "$(echo "$took < $best" | bc -l)" = 1 ]; then best=$took; fi
  done
  printf '%.3f' "$best"
}

same_pixels() {
  "$convert" "$1" rgb:"$out/first.rgb" && "$convert" "$2" rgb:"$out/second.rgb" && cmp -s first.rgb second.rgb
}

printf '%-12s %10s %10s %8s %12s %12s %8s\n' picture qorvel convert faster "qorvel bytes" "convert bytes" smaller
status=0
for picture in plasma.gif photo.bmp demo; do
  if [ "$picture" = demo ]; then
    ours=$(best "$qorvel" demo -o demo-qorvel.png)
    theirs=$(best "$convert" demo.bmp demo-convert.png)
    source=demo.bmp
  else
    ours=$(best "$qorvel" draw "$picture" -o "$picture-qorvel.png")
    theirs=$(best "$convert" "$picture" "$picture-convert.png")
    source=$picture
  fi
  for made in "$picture-qorvel.png" "$picture-convert.png"; do
    if ! same_pixels "$source" "$made"; then
      echo "png_bench: $made does not hold the pixels of $source" >&2
      status=1
    fi
  done
  ourBytes=$(stat -c %s "$picture-qorvel.png")
  theirBytes=$(stat -c %s "$picture-convert.png")
  printf '%-12s %9ss %9ss %7.2fx %12d %12d %7.2fx\n' "$picture" "$ours" "$theirs" \
    "$(echo "$theirs / $ours" | bc -l)" "$ourBytes" "$theirBytes" "$(echo "$theirBytes / $ourBytes" | bc -l)"
done
exit $status
