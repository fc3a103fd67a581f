#!/usr/bin/env bash
# Builds everything and runs the whole test suite (CTest).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cmake --build "$BUILD_DIR" -j "$JOBS"
cd "$BUILD_DIR"
ctest --output-on-failure -j "$JOBS" --timeout 900
