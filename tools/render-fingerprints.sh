#!/usr/bin/env bash
# Renders a fixed set of signals through a built bundle with the console host and prints one
# SHA-256 per render (of the output WAV's bytes), so two builds can be compared bit for bit:
#   tools/render-fingerprints.sh old/Brasswick.vst3 > old.txt
#   tools/render-fingerprints.sh build/.../Brasswick.vst3 > new.txt && diff old.txt new.txt
# Signals: white noise at -12 dBFS peak, a full-band sweep, and hard-clipped squares with spikes at
# the 1024 clamp; each at 22.05, 44.1, 48, 96 and 192 kHz with drives, input gains (up to the
# ceiling working on every block), block sizes from 32 to an odd 1000, and bypass.
# Usage: tools/render-fingerprints.sh BUNDLE.vst3 [HOST]
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUNDLE=${1:?usage: render-fingerprints.sh BUNDLE.vst3 [HOST]}
HOST=${2:-$ROOT/build/tools/brasswick-host_artefacts/Release/brasswick-host}
[ -x "$HOST" ] || { echo "no console host at $HOST" >&2; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

python3 - "$WORK" <<'EOF'
import math, random, struct, sys
work = sys.argv[1]

def write(path, rate, frames):  # 32-bit float stereo WAV
    data = b"".join(struct.pack("<ff", l, r) for l, r in frames)
    fmt = struct.pack("<HHIIHH", 3, 2, rate, rate * 8, 8, 32)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)

for rate in (22050, 44100, 48000, 96000, 192000):
    n = int(rate * 1.5)
    rng = random.Random(35)
    write(f"{work}/noise-{rate}.wav", rate, [(rng.uniform(-0.2511886, 0.2511886), rng.uniform(-0.2511886, 0.2511886)) for _ in range(n)])
    k = math.log(0.49 * rate / 20.0)
    phase = [2 * math.pi * 20.0 * 1.5 / k * (math.exp(k * i / rate / 1.5) - 1.0) for i in range(n)]
    write(f"{work}/sweep-{rate}.wav", rate, [(0.5 * math.sin(p), 0.5 * math.cos(p)) for p in phase])
    clip = lambda x: max(-1.0, min(1.0, x))
    torture = []
    for i in range(n):
        l = clip(8.0 * math.sin(2 * math.pi * 997.0 * i / rate))
        r = clip(8.0 * math.sin(2 * math.pi * 1371.0 * i / rate + 1.0))
        torture.append((1024.0 if i % 4999 == 0 else l, -1024.0 if i % 7001 == 0 else r))
    write(f"{work}/torture-{rate}.wav", rate, torture)
EOF

# drive input block [bypass]
SETTINGS=("0 0 512" "25 0 512" "25 0 32" "50 0 1000" "100 0 512" "100 12 512" "100 12 32" "100 24 64" "70 6 128 bypass")
for rate in 22050 44100 48000 96000 192000; do
  for name in noise sweep torture; do
    for s in "${SETTINGS[@]}"; do
      read -r drive input block bypass <<<"$s"
      out="$WORK/out.wav"
      args=(render --plugin "$BUNDLE" --in "$WORK/$name-$rate.wav" --out "$out" --rate "$rate" --block "$block"
            --drive "$drive" --input "$input")
      [ -z "${bypass:-}" ] || args+=(--bypass)
      "$HOST" "${args[@]}" >/dev/null 2>&1 || { echo "$name $rate Hz drive $drive input $input block $block ${bypass:-}: render failed"; continue; }
      echo "$name $rate Hz drive $drive input $input block $block ${bypass:-}: $(sha256sum <"$out" | cut -c1-16)"
    done
  done
done
