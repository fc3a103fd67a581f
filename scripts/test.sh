#!/usr/bin/env bash
# Builds everything and runs the whole test suite (CTest).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cmake --build "$BUILD_DIR" -j "$JOBS"
cd "$BUILD_DIR"
# Editor and host tests may open windows: give them a virtual display when there is none, large
# enough for the window of a 200 % display.
RUN=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  RUN=(xvfb-run -a -s "-screen 0 2560x1600x24")
fi
status=0
"${RUN[@]}" ctest --output-on-failure -j "$JOBS" --timeout 900 || status=$?

# The shipped module: cross-built for 64-bit Windows, packaged, and checked under wine against the
# Linux build's renders. BRASSWICK_SKIP_WINDOWS=1 skips it for quick local runs.
if [ -z "${BRASSWICK_SKIP_WINDOWS:-}" ]; then
  BRASSWICK_LINUX_BUILD_DIR="$BUILD_DIR" bash "$ROOT/scripts/windows/check.sh" || status=$?
fi
# The tests again under AddressSanitizer/UndefinedBehaviorSanitizer (with the fuzz targets) and the
# thread test under ThreadSanitizer, each in a clang tree of its own. BRASSWICK_SKIP_SANITIZE=1
# skips them for a quick local run.
if [ -z "${BRASSWICK_SKIP_SANITIZE:-}" ]; then
  bash "$ROOT/scripts/sanitize.sh" || status=$?
fi
exit $status
