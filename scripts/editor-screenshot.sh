#!/usr/bin/env bash
# Makes docs/editor.png, the README's picture of the editor: the built VST3 bundle opened by
# brasswick-host in a window under a virtual X display, drive at 70 %, captured after two seconds.
# Usage: scripts/editor-screenshot.sh [BUILD_DIR]   (default $BRASSWICK_BUILD_DIR, else build/)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-${BRASSWICK_BUILD_DIR:-$ROOT/build}}
HOST="$BUILD/tools/brasswick-host_artefacts/Release/brasswick-host"
BUNDLE="$BUILD/source/plugin/Brasswick_artefacts/Release/VST3/Brasswick.vst3"
OUT="$ROOT/docs/editor.png"

cmake --build "$BUILD" --target Brasswick_VST3 brasswick-host >/dev/null
mkdir -p "$(dirname "$OUT")"
RUN=()
if [ -z "${DISPLAY:-}" ]; then RUN=(xvfb-run -a -s "-screen 0 1280x1024x24"); fi
"${RUN[@]}" "$HOST" editor --plugin "$BUNDLE" --drive 70 --ticks 60 --reopen 0 --screenshot "$OUT"
"$HOST" pagecheck "$OUT"
echo "wrote $OUT"
