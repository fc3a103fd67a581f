#!/usr/bin/env bash
# Regenerates the two embedded fonts in assets/fonts/. Not part of the build: the build uses the
# committed files. Needs apt (root) and npm; every input is pinned so a rerun gives the same glyphs.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
OUT="$ROOT/assets/fonts"

INTER_DEB_VERSION="4.0~beta7+ds-1"
FONTTOOLS_DEB_VERSION="4.38.0-1+deb12u1"
BROTLI_DEB_VERSION="1.0.9-2+deb12u1"
YUSEI_NPM_VERSION="5.3.0"

bash "$ROOT/scripts/install-deps.sh" "fonts-inter=$INTER_DEB_VERSION" "fonttools=$FONTTOOLS_DEB_VERSION" "python3-brotli=$BROTLI_DEB_VERSION"

mkdir -p "$OUT"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# labelFont: Inter Regular as Debian ships it.
cp /usr/share/fonts/opentype/inter/Inter-Regular.otf "$OUT/Inter-Regular.otf"
cp /usr/share/doc/fonts-inter/copyright "$OUT/Inter-LICENSE.txt"

# displayFont: Yusei Magic, shipped on npm only as web-font slices; merged back into one TrueType.
(cd "$work" && npm pack --silent "@fontsource/yusei-magic@$YUSEI_NPM_VERSION" >/dev/null && tar xzf ./*.tgz)
cp "$work/package/LICENSE" "$OUT/YuseiMagic-OFL.txt"
/usr/bin/python3 "$ROOT/tools/assets/merge_fonts.py" "$work/package/files" "$OUT/YuseiMagic-Regular.ttf"

ls -l "$OUT"
