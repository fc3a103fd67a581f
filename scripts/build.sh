#!/usr/bin/env bash
# Builds the plug-in, installs it into ~/.vst3 (and the LV2 into ~/.lv2), packages the .deb and the
# .tar.gz, and renders the demo through the installed copy.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cmake --build "$BUILD_DIR" --target Brasswick_VST3 Brasswick_LV2 brasswick_linux_packages brasswick-host -j "$JOBS"

DEST="$HOME/.vst3"
mkdir -p "$DEST"
rm -rf "$DEST/Brasswick.vst3"
cp -r "$BUILD_DIR/source/plugin/Brasswick_artefacts/Release/VST3/Brasswick.vst3" "$DEST/"
echo "installed $DEST/Brasswick.vst3"

LV2_DEST="$HOME/.lv2"
mkdir -p "$LV2_DEST"
rm -rf "$LV2_DEST/Brasswick.lv2"
cp -r "$BUILD_DIR/source/plugin/Brasswick_artefacts/Release/LV2/Brasswick.lv2" "$LV2_DEST/"
echo "installed $LV2_DEST/Brasswick.lv2"
echo "packages: $(ls "$BUILD_DIR"/packages/*.deb "$BUILD_DIR"/packages/*.tar.gz | tr '\n' ' ')"

HOST="$BUILD_DIR/tools/brasswick-host_artefacts/Release/brasswick-host"
DEMO_DIR="$BUILD_DIR/demo"
mkdir -p "$DEMO_DIR"
"$HOST" render --plugin "$DEST/Brasswick.vst3" --drive 0 --out "$DEMO_DIR/demo-drive-0.wav" >/dev/null
echo
echo "Demo through $DEST/Brasswick.vst3 (drive 70 %):"
"$HOST" render --plugin "$DEST/Brasswick.vst3" --drive 70 --out "$DEMO_DIR/demo-drive-70.wav"
echo
echo "Listen: $DEMO_DIR/demo-drive-70.wav (and demo-drive-0.wav for the clean signal)"
