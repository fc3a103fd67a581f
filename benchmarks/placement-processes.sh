#!/usr/bin/env bash
# Runs brasswick_case_bench in one fresh process per placement, pinned to one core, and prints each
# process's figure and the spread over the placements: whether where the stack, the heap or the
# host's buffers land changes what processBlock costs. Each process measures the typical case
# (drive 25, noise at -12 dBFS, 44.1 kHz, blocks of 512) and JUCE's oversampler alone beside it.
#   stack  the environment grows by FROM..TO bytes in steps of STEP, with address randomisation off
#          (setarch -R), so the stack starts that much lower in its page
#   heap   --heap=N: N bytes allocated before anything else, so the plug-in's buffers land elsewhere
#   holes  --heap-holes=N: seeds FROM..TO of a heap with holes, so the plug-in's own buffers land
#          at other distances from one another
#   host   --host-offset=N: the host's channels N floats past a page start
#   aslr   TO fresh processes as they come, address randomisation on (FROM and STEP unused)
# Several binaries separated by ':' in BRASSWICK_CASE_BENCH run in turn at every placement, so the
# machine's load meets them alike. BRASSWICK_PLACEMENT_FILTER replaces the benchmark filter.
# Usage: benchmarks/placement-processes.sh KIND [CORE] [FROM] [TO] [STEP] [LANES]
#        (stack 2 0 4096 256 widest)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KIND=${1:-stack}
CORE=${2:-2}
FROM=${3:-0}
TO=${4:-4096}
STEP=${5:-256}
LANES=${6:-16}
IFS=: read -r -a BENCHES <<<"${BRASSWICK_CASE_BENCH:-$ROOT/build/benchmarks/brasswick_case_bench}"
FILTER=${BRASSWICK_PLACEMENT_FILTER:-'BM_Case/rate:44100/block:512/case:0$|BM_JuceOversampler/rate:44100/block:512$'}
for b in "${BENCHES[@]}"; do
  [ -x "$b" ] || { echo "no brasswick_case_bench at $b (build it, or set BRASSWICK_CASE_BENCH)" >&2; exit 1; }
done
case $KIND in
  stack | heap | holes | host) PLACES=$(seq "$FROM" "$STEP" "$TO") ;;
  aslr) PLACES=$(seq 1 "$TO") ;;
  *) echo "KIND is stack, heap, holes, host or aslr" >&2; exit 1 ;;
esac
OUT=$(mktemp)
trap 'rm -f "$OUT"' EXIT

echo "load before: $(uptime)"
echo "cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'); pinned to core(s) $CORE; at most $LANES lanes; $KIND"
for place in $PLACES; do
  for i in "${!BENCHES[@]}"; do
    run=(taskset -c "$CORE" "${BENCHES[$i]}" --lanes="$LANES")
    case $KIND in
      stack) run=(env "BRASSWICK_PAD=$(head -c "$place" /dev/zero | tr '\0' x)" setarch "$(uname -m)" -R "${run[@]}") ;;
      heap) run+=(--heap="$place") ;;
      holes) run+=(--heap-holes="$place") ;;
      host) run+=(--host-offset="$place") ;;
    esac
    log=$("${run[@]}" --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true \
      --benchmark_min_time=0.1 --benchmark_filter="$FILTER" 2>&1)
    stack=$(sed -n 's/^placement: stack at \([0-9]*\), heap at \([0-9]*\).*/\1 \2/p' <<<"$log")
    grep '^case:' <<<"$log" | awk -v b="$i" -v p="$place" -v s="$stack" '$5 > 0 { print b, p, s, $2, $3, $4, $5 }' >>"$OUT"
  done
done
echo "load after: $(uptime)"

python3 - "$OUT" "${BENCHES[@]}" <<'PY'
import sys, collections
rows = [l.split() for l in open(sys.argv[1])]
benches = sys.argv[2:]
ns = collections.defaultdict(dict)  # (bench, rate, block, what) -> {place: ns}
where = {}
for b, place, stack, heap, rate, block, what, value in rows:
    ns[(int(b), int(rate), int(block), what)][int(place)] = float(value)
    where[(int(b), int(place))] = (stack, heap)
for bi, bench in enumerate(benches):
    cells = sorted({(k[1], k[2]) for k in ns if k[0] == bi})
    for rate, block in cells:
        os_ = ns[(bi, rate, block, "os")]
        for what in [w for w in ("typical", "full", "hot") if (bi, rate, block, w) in ns]:
            v = ns[(bi, rate, block, what)]
            places = sorted(v)
            print(f"\n{bench}: {what}, {rate} Hz, blocks of {block}")
            print(f"{'place':>6} {'stack':>6} {'heap':>5} {'ns':>8} {'JUCE os':>8} {'ratio':>7}")
            for p in places:
                s, h = where[(bi, p)]
                print(f"{p:>6} {s:>6} {h:>5} {v[p]:8.1f} {os_[p]:8.1f} {v[p] / os_[p]:7.3f}")
            r = [v[p] / os_[p] for p in places]
            med = lambda x: sorted(x)[len(x) // 2]
            print(f"median of {len(places)} processes: {med(list(v.values())):.1f} ns, ratio {med(r):.3f}")
            print(f"spread over {len(places)} processes: ns {min(v.values()):.1f} - {max(v.values()):.1f} "
                  f"({100 * (max(v.values()) / min(v.values()) - 1):.1f} %), ratio {min(r):.3f} - {max(r):.3f} "
                  f"({100 * (max(r) / min(r) - 1):.1f} %), JUCE os {min(os_.values()):.1f} - {max(os_.values()):.1f} "
                  f"({100 * (max(os_.values()) / min(os_.values()) - 1):.1f} %)")
PY
