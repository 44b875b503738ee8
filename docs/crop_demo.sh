#!/usr/bin/env bash
# Cuts the panels of the README's tour out of a picture that `qorvel demo` wrote (ImageMagick's convert).
# Usage: docs/crop_demo.sh demo.png   (writes docs/pictures/*.png)
set -euo pipefail
demo=$1
out="$(dirname "$0")/pictures"
mkdir -p "$out"
crop() { convert "$demo" -crop "$2" +repage -strip "$out/$1.png"; }
crop demo 640x544+0+0
crop sheet 200x128+6+4
crop cells 226x124+218+4
crop pattern-transparent 306x136+6+142
crop merge 200x116+326+142
crop bmp-file32 172x114+6+286
crop bmp-bands 180x120+186+286
crop bmp-memory 256x112+376+286
crop gif 170x124+6+410
crop dispatch 444x114+186+420
