#!/usr/bin/env bash
# Fetches what the Windows cross-build needs beyond bookworm's mingw-w64 toolchain, through a private
# apt configuration (the system's sources are never touched), with pinned versions and checksums:
#  - trixie's architecture-independent mingw-w64 12 headers and CRT, unpacked (not installed) into
#    DEST/sysroot;
#  - libpng and libjpeg-turbo from bookworm's source packages, cross-built as static libraries into
#    DEST/prefix (with zlib's headers from libz-mingw-w64-dev beside them).
# Usage: get-deps.sh DEST   Stamps make reruns no-ops.
set -euo pipefail
DEST=${1:?usage: get-deps.sh DEST}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
JOBS=${BRASSWICK_JOBS:-$(nproc)}

MINGW_VERSION=12.0.0-5
declare -A DEB_SHA256=(
  [mingw-w64-common_${MINGW_VERSION}_all.deb]=97dce5d0d8aff1cade4786ad4ef5078345477a598829afcac2e7f2fbc5399990
  [mingw-w64-x86-64-dev_${MINGW_VERSION}_all.deb]=0bf89cf7454cccb49cd2a46a6f7b33896f6ae3a1a2fe33e02c40be6155bbb385
)
PNG_SRC=libpng1.6 PNG_VERSION=1.6.39-2+deb12u5
PNG_DSC_SHA256=7b86211030a34deb6b0a2cd7e1d9db0fe92443fd30cab537fb89b1e7f7c9f188
JPEG_SRC=libjpeg-turbo JPEG_VERSION=1:2.1.5-2
JPEG_DSC_SHA256=d718ead0dfbcbc8523665c02a7f7152e31039ded641d022868722623bb3b486d

mkdir -p "$DEST"
DEST=$(cd "$DEST" && pwd)
SYSROOT="$DEST/sysroot" PREFIX="$DEST/prefix" WORK="$DEST/apt"
STAMP_SYSROOT="$SYSROOT/.stamp-mingw-w64-$MINGW_VERSION"
STAMP_PNG="$PREFIX/.stamp-$PNG_SRC-$PNG_VERSION"
STAMP_JPEG="$PREFIX/.stamp-$JPEG_SRC-${JPEG_VERSION#*:}"
[ -f "$STAMP_SYSROOT" ] && [ -f "$STAMP_PNG" ] && [ -f "$STAMP_JPEG" ] && exit 0

# Same Debian mirror as the system, as in scripts/get-juce.sh.
MIRROR=$(grep -hoE '(https?://[^ ]*debian\.org/debian)/?( |$)' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null \
         | grep -v security | head -n1 | tr -d ' ' || true)
