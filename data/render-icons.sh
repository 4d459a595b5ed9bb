#!/usr/bin/env bash
# Renders the PNG sizes of the icon from the SVG (ImageMagick), and the Windows icon with the
# sizes Windows shows at 100 % to 200 % (16, 20, 24, 32, 48) and 256 for large views. Run after
# changing the SVG and commit the results: the build itself needs no image tools.
set -euo pipefail
cd "$(dirname "$0")"
render() {
  convert -background none -density $((288 * $1 / 128)) io.github.codedistance.codedistance.svg \
    -resize "$1x$1" "PNG32:$2"
}
for size in 16 32 48 64 128 256; do
  render "$size" "icons/codedistance-${size}.png"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
images=()
for size in 16 20 24 32 48 256; do
  render "$size" "$work/$size.png"
  images+=("$work/$size.png")
done
# 256 is kept as PNG, as Windows reads it (icoutils).
icotool -c -o icons/codedistance.ico "${images[@]:0:5}" -r "${images[5]}"
