#!/usr/bin/env bash
# Runs brasswick_case_bench in several fresh processes, each pinned to one core, one after the
# other with its repetitions interleaved, and summarises: per rate, block size and case the median
# ratio to JUCE's oversampler in each process, the lowest and highest across processes and their
# spread; then how the hot case and small blocks compare, worst over the processes. The machine's
# load is printed before and after, since a busy machine moves every figure.
# Usage: benchmarks/case-processes.sh [PROCESSES] [CORE] [REPETITIONS] [LANES]   (5, 2, 3, widest)
# LANES 8 or 4 measures the plug-in as on a processor without AVX-512 or without AVX.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PROCESSES=${1:-5}
CORE=${2:-2}
REPETITIONS=${3:-3}
LANES=${4:-16}
BENCH=${BRASSWICK_CASE_BENCH:-$ROOT/build/benchmarks/brasswick_case_bench}
[ -x "$BENCH" ] || { echo "no brasswick_case_bench at $BENCH (build it, or set BRASSWICK_CASE_BENCH)" >&2; exit 1; }
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

echo "load before: $(uptime)"
echo "cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), $(nproc) cores; pinned to core $CORE; at most $LANES lanes"
for p in $(seq 1 "$PROCESSES"); do
  taskset -c "$CORE" "$BENCH" --lanes="$LANES" --benchmark_repetitions="$REPETITIONS" --benchmark_enable_random_interleaving=true \
    --benchmark_min_time=0.1 --benchmark_filter='BM_Case|BM_JuceOversampler' >"$OUT/$p.log" 2>&1
  grep '^case:' "$OUT/$p.log" >"$OUT/$p.cases"
  echo "process $p done ($(cut -d, -f1 <<<"$(uptime | sed 's/.*load average: //')") load)"
done
echo "load after: $(uptime)"

python3 - "$OUT" "$PROCESSES" <<'EOF'
import sys, collections
out, n = sys.argv[1], int(sys.argv[2])
ns = collections.defaultdict(dict)  # (rate, block, what) -> {process: ns}
for p in range(1, n + 1):
    for line in open(f"{out}/{p}.cases"):
        _, rate, block, what, value = line.split()
        ns[(int(rate), int(block), what)][p] = float(value)
rates = sorted({k[0] for k in ns}); blocks = sorted({k[1] for k in ns}); cases = ["typical", "full", "hot"]
ratio = lambda r, b, c, p: ns[(r, b, c)][p] / ns[(r, b, "os")][p]
print(f"\nprocessBlock / JUCE's oversampler alone, {n} fresh processes (lowest - highest, spread)")
print(f"{'rate':>6} {'block':>5} {'JUCE os ns':>12} " + " ".join(f"{c:>22}" for c in cases))
for r in rates:
    for b in blocks:
        os_ns = [ns[(r, b, 'os')][p] for p in range(1, n + 1)]
        cells = []
        for c in cases:
            v = [ratio(r, b, c, p) for p in range(1, n + 1)]
            cells.append(f"{min(v):.3f}-{max(v):.3f} ({100 * (max(v) / min(v) - 1):4.1f}%)")
        print(f"{r:>6} {b:>5} {min(os_ns):>5.0f}-{max(os_ns):<5.0f}  " + " ".join(f"{x:>22}" for x in cells))
med = lambda v: sorted(v)[len(v) // 2]
print(f"\nns per stereo frame, median of the {n} processes (worst process in brackets)")
print(f"{'rate':>6} {'block':>5} {'JUCE os':>8} " + " ".join(f"{c:>16}" for c in cases))
for r in rates:
    for b in blocks:
        cells = [f"{med(list(ns[(r, b, c)].values())):7.1f} ({max(ns[(r, b, c)].values()):6.1f})" for c in cases]
        print(f"{r:>6} {b:>5} {med(list(ns[(r, b, 'os')].values())):8.1f} " + " ".join(f"{x:>16}" for x in cells))
print("\nper stereo frame, worst process: hot / typical, and each block size / blocks of 512")
print(f"{'rate':>6} {'block':>5} {'hot/typical':>12} {'typical':>8} {'full':>8} {'hot':>8}")
for r in rates:
    for b in blocks:
        hot = max(ns[(r, b, 'hot')][p] / ns[(r, b, 'typical')][p] for p in range(1, n + 1))
        small = [max(ns[(r, b, c)][p] / ns[(r, 512, c)][p] for p in range(1, n + 1)) for c in cases]
        print(f"{r:>6} {b:>5} {hot:>12.3f} " + " ".join(f"{x:>8.3f}" for x in small))
print("\nns per stereo frame, each process (typical, 512 frames): " + ", ".join(
    " / ".join(f"{ns[(r, 512, 'typical')][p]:.0f}" for r in rates) for p in range(1, n + 1)) + f"  ({' / '.join(str(r) for r in rates)} Hz)")
EOF
