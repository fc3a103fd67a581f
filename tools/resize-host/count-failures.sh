#!/usr/bin/env bash
# Runs RUNS separate openings (one cycle each: open, resize to 516x372, 30 ms, close, then the loop
# that runs whatever the close left queued) and counts the runs that crashed or that
# AddressSanitizer stopped. Extra arguments go to the host (e.g. --busy 3 --cpus 2).
#   tools/resize-host/count-failures.sh HOST BUNDLE.vst3 RUNS [host options...]
set -uo pipefail
host=$1 bundle=$2 runs=$3
shift 3
crashed=0 freed=0
for ((i = 1; i <= runs; ++i)); do
  out=$(ASAN_OPTIONS=detect_leaks=0 "$host" cycles --plugin "$bundle" --cycles 1 "$@" 2>&1)
  status=$?
  if grep -q "heap-use-after-free" <<<"$out"; then
    freed=$((freed + 1))
  elif [ $status -ne 0 ]; then
    crashed=$((crashed + 1))
  fi
done
echo "$runs runs: $crashed crashed, $freed stopped by AddressSanitizer (a callback on a freed embedding)"
