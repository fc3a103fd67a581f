#!/usr/bin/env bash
# Builds Steinberg's VST3 validator (VST3 SDK 3.7.14) from the checked archive in the shared
# third-party folder, natively or as a 64-bit Windows program with the mingw-w64 toolchain, in a tree
# of its own. The SDK is unpacked into the build tree, never into the repository; its sources are
# built as published (tools/vst3-validator/CMakeLists.txt only chooses what to build).
# Usage: vst3-validator.sh linux|windows DEPS_DIR   -> DEPS_DIR/vst3sdk-validator-build; prints the
# program's path last. The archive's folder: $BRASSWICK_THIRD_PARTY, else ../shared/third-party
# beside the repository. windows needs BRASSWICK_MINGW_SYSROOT and BRASSWICK_MINGW_PREFIX (as
# scripts/windows/build.sh sets them). A rerun only rebuilds what changed.
set -euo pipefail
PLATFORM=${1:?usage: vst3-validator.sh linux|windows DEPS_DIR}
DEPS=${2:?usage: vst3-validator.sh linux|windows DEPS_DIR}
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=${BRASSWICK_JOBS:-$(nproc)}
THIRD_PARTY=${BRASSWICK_THIRD_PARTY:-$ROOT/../shared/third-party}

SDK_VERSION=3.7.14
ARCHIVE="$THIRD_PARTY/vst3sdk-$SDK_VERSION-validator.tar.xz"
ARCHIVE_SHA256=923b6aceffa8c2fd3fc49710ef83a5198a391b27a2fa2363c0a723c7ceb061cc

case "$PLATFORM" in
  linux) toolchain=() program=validator ;;
  windows) toolchain=(-DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/windows/mingw-w64-x86_64.cmake") program=validator.exe ;;
  *) echo "unknown platform '$PLATFORM' (linux or windows)" >&2; exit 2 ;;
esac

if [ ! -f "$ARCHIVE" ]; then
  echo "VST3 SDK archive not found: $ARCHIVE (set BRASSWICK_THIRD_PARTY to its folder)" >&2
  exit 1
fi
if ! echo "$ARCHIVE_SHA256  $ARCHIVE" | sha256sum -c --quiet - >/dev/null 2>&1; then
  echo "VST3 SDK archive $ARCHIVE does not match its SHA-256 $ARCHIVE_SHA256" >&2
  exit 1
fi

mkdir -p "$DEPS"
DEPS=$(cd "$DEPS" && pwd)
SDK="$DEPS/vst3sdk-$SDK_VERSION"
TREE="$DEPS/vst3sdk-validator-build"
STAMP="$SDK/.unpacked-$ARCHIVE_SHA256"
if [ ! -f "$STAMP" ]; then
  rm -rf "$SDK" "$SDK.partial"
  mkdir -p "$SDK.partial"
  tar -xJf "$ARCHIVE" -C "$SDK.partial" --strip-components=1
  mv "$SDK.partial" "$SDK"
  touch "$STAMP"
fi

# The same cache settings as the plug-in's builds: trees in other clones share entries.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$ROOT")}
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
if [ ! -f "$TREE/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$ROOT/tools/vst3-validator" -B "$TREE" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DVST3SDK_ROOT="$SDK" "${toolchain[@]}" "${launcher[@]}" -Wno-dev >"$DEPS/vst3sdk-validator-configure.log" 2>&1 \
    || { tail -n 40 "$DEPS/vst3sdk-validator-configure.log" >&2; rm -f "$TREE/build.ninja"; exit 1; }
fi
if ! cmake --build "$TREE" --target validator -j "$JOBS" >"$DEPS/vst3sdk-validator-build.log" 2>&1; then
  grep -E -B2 -A12 'error|FAILED' "$DEPS/vst3sdk-validator-build.log" | head -n 80 >&2
  exit 1
fi
found=$(find "$TREE" -name "$program" -type f | head -n 1)
[ -n "$found" ] || { echo "no $program in $TREE" >&2; exit 1; }
echo "$found"
