#!/usr/bin/env bash
# Cross-builds Brasswick.vst3 for 64-bit Windows (and brasswick-host.exe to check it with) and packages
# Brasswick-<version>-windows-x64.zip and the installer Brasswick-<version>-windows-x64-setup.exe.
# Works from a fresh clone on Debian 12: installs what it needs.
# Build tree: $BRASSWICK_WIN_BUILD_DIR (default build-win). Prints the zip's and the installer's paths last.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${BRASSWICK_WIN_BUILD_DIR:-$ROOT/build-win}
JOBS=${BRASSWICK_JOBS:-$(nproc)}
mkdir -p "$BUILD"
BUILD=$(cd "$BUILD" && pwd)
# Same cache settings as the Linux build, so clones in other folders share entries.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$ROOT")}
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}

step() { echo "== $* ($(date -u +%H:%M:%S))"; }

step "packages"
bash "$ROOT/scripts/install-deps.sh"          # juceaide is a Linux program built like the Linux build's
bash "$ROOT/scripts/windows/install-deps.sh"

step "mingw-w64 12 headers, libpng, libjpeg"
bash "$ROOT/scripts/windows/get-deps.sh" "$BUILD/deps"

step "patched JUCE"
bash "$ROOT/scripts/windows/prepare-juce.sh" "$BUILD/_deps"

if [ ! -f "$BUILD/build.ninja" ]; then
  step "configure"
  # CMAKE_TOOLCHAIN_FILE in the environment reaches only JUCE's nested juceaide configure (the
  # command line names the cross toolchain for the project itself); see cmake/windows/juceaide-native.cmake.
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  CMAKE_TOOLCHAIN_FILE="$ROOT/cmake/windows/juceaide-native.cmake" \
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/windows/mingw-w64-x86_64.cmake" \
        -DBRASSWICK_MINGW_SYSROOT="$BUILD/deps/sysroot" -DBRASSWICK_MINGW_PREFIX="$BUILD/deps/prefix" \
        -DBRASSWICK_JUCE_ROOT="$BUILD/_deps" -DBRASSWICK_TESTS=OFF -DBRASSWICK_HOST_ONLY=ON \
        "${launcher[@]}" >"$BUILD/configure.log" 2>&1 || { tail -n 60 "$BUILD/configure.log"; exit 1; }
fi

step "build"
# JUCE's warning suppressions are off under MinGW (see patches/README.md): keep the log, show errors.
if ! cmake --build "$BUILD" --target Brasswick_VST3 brasswick-host -j "$JOBS" >"$BUILD/build.log" 2>&1; then
  grep -E -B2 -A12 'error|FAILED' "$BUILD/build.log" | head -n 120
  exit 1
fi

step "package"
VERSION=$(sed -nE 's/^project\(Brasswick VERSION ([0-9.]+).*/\1/p' "$ROOT/CMakeLists.txt")
BUNDLE="$BUILD/source/plugin/Brasswick_artefacts/Release/VST3/Brasswick.vst3"
NAME="Brasswick-$VERSION-windows-x64"
STAGE="$BUILD/package/$NAME"
rm -rf "$BUILD/package"
mkdir -p "$STAGE"
cp -r "$BUNDLE" "$STAGE/"
sed "s/@VERSION@/$VERSION/g; s/\$/\r/" "$ROOT/scripts/windows/INSTALL.txt.in" > "$STAGE/INSTALL.txt"
rm -f "$BUILD/$NAME.zip"
(cd "$BUILD/package" && cmake -E tar cf "$BUILD/$NAME.zip" --format=zip "$NAME")

step "installer"
# makensis gets the bundle's files listed one by one, so the uninstaller removes exactly those.
INSTALLER_STAGE="$BUILD/installer"
SETUP="$BUILD/$NAME-setup.exe"
rm -rf "$INSTALLER_STAGE" "$SETUP"
mkdir -p "$INSTALLER_STAGE"
python3 "$ROOT/scripts/windows/installer-files.py" "$BUNDLE" "$INSTALLER_STAGE"
# The fonts' licences as the licence page shows them: UTF-8 with a byte-order mark, CRLF lines.
{
  printf '\xef\xbb\xbf'
  for f in "$ROOT"/assets/fonts/*LICENSE* "$ROOT"/assets/fonts/*OFL*; do
    [ -f "$f" ] || continue
    printf '%s\n\n' "----- $(basename "$f") -----"
    cat "$f"
    printf '\n\n'
  done
} | sed 's/$/\r/' > "$INSTALLER_STAGE/licences.txt"
SIZE_KB=$(du -sk "$BUNDLE" | cut -f1)
if ! makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$VERSION" -DOUTFILE="$SETUP" -DSTAGE="$INSTALLER_STAGE" \
       -DSIZE_KB="$SIZE_KB" "$ROOT/scripts/windows/installer.nsi" >"$INSTALLER_STAGE/makensis.log" 2>&1; then
  cat "$INSTALLER_STAGE/makensis.log"
  exit 1
fi
echo "$BUILD/$NAME.zip"
echo "$SETUP"