MIRROR=${MIRROR:-http://deb.debian.org/debian}
MIRROR=${MIRROR%/}
KEY=/usr/share/keyrings/debian-archive-keyring.gpg
mkdir -p "$WORK/lists/partial" "$WORK/cache/archives/partial" "$WORK/download"
cat > "$WORK/sources.list" <<LIST
deb [signed-by=$KEY] $MIRROR trixie main
deb-src [signed-by=$KEY] $MIRROR bookworm main
LIST
APT=(apt-get -q -o Dir::Etc::sourcelist="$WORK/sources.list" -o Dir::Etc::sourceparts=-
     -o Dir::State::Lists="$WORK/lists" -o Dir::Cache="$WORK/cache" -o APT::Get::List-Cleanup=0
     -o APT::Sandbox::User=root)
updated=0
apt_update() { [ $updated = 1 ] || { "${APT[@]}" update >/dev/null; updated=1; }; }

# ---- trixie mingw-w64 headers and CRT ----------------------------------------------------------
if [ ! -f "$STAMP_SYSROOT" ]; then
  cd "$WORK/download"
  for deb in "${!DEB_SHA256[@]}"; do
    if ! echo "${DEB_SHA256[$deb]}  $deb" | sha256sum -c --quiet - >/dev/null 2>&1; then
      apt_update
      pkg=${deb%%_*}
      "${APT[@]}" download "$pkg=$MINGW_VERSION"
      echo "${DEB_SHA256[$deb]}  $deb" | sha256sum -c --quiet -
    fi
  done
  rm -rf "$SYSROOT"
  mkdir -p "$SYSROOT"
  for deb in "${!DEB_SHA256[@]}"; do dpkg-deb -x "$deb" "$SYSROOT"; done
  touch "$STAMP_SYSROOT"
  echo "mingw-w64 $MINGW_VERSION headers and CRT unpacked into $SYSROOT"
fi

# ---- libpng and libjpeg-turbo from bookworm sources ----------------------------------------------
fetch_source() { # SRC VERSION DSC_SHA256 -> prints the unpacked directory
  local src=$1 version=$2 dsc_sha=$3 dir="$WORK/src-$1"
  local dsc="${src}_${version#*:}.dsc"
  mkdir -p "$dir"
  if ! (cd "$dir" && echo "$dsc_sha  $dsc" | sha256sum -c --quiet - >/dev/null 2>&1); then
    apt_update
    (cd "$dir" && "${APT[@]}" source --download-only "$src=$version" >&2)
  fi
  (
    cd "$dir"
    echo "$dsc_sha  $dsc" | sha256sum -c --quiet -
    # Every file the .dsc lists must match its SHA-256.
    awk '/^Checksums-Sha256:/{f=1;next} /^[^ ]/{f=0} f&&NF==3{print $1"  "$3}' "$dsc" > sums.txt
    [ -s sums.txt ] || { echo "no checksums in $dsc" >&2; exit 1; }
    sha256sum -c --quiet sums.txt
    rm -rf tree
    dpkg-source --no-check -x "$dsc" tree >&2
  )
  echo "$dir/tree"
}

export BRASSWICK_MINGW_SYSROOT="$SYSROOT" BRASSWICK_MINGW_PREFIX="$PREFIX"
TOOLCHAIN="$ROOT/cmake/windows/mingw-w64-x86_64.cmake"
mkdir -p "$PREFIX/include" "$PREFIX/lib"
# zlib comes from libz-mingw-w64-dev; its headers live beside bookworm's mingw-w64 10 headers,
# which the toolchain keeps off the include path.
cp /usr/x86_64-w64-mingw32/include/zlib.h /usr/x86_64-w64-mingw32/include/zconf.h "$PREFIX/include/"

cross_cmake() { # SOURCE_DIR BUILD_DIR cmake-args...
  local src=$1 build=$2; shift 2
  rm -rf "$build"
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_POSITION_INDEPENDENT_CODE=OFF -Wno-dev "$@" >/dev/null
  cmake --build "$build" -j "$JOBS" >/dev/null
  cmake --install "$build" >/dev/null
}

if [ ! -f "$STAMP_JPEG" ]; then
  tree=$(fetch_source "$JPEG_SRC" "$JPEG_VERSION" "$JPEG_DSC_SHA256")
  # WITH_SIMD needs nasm; the plug-in decodes a handful of pictures once, so plain C is enough.
  cross_cmake "$tree" "$WORK/build-jpeg" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
              -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF
  # JUCE's JPEG loader defines JPEG_INTERNALS; Debian's libjpeg-dev ships jpegint.h for that too.
  cp "$tree/jpegint.h" "$PREFIX/include/"
  touch "$STAMP_JPEG"
  echo "libjpeg-turbo ${JPEG_VERSION#*:} built into $PREFIX"
fi

if [ ! -f "$STAMP_PNG" ]; then
  tree=$(fetch_source "$PNG_SRC" "$PNG_VERSION" "$PNG_DSC_SHA256")
  cross_cmake "$tree" "$WORK/build-png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
              -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a \
              -DZLIB_INCLUDE_DIR="$PREFIX/include"
  touch "$STAMP_PNG"
  echo "libpng ${PNG_VERSION} built into $PREFIX"
fi
