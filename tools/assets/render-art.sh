#!/usr/bin/env bash
# Redraws the SVG sources in assets/art/ and rasterises them to the PNGs in assets/pictures/.
# Not part of the build: the build compiles the committed PNGs.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
ART="$ROOT/assets/art"
PNG="$ROOT/assets/pictures"

RSVG_DEB_VERSION="2.54.7+dfsg-1~deb12u2"
OPTIPNG_DEB_VERSION="0.7.7-2+b1"
PIL_DEB_VERSION="9.4.0-1.1+deb12u1"

bash "$ROOT/scripts/install-deps.sh" "librsvg2-bin=$RSVG_DEB_VERSION" "optipng=$OPTIPNG_DEB_VERSION" "python3-pil=$PIL_DEB_VERSION"

/usr/bin/python3 "$ROOT/tools/assets/draw_art.py" "$ART"
mkdir -p "$PNG"
for svg in "$ART"/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert --format=png "$svg" -o "$PNG/$name.png"
done
if [ "${BRASSWICK_ART_FAST:-0}" != "1" ]; then
  optipng -quiet -o2 -strip all "$PNG"/*.png
fi
/usr/bin/python3 "$ROOT/tools/assets/check_art.py" "$PNG"
