#!/usr/bin/env bash
# Renders the PNG sizes of the icon from the SVG (ImageMagick). Run after changing the SVG and
# commit the results: the build itself needs no image tools.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  convert -background none -density $((288 * size / 128)) io.github.codedistance.CodeDistance.svg \
    -resize "${size}x${size}" "PNG32:icons/codedistance-${size}.png"
done
