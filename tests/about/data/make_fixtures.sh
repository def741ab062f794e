#!/usr/bin/env bash
# Remakes the small pictures the decoder tests use besides the shipped banner:
#   side_4096.jpg / side_4097.jpg  a strip at and just past the largest side we decode
#   grey.jpg                       a one-component picture, decoded to RGB
#   progressive.jpg                the banner, progressive: read by the header check, not decoded
# Needs: imagemagick (convert-im6.q16), libjpeg-turbo-progs (cjpeg, djpeg).
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert-im6.q16 -size 4096x8 xc:'#208040' -depth 8 -type TrueColor "ppm:$work/4096.ppm"
convert-im6.q16 -size 4097x8 xc:'#208040' -depth 8 -type TrueColor "ppm:$work/4097.ppm"
cjpeg -baseline -sample 1x1 -quality 90 "$work/4096.ppm" >side_4096.jpg
cjpeg -baseline -sample 1x1 -quality 90 "$work/4097.ppm" >side_4097.jpg

convert-im6.q16 -size 16x16 xc:'gray(128)' -depth 8 "pgm:$work/grey.pgm"
cjpeg -baseline -grayscale -quality 90 "$work/grey.pgm" >grey.jpg

djpeg -ppm ../../../assets/banner.jpg >"$work/banner.ppm"
cjpeg -progressive -sample 1x1 -quality 90 "$work/banner.ppm" >progressive.jpg
