#!/usr/bin/env bash
# Packages the Linux build for users: brasswick-vst3_<version>_amd64.deb (VST3 to /usr/lib/vst3, LV2
# to /usr/lib/lv2, Depends worked out by dpkg-shlibdeps from the modules' shared-library needs) and
# Brasswick-<version>-linux-x64.tar.gz (both bundles and an install script, for other distributions).
# Usage: make-packages.sh BUILD_DIR [OUT_DIR]   (OUT_DIR defaults to BUILD_DIR/packages)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=$(cd "${1:?usage: make-packages.sh BUILD_DIR [OUT_DIR]}" && pwd)
OUT=${2:-$BUILD/packages}
VERSION=$(sed -nE 's/^project\(Brasswick VERSION ([0-9.]+).*/\1/p' "$ROOT/CMakeLists.txt")
ARTEFACTS="$BUILD/source/plugin/Brasswick_artefacts/Release"
VST3="$ARTEFACTS/VST3/Brasswick.vst3"
LV2="$ARTEFACTS/LV2/Brasswick.lv2"
PACKAGE=brasswick-vst3
DEB="$OUT/${PACKAGE}_${VERSION}_amd64.deb"
TARNAME="Brasswick-$VERSION-linux-x64"
for b in "$VST3" "$LV2"; do
  [ -d "$b" ] || { echo "make-packages.sh: $b is missing; build Brasswick_VST3 and Brasswick_LV2 first" >&2; exit 1; }
done

WORK="$OUT/.work"
rm -rf "$WORK"
mkdir -p "$WORK" "$OUT"
# Same bytes for the same build: timestamps from the last commit, not the clock.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || echo 0)}

# Bundles as shipped: debug symbols stripped, plain permissions. (Light xz and gzip levels: the
# packages are remade on every plug-in build, and the stronger levels saved under 10 % for 5x the time.)
stage_bundle() { # SRC DEST_DIR
  cp -r "$1" "$2/"
  local copy="$2/$(basename "$1")"
  find "$copy" -name '*.so' -exec strip --strip-unneeded --remove-section=.comment --remove-section=.note {} +
  find "$copy" -type d -exec chmod 0755 {} +
  find "$copy" -type f -exec chmod 0644 {} +
}

# The fonts compiled into the module are under the SIL Open Font License: their notices travel along.
font_licences() {
  local f
  for f in "$ROOT"/assets/fonts/*; do
    case "$(basename "$f")" in *LICENSE*|*License*|*OFL*|*ofl*) ;; *) continue ;; esac
    [ -f "$f" ] || continue
    printf '\n----- %s -----\n\n' "$(basename "$f")"
    cat "$f"
  done
}

# ---- .deb --------------------------------------------------------------------------------------
ROOTFS="$WORK/deb"
mkdir -p "$ROOTFS/DEBIAN" "$ROOTFS/usr/lib/vst3" "$ROOTFS/usr/lib/lv2" "$ROOTFS/usr/share/doc/$PACKAGE"
stage_bundle "$VST3" "$ROOTFS/usr/lib/vst3"
stage_bundle "$LV2" "$ROOTFS/usr/lib/lv2"
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: Brasswick"
  echo
  echo "Files: *"
  echo "Copyright: Tobrelle"
  echo "License: proprietary"
  echo " Brasswick is distributed by Tobrelle. All rights reserved."
  echo
  echo "Files: usr/lib/vst3/Brasswick.vst3/* usr/lib/lv2/Brasswick.lv2/*"
  echo "Copyright: see the font notices below"
  echo "License: OFL-1.1"
  echo " The two typefaces compiled into the modules are used under the SIL Open Font"
  echo " License 1.1; their notices follow."
  font_licences | sed -e 's/^$/./' -e 's/^/ /'
} > "$ROOTFS/usr/share/doc/$PACKAGE/copyright"
changelog_date=$(date -u -R -d "@$SOURCE_DATE_EPOCH")
printf '%s (%s) stable; urgency=medium\n\n  * Release %s: VST3 and LV2 for Linux.\n\n -- Tobrelle <packages@tobrelle.example>  %s\n' \
  "$PACKAGE" "$VERSION" "$VERSION" "$changelog_date" | gzip -9n > "$ROOTFS/usr/share/doc/$PACKAGE/changelog.gz"
find "$ROOTFS/usr/share" -type d -exec chmod 0755 {} +
find "$ROOTFS/usr/share" -type f -exec chmod 0644 {} +

# dpkg-shlibdeps works inside a source tree: give it a throwaway debian/control.
SHLIBS="$WORK/shlibs"
mkdir -p "$SHLIBS/debian"
printf 'Source: brasswick\n\nPackage: %s\nArchitecture: amd64\n' "$PACKAGE" > "$SHLIBS/debian/control"
mapfile -t modules < <(find "$ROOTFS/usr/lib" -name '*.so' | sort)
depends=$(cd "$SHLIBS" && dpkg-shlibdeps -O "${modules[@]/#/-e}" 2>"$WORK/shlibdeps.log" \
          | sed -n 's/^shlibs:Depends=//p') || true
if [ -z "$depends" ]; then
  cat "$WORK/shlibdeps.log" >&2
  echo "make-packages.sh: dpkg-shlibdeps found no dependencies" >&2
  exit 1
fi

(cd "$ROOTFS" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$ROOTFS/DEBIAN/md5sums"
installed_size=$(du -sk --exclude=DEBIAN "$ROOTFS" | cut -f1)
cat > "$ROOTFS/DEBIAN/control" <<CONTROL
Package: $PACKAGE
Version: $VERSION
Architecture: amd64
Maintainer: Tobrelle <packages@tobrelle.example>
Installed-Size: $installed_size
Depends: $depends
Section: sound
Priority: optional
Homepage: https://tobrelle.example
Description: Brasswick saturation effect (VST3 and LV2 plug-in)
 Brasswick is a saturation ("drive") effect: one Drive control voices an
 oversampled two-stage shaper, with Input and Output gains, loudness
 compensation and a true-peak limiter at -0.4 dBFS.
 .
 This package installs the VST3 plug-in into /usr/lib/vst3 and the LV2
 plug-in into /usr/lib/lv2, where Linux hosts look for them.
CONTROL
rm -f "$DEB"
dpkg-deb --root-owner-group -Zxz -z1 --build "$ROOTFS" "$DEB" >/dev/null

# ---- .tar.gz -----------------------------------------------------------------------------------
TARDIR="$WORK/tar/$TARNAME"
mkdir -p "$TARDIR"
stage_bundle "$VST3" "$TARDIR"
stage_bundle "$LV2" "$TARDIR"
install -m 0755 "$ROOT/scripts/linux/install.sh" "$TARDIR/install.sh"
sed "s/@VERSION@/$VERSION/g" "$ROOT/scripts/linux/INSTALL.txt.in" > "$TARDIR/INSTALL.txt"
font_licences > "$TARDIR/FONT-LICENCES.txt"
rm -f "$OUT/$TARNAME.tar.gz"
tar -C "$WORK/tar" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
    -cf - "$TARNAME" | gzip -6n > "$OUT/$TARNAME.tar.gz"

rm -rf "$WORK"
echo "$DEB"
echo "$OUT/$TARNAME.tar.gz"
