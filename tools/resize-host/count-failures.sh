#!/usr/bin/env bash
# Counts what JUCE's window embedding does wrong in CYCLES cycles of open, resize to 516x372, 30 ms,
# close, in RUNS runs of the AddressSanitizer host: every callback that runs on a freed embedding is
# reported and the run goes on (halt_on_error=0). Extra arguments go to the host, e.g. --busy 3 --cpus 2.
#   tools/resize-host/count-failures.sh HOST-ASAN BUNDLE.vst3 RUNS CYCLES [host options...]
set -uo pipefail
host=$1 bundle=$2 runs=$3 cycles=$4
shift 4
for ((i = 1; i <= runs; ++i)); do
  out=$(ASAN_OPTIONS=detect_leaks=0:halt_on_error=0 "$host" cycles --plugin "$bundle" --cycles "$cycles" "$@" 2>&1)
  status=$?
  freed=$(grep -c "heap-use-after-free" <<<"$out")
  closed=$(grep -oE "^cycle [0-9]+: closed" <<<"$out" | tail -n 1 | grep -oE "[0-9]+" || echo 0)
  echo "run $i: exit $status, $freed callbacks on a freed embedding, last cycle closed ${closed:-0} of $cycles"
done
