#!/usr/bin/env bash
# Remakes assets/banner.jpg, the picture at the top left of the about window: the title, a ball in
# the game's colours and a version line taken from the top CMakeLists.txt.
#
# The picture must stay a baseline JFIF of 150 x 100 pixels with three components and no chroma
# subsampling (the asset test checks exactly that), so ImageMagick only draws and cjpeg encodes:
# cjpeg's -baseline and -sample 1x1 say it outright. The version is also written into a JPEG
# comment so that the asset test can notice a picture left behind after a version bump.
#
# Needs: imagemagick (convert-im6.q16), libjpeg-turbo-progs (cjpeg, wrjpgcom), fonts-liberation2.
set -euo pipefail
cd "$(dirname "$0")/.."

font=${BANNER_FONT:-/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf}
out=${1:-assets/banner.jpg}

version=$(sed -n 's/^project(Zalindo VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "no project version in CMakeLists.txt" >&2; exit 1; }
[ -r "$font" ] || { echo "font not found: $font" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Flat areas of known colour (the navy field and the yellow ball) let the asset test check pixels.
convert-im6.q16 -size 150x100 xc:'#1e3a6e' \
    -fill '#ffd700' -stroke '#b8860b' -strokewidth 2 -draw 'circle 132,20 132,32' \
    -stroke none -fill white -font "$font" -pointsize 30 -annotate +10+52 'Zalindo' \
    -fill '#c8d2e6' -pointsize 13 -annotate +12+84 "verzija $version" \
    -depth 8 -type TrueColor "ppm:$work/banner.ppm"

cjpeg -baseline -sample 1x1 -quality 90 -optimize -dct int "$work/banner.ppm" >"$work/plain.jpg"
wrjpgcom -replace -comment "Zalindo $version" "$work/plain.jpg" >"$out"
echo "wrote $out (Zalindo $version, $(stat -c %s "$out") bytes)"
