#!/usr/bin/env bash
# Compares what two builds' open editors cost (`brasswick-host editor --cpu`), both measured at the same
# time, each in its own host and virtual display. On a shared machine the same build reads several per
# cent apart from one minute to the next; run side by side, both builds see the same minute, so their
# difference holds where two runs one after the other would not.
# Usage: tools/editor-cpu-pair.sh A.vst3 B.vst3 [DRIVE] [SCALE] [ROUNDS]   (100, 1, 3)
# Each bundle keeps the name Brasswick.vst3 (old/Brasswick.vst3, new/Brasswick.vst3): the VST3 loader
# finds the module inside a bundle by the bundle's name. DRIVE_A / DRIVE_B set one build's drive apart
# (the empty editor's "drive" is the share of its height it repaints: tools/empty-editor).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
A=${1:?usage: editor-cpu-pair.sh A.vst3 B.vst3 [DRIVE] [SCALE] [ROUNDS]}
B=${2:?usage: editor-cpu-pair.sh A.vst3 B.vst3 [DRIVE] [SCALE] [ROUNDS]}
DRIVE=${3:-100}
SCALE=${4:-1}
ROUNDS=${5:-3}
HOST=${BRASSWICK_HOST:-$ROOT/build/tools/brasswick-host_artefacts/Release/brasswick-host}
for bundle in "$A" "$B"; do
  [ -f "$bundle/Contents/x86_64-linux/$(basename "$bundle" .vst3).so" ] \
    || { echo "$bundle: no module named after the bundle (copy the bundle into a folder, keeping its name)" >&2; exit 1; }
done
[ -x "$HOST" ] || { echo "no brasswick-host at $HOST (build it, or set BRASSWICK_HOST)" >&2; exit 1; }
SCREEN="-screen 0 1280x1024x24"
[ "$SCALE" = 1 ] || SCREEN="-screen 0 2560x1600x24"
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

summary() { # LOG -> "process X % (range) | message thread Y % (range)"
  local process thread
  process=$(sed -n 's/^editor cpu: \([0-9.]* %\) of one core (median of 3 openings, \([^;]*\);.*/\1 (\2)/p' "$1")
  thread=$(sed -n 's/^editor cpu on the message thread: \([0-9.]* %\) of one core (\(.*\))/\1 (\2)/p' "$1")
  echo "process ${process:-?} | message thread ${thread:-?}"
}

echo "drive ${DRIVE_A:-$DRIVE} % (A), ${DRIVE_B:-$DRIVE} % (B), display scale $SCALE: editor cost (open minus closed, median of 3 openings)"
for round in $(seq 1 "$ROUNDS"); do
  pids=()
  order="A B"
  [ $((round % 2)) = 1 ] || order="B A" # neither build always starts first
  for which in $order; do
    bundle=$A drive=${DRIVE_A:-$DRIVE}
    [ $which = A ] || bundle=$B drive=${DRIVE_B:-$DRIVE}
    xvfb-run -a -s "$SCREEN" "$HOST" editor --plugin "$bundle" --drive "$drive" --cpu --scale "$SCALE" \
      > "$OUT/$which.log" 2>&1 &
    pids+=($!)
    sleep 1 # xvfb-run -a picks its display number by looking; don't race for one
  done
  for pid in "${pids[@]}"; do wait "$pid" || true; done
  for which in A B; do
    echo "  round $round, $which: $(summary "$OUT/$which.log")"
  done
done
