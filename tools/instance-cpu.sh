#!/usr/bin/env bash
# What one instance costs the host, as a share of one core: the console host renders its 8-second
# demo through the built bundle and times processBlock (`brasswick-host render` prints it). Typical:
# drive 25 %, blocks of 512. Worst: drive 100 % with the input at +12 dB, so the ceiling works on
# every block, in blocks of 32. Each figure is the median of ROUNDS renders (5), one at a time.
# Usage: tools/instance-cpu.sh [BUILD_DIR] [ROUNDS]   (build/, 5)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-${BRASSWICK_BUILD_DIR:-$ROOT/build}}
ROUNDS=${2:-5}
HOST="$BUILD/tools/brasswick-host_artefacts/Release/brasswick-host"
BUNDLE="$BUILD/source/plugin/Brasswick_artefacts/Release/VST3/Brasswick.vst3"
[ -x "$HOST" ] && [ -d "$BUNDLE" ] || { echo "no brasswick-host or Brasswick.vst3 in $BUILD (build it first)" >&2; exit 1; }
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

median() { # ROUNDS figures on stdin -> their median
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

share() { # RATE OPTIONS... -> median % of one core over ROUNDS renders
  local rate=$1
  shift
  for _ in $(seq 1 "$ROUNDS"); do
    "$HOST" render --plugin "$BUNDLE" --rate "$rate" "$@" --out "$OUT/out.wav" \
      | sed -n 's/^cpu .*: \([0-9.]*\) % of one core$/\1/p'
  done | median
}

echo "per-instance CPU, % of one core (median of $ROUNDS renders of the 8 s demo; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-8s %-32s %s\n' rate "typical: drive 25, blocks 512" "worst: drive 100, input +12 dB, blocks 32"
for rate in 44100 48000 96000; do
  typical=$(share "$rate" --drive 25 --block 512)
  worst=$(share "$rate" --drive 100 --input 12 --block 32)
  [ -n "$typical" ] && [ -n "$worst" ] || { echo "render printed no cpu line at $rate Hz" >&2; exit 1; }
  printf '%-8s %-32s %s\n' "$rate" "$typical %" "$worst %"
done
