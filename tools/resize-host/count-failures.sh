#!/usr/bin/env bash
# Crashes in CYCLES cycles of open, resize to 516x372, 30 ms, close: the host (best the
# AddressSanitizer one, which stops at the first callback on a freed window embedding instead of
# crashing only when the memory was reused) runs until it fails, then a new run goes on with the
# cycles left, until all are done. Extra arguments go to the host, e.g. --busy 3 --cpus 2.
#   tools/resize-host/count-failures.sh HOST BUNDLE.vst3 CYCLES [host options...]
set -uo pipefail
host=$1 bundle=$2 left=$3
shift 3
total=$left runs=0 crashes=0 freed=0
while [ "$left" -gt 0 ]; do
  out=$(ASAN_OPTIONS=detect_leaks=0 "$host" cycles --plugin "$bundle" --cycles "$left" "$@" 2>&1)
  status=$?
  runs=$((runs + 1))
  closed=$(grep -oE "^cycle [0-9]+: closed" <<<"$out" | tail -n 1 | grep -oE "[0-9]+" || true)
  closed=${closed:-0}
  if [ $status -eq 0 ]; then
    left=$((left - closed))
    [ "$closed" -gt 0 ] || { echo "the host did not run: $(tail -n 1 <<<"$out")"; exit 1; }
  else
    crashes=$((crashes + 1))
    grep -q "heap-use-after-free" <<<"$out" && freed=$((freed + 1))
    left=$((left - closed - 1)) # the cycle that failed counts as run
  fi
done
echo "$total cycles in $runs runs: $crashes failed ($freed of them a callback on a freed window embedding)"
