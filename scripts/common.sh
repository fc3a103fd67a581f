# Shared by build.sh and test.sh: packages, JUCE, configure.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BRASSWICK_BUILD_DIR:-$ROOT/build}
JOBS=${BRASSWICK_JOBS:-$(nproc)}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}

bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/get-juce.sh" "$BUILD_DIR/_deps"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
