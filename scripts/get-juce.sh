#!/usr/bin/env bash
# Fetches JUCE 8.0.6 from Debian's trixie source package through a private apt configuration
# (the system's sources are never touched), verifies it, unpacks the upstream tarball and applies
# the patches in PATCHES below in order (see patches/README.md).
# Usage: get-juce.sh DEST_DIR   -> DEST_DIR/JUCE holds the source tree. A stamp makes reruns no-ops.
set -euo pipefail
DEST=${1:?usage: get-juce.sh DEST_DIR}
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VERSION=8.0.6+ds-2
ORIG=juce_8.0.6+ds.orig.tar.xz
ORIG_SHA256=4126ec8066866a1ccbc9cdd2beac712fd51e55ac7f24d8fdc45077b187a358ef
PATCHES=("$ROOT/patches/juce-8.0.6-opaque-windows.patch" "$ROOT/patches/juce-8.0.6-xml-entity.patch"
         "$ROOT/patches/juce-8.0.6-xml-single-line.patch" "$ROOT/patches/juce-8.0.6-vst3-private-data.patch"
         "$ROOT/patches/juce-8.0.6-binary-value-tree.patch" "$ROOT/patches/juce-8.0.6-edge-table-clip.patch"
         "$ROOT/patches/juce-8.0.6-double-exponent.patch")
mkdir -p "$DEST"
DEST=$(cd "$DEST" && pwd)
# The stamp names the patches' checksum: an edited, added or removed patch gets a freshly unpacked tree.
STAMP="$DEST/JUCE/.brasswick-juce-$VERSION-$(cat "${PATCHES[@]}" | sha256sum | cut -c1-16)"
[ -f "$STAMP" ] && exit 0
WORK="$DEST/apt-juce"
mkdir -p "$WORK/lists/partial" "$WORK/cache/archives/partial" "$WORK/download"

# The same Debian mirror the system uses, so only the reachable archive is asked.
MIRROR=$(grep -hoE '(https?://[^ ]*debian\.org/debian)/?( |$)' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null \
         | grep -v security | head -n1 | tr -d ' ' || true)
MIRROR=${MIRROR:-http://deb.debian.org/debian}
MIRROR=${MIRROR%/}
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $MIRROR trixie main" > "$WORK/sources.list"

APT=(apt-get -q -o Dir::Etc::sourcelist="$WORK/sources.list" -o Dir::Etc::sourceparts=-
     -o Dir::State::Lists="$WORK/lists" -o Dir::Cache="$WORK/cache" -o APT::Get::List-Cleanup=0)
if ! ls "$WORK"/download/*.dsc >/dev/null 2>&1; then
  "${APT[@]}" update >/dev/null
  (cd "$WORK/download" && "${APT[@]}" source --download-only "juce=$VERSION")
fi

cd "$WORK/download"
DSC=$(ls juce_*.dsc | head -n1)
# Every file the .dsc lists must match its SHA-256.
awk '/^Checksums-Sha256:/{f=1;next} /^[^ ]/{f=0} f&&NF==3{print $1"  "$3}' "$DSC" > sums.txt
[ -s sums.txt ] || { echo "no checksums in $DSC" >&2; exit 1; }
sha256sum -c --quiet sums.txt
echo "$ORIG_SHA256  $ORIG" | sha256sum -c --quiet -

rm -rf "$DEST/JUCE" "$DEST/juce-unpack"
mkdir -p "$DEST/juce-unpack"
tar -xJf "$ORIG" -C "$DEST/juce-unpack"
TOP=$(find "$DEST/juce-unpack" -mindepth 1 -maxdepth 1 -type d | head -n1)
mv "$TOP" "$DEST/JUCE"
rmdir "$DEST/juce-unpack"
# The JUCE sources have CRLF line ends and so have the patches: apply them byte for byte.
for p in "${PATCHES[@]}"; do
  patch --binary --forward --quiet -p1 -d "$DEST/JUCE" < "$p"
done
touch "$STAMP"
echo "JUCE $VERSION unpacked into $DEST/JUCE"
