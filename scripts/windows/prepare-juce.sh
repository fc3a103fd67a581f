#!/usr/bin/env bash
# Unpacks a JUCE tree of the Windows build's own (get-juce.sh) and applies patches/juce-8.0.6-mingw.patch
# to it. The Linux build's tree never gets the mingw patch. Usage: prepare-juce.sh DEST -> DEST/JUCE
set -euo pipefail
DEST=${1:?usage: prepare-juce.sh DEST}
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
PATCH="$ROOT/patches/juce-8.0.6-mingw.patch"
mkdir -p "$DEST"
DEST=$(cd "$DEST" && pwd)
# The stamp names the checksum of every patch in patches/ (get-juce.sh applies the others first): an
# edited, added or removed patch gets a freshly unpacked tree.
STAMP="$DEST/JUCE/.brasswick-mingw-$(cat "$ROOT"/patches/*.patch | sha256sum | cut -c1-16)"
[ -f "$STAMP" ] && exit 0
rm -rf "$DEST/JUCE"
bash "$ROOT/scripts/get-juce.sh" "$DEST"
# The JUCE sources have CRLF line ends and so has the patch: apply it byte for byte.
patch --binary --forward --quiet -p1 -d "$DEST/JUCE" < "$PATCH"
touch "$STAMP"
echo "patched JUCE in $DEST/JUCE"
