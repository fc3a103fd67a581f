#!/usr/bin/env bash
# The tests again in sanitized trees of their own (clang; -O1 with debug information):
#   address - AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer (float-cast-overflow
#             too) on every CTest test, the console host and the libFuzzer targets (short runs);
#   thread  - ThreadSanitizer on the thread test alone (audio and message threads together).
# Usage: scripts/sanitize.sh [address] [thread]   (both when none is named)
# Trees: $BRASSWICK_ASAN_BUILD_DIR and $BRASSWICK_TSAN_BUILD_DIR, by default the ordinary tree's
# path (build) with -asan and -tsan appended. Any sanitizer report fails the run.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BRASSWICK_BUILD_DIR:-$ROOT/build}
JOBS=${BRASSWICK_JOBS:-$(nproc)}
KINDS=("$@")
[ ${#KINDS[@]} -gt 0 ] || KINDS=(address thread)

bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/install-deps.sh" clang-14=1:14.0.6-12 libclang-rt-14-dev=1:14.0.6-12
# One JUCE source for every tree.
JUCE_ROOT="$BUILD_DIR/_deps"
bash "$ROOT/scripts/get-juce.sh" "$JUCE_ROOT"

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT}
# Their own cache, so sanitized objects never push the ordinary build's out of it.
export CCACHE_DIR=${BRASSWICK_SANITIZE_CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache-sanitize}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# Also in force while building: JUCE's module-info helper loads the sanitized plug-in, and the test
# discovery runs the sanitized test programs.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$ROOT/tests/threads/tsan.supp"
export LSAN_OPTIONS="suppressions=$ROOT/tests/sanitizers/lsan.supp:print_suppressions=0"

RUN=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  RUN=(xvfb-run -a -s "-screen 0 2560x1600x24") # room for the window of a 200 % display
fi

configure() { # DIR SANITIZERS EXTRA...
  local dir=$1 sanitize=$2
  shift 2
  if [ ! -f "$dir/build.ninja" ]; then
    CC=clang-14 CXX=clang++-14 cmake -S "$ROOT" -B "$dir" -G Ninja \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
      -DBRASSWICK_SANITIZE="$sanitize" -DBRASSWICK_JUCE_ROOT="$JUCE_ROOT" "$@"
  fi
}

status=0
for kind in "${KINDS[@]}"; do
  start=$(date +%s)
  case "$kind" in
    address)
      dir=${BRASSWICK_ASAN_BUILD_DIR:-$BUILD_DIR-asan}
      configure "$dir" address,undefined -DBRASSWICK_FUZZ=ON
      cmake --build "$dir" -j "$JOBS"
      # The ceiling tests measure 16x-oversampled true peaks over minutes of audio: under ASan each
      # takes five minutes and exercises no code the other engine tests leave out.
      (cd "$dir" && "${RUN[@]}" ctest --output-on-failure -j "$JOBS" --timeout 1200 -E '^RatesAndDrives/EngineCeiling\.') || status=1
      ;;
    thread)
      dir=${BRASSWICK_TSAN_BUILD_DIR:-$BUILD_DIR-tsan}
      configure "$dir" thread
      cmake --build "$dir" --target brasswick_thread_tests -j "$JOBS"
      (cd "$dir" && "${RUN[@]}" ctest --output-on-failure -L threads --timeout 1200) || status=1
      ;;
    *)
      echo "sanitize.sh: unknown kind '$kind' (address or thread)" >&2
      exit 2
      ;;
  esac
  echo "sanitize.sh: $kind tree done in $(( $(date +%s) - start )) s"
done
exit $status
