#!/usr/bin/env bash
# Regenerates the README's stage pictures (docs/stages/*.png) from the contact-sheet test, which
# renders the real editor at each drive stage in both languages, with the pictures and without.
# Usage: bash scripts/docs/stage-pictures.sh   (BRASSWICK_BUILD_DIR chooses the build tree)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

cmake --build "$BUILD_DIR" --target brasswick_plugin_tests -j"$JOBS"
# The tests need a display connection only for the message manager; xvfb-run provides one if needed.
RUN=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then RUN=(xvfb-run -a); fi
"${RUN[@]}" "$BUILD_DIR/tests/brasswick_plugin_tests" --gtest_filter='ContactSheet.RendersTheEditor*'

OUT="$ROOT/docs/stages"
mkdir -p "$OUT"
for name in stage3-mid-jp-pictures-860x620 stage5-full-en-pictures-860x620 stage4-mid-jp-vector-860x620; do
  cp "$BUILD_DIR/test-output/contact/$name.png" "$OUT/$name.png"
done
echo "stage pictures written to $OUT"
