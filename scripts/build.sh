#!/usr/bin/env bash
# Builds the plug-in, installs it into ~/.vst3 and renders the demo through the installed copy.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cmake --build "$BUILD_DIR" --target Brasswick_VST3 brasswick-host -j "$JOBS"
DEST="$HOME/.vst3"
mkdir -p "$DEST"
rm -rf "$DEST/Brasswick.vst3"
cp -r "$BUILD_DIR/source/plugin/Brasswick_artefacts/Release/VST3/Brasswick.vst3" "$DEST/"
echo "installed $DEST/Brasswick.vst3"
"$BUILD_DIR/tools/brasswick-host_artefacts/Release/brasswick-host" check "$DEST/Brasswick.vst3" | tail -n 1
