#!/usr/bin/env bash
# Remakes the menu icons under packaging/icons/: the yellow ball of the about banner on its navy
# field, with a white target ring, at each size the hicolor theme expects of an application.
#
# Each size is drawn afresh rather than scaled down from the largest, so the small ones keep a
# crisp ring; below 32 pixels the "Z" is left out, it would only be a smudge.
#
# Needs: imagemagick (convert-im6.q16), fonts-liberation2.
set -euo pipefail
cd "$(dirname "$0")/.."

font=${ICON_FONT:-/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf}
out=${1:-packaging/icons}
sizes=(16 32 48 64 128 256)

# The banner's colours.
navy='#1e3a6e'
ball='#ffd700'
rim='#b8860b'

[ -r "$font" ] || { echo "font not found: $font" >&2; exit 1; }
mkdir -p "$out"

for n in "${sizes[@]}"; do
    # Geometry on a 256-unit grid, scaled to n pixels.
    s() { awk -v v="$1" -v n="$n" 'BEGIN { printf "%.2f", v * n / 256 }'; }
    c=$(s 128)
    corner=$(s 44)
    draw=(-fill "$navy" -stroke none -draw "roundrectangle 0,0 $((n - 1)),$((n - 1)) $corner,$corner"
          -fill none -stroke white -strokewidth "$(s 10)" -draw "circle $c,$c $c,$(s 26)"
          -fill "$ball" -stroke "$rim" -strokewidth "$(s 8)" -draw "circle $c,$c $c,$(s 54)")
    if [ "$n" -ge 32 ]; then
        draw+=(-stroke none -fill "$navy" -font "$font" -pointsize "$(s 112)" -gravity center
               -annotate +0+"$(s 4)" 'Z')
    fi
    convert-im6.q16 -size "${n}x${n}" xc:none "${draw[@]}" \
        -define png:exclude-chunks=date,time -strip "PNG32:$out/zalindo-$n.png"
done
echo "wrote ${sizes[*]/#/$out/zalindo-} (.png)"

# The Windows icon of the executables, the Start menu and "Apps": every size in one .ico
# (ImageMagick stores the 256-pixel one as PNG, as Windows expects).
if [ "$out" = packaging/icons ]; then
    pngs=()
    for n in "${sizes[@]}"; do
        pngs+=("$out/zalindo-$n.png")
    done
    convert-im6.q16 "${pngs[@]}" packaging/windows/zalindo.ico
    echo "wrote packaging/windows/zalindo.ico"
fi
