#!/usr/bin/env bash
# Long fuzz runs: every libFuzzer target of the sanitized tree for MINUTES each, all at once (one core
# each), each from its seeds in tests/fuzz/corpus/<name> and what earlier long runs kept in
# tests/fuzz/found/<name> (and tests/fuzz/xml.dict for the XML readers). The first crash, leak,
# timeout or out-of-memory stops every run; its input is saved as OUT/<name>/crash-* (or leak-,
# timeout-, oom-) and the command that replays it is printed. Otherwise what a run found that reaches
# code neither folder reaches is added to tests/fuzz/found/<name> (review and commit it, or set
# BRASSWICK_FUZZ_KEEP=0 to leave it alone). CTest's short runs read the seeds alone, so what is kept
# here does not lengthen them.
# Usage: scripts/fuzz-long.sh MINUTES [TARGET...]   (targets: state xml vst3state picture wav; all by default)
# Tree: $BRASSWICK_ASAN_BUILD_DIR (default build-asan), configured by scripts/sanitize.sh address.
# Output: $BRASSWICK_FUZZ_OUT (default <tree>/fuzz-long): per target its log and new inputs.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
MINUTES=${1:?usage: fuzz-long.sh MINUTES [TARGET...]}
shift
[[ "$MINUTES" =~ ^[0-9]+$ ]] && [ "$MINUTES" -gt 0 ] || { echo "fuzz-long.sh: MINUTES must be a whole number above 0" >&2; exit 2; }
DIR=${BRASSWICK_ASAN_BUILD_DIR:-${BRASSWICK_BUILD_DIR:-$ROOT/build}-asan}
OUT=${BRASSWICK_FUZZ_OUT:-$DIR/fuzz-long}
KEEP=${BRASSWICK_FUZZ_KEEP:-1}
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  for corpus in "$ROOT"/tests/fuzz/corpus/*/; do TARGETS+=("$(basename "$corpus")"); done
fi
[ -f "$DIR/build.ninja" ] || { echo "fuzz-long.sh: no sanitized tree in $DIR (run scripts/sanitize.sh address first)" >&2; exit 2; }
for name in "${TARGETS[@]}"; do
  [ -d "$ROOT/tests/fuzz/corpus/$name" ] || { echo "fuzz-long.sh: no corpus tests/fuzz/corpus/$name" >&2; exit 2; }
done

# The sanitizers as scripts/sanitize.sh sets them.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$ROOT/tests/sanitizers/lsan.supp:print_suppressions=0"
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT}
export CCACHE_DIR=${BRASSWICK_SANITIZE_CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache-sanitize}
cmake --build "$DIR" -j "${BRASSWICK_JOBS:-4}" --target "${TARGETS[@]/#/brasswick_fuzz_}"

# The limits of the CTest runs, so a long run's finding is one the short run would call a failure.
LIMITS=(-timeout=20 -rss_limit_mb=3072)
dictOf() { case "$1" in state | xml | vst3state) echo "-dict=$ROOT/tests/fuzz/xml.dict" ;; esac; }

declare -A PIDS
for name in "${TARGETS[@]}"; do
  work="$OUT/$name"
  rm -rf "$work"
  mkdir -p "$work/new" "$ROOT/tests/fuzz/found/$name"
  # shellcheck disable=SC2046 # no dictionary is no argument
  "$DIR/tests/fuzz/brasswick_fuzz_$name" -max_total_time=$((MINUTES * 60)) "${LIMITS[@]}" $(dictOf "$name") \
    -print_final_stats=1 -artifact_prefix="$work/" "$work/new" "$ROOT/tests/fuzz/corpus/$name" \
    "$ROOT/tests/fuzz/found/$name" > "$work/log" 2>&1 &
  PIDS[$name]=$!
done
echo "fuzz-long.sh: ${TARGETS[*]} for $MINUTES min each, logs in $OUT/<name>/log"

# Wait for all; the first that fails stops the others.
failed=""
remaining=${#TARGETS[@]}
while [ "$remaining" -gt 0 ]; do
  for name in "${!PIDS[@]}"; do
    pid=${PIDS[$name]}
    kill -0 "$pid" 2>/dev/null && continue
    rc=0
    wait "$pid" || rc=$?
    unset "PIDS[$name]"
    remaining=$((remaining - 1))
    if [ "$rc" -ne 0 ] && [ -z "$failed" ]; then
      failed=$name
      for other in "${!PIDS[@]}"; do kill -INT "${PIDS[$other]}" 2>/dev/null || true; done
    fi
  done
  sleep 2
done

summary() { # NAME -> one line of figures from its log
  local log="$OUT/$1/log" execs cov
  execs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | tail -n1 | grep -oE '[0-9]+$' || true)
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9a-zA-Z]+' "$log" | tail -n1 || true)
  printf '%-8s executions %-10s %s\n' "$1" "${execs:-?}" "${cov:-no coverage line}"
}

for name in "${TARGETS[@]}"; do summary "$name"; done
if [ -n "$failed" ]; then
  artifact=$(ls -t "$OUT/$failed"/{crash,leak,timeout,oom,slow-unit}-* 2>/dev/null | head -n1 || true)
  echo "fuzz-long.sh: $failed stopped on a finding (the others were stopped with it):"
  grep -m1 -E '^(==[0-9]+==ERROR|SUMMARY|.*fuzz: )' "$OUT/$failed/log" || tail -n 5 "$OUT/$failed/log"
  echo "input: ${artifact:-none saved, see $OUT/$failed/log}"
  [ -n "$artifact" ] && echo "replay: $DIR/tests/fuzz/brasswick_fuzz_$failed ${LIMITS[*]} $artifact"
  exit 1
fi

if [ "$KEEP" = 1 ]; then
  for name in "${TARGETS[@]}"; do
    found="$ROOT/tests/fuzz/found/$name"
    # Merged into a copy of both folders, so that only inputs reaching code neither reaches are kept
    # (-use_counters=0: a new hit count of code already reached is not worth a file). Files are named
    # by their content's hash.
    merged="$OUT/$name/merged"
    rm -rf "$merged" && mkdir -p "$merged"
    cp "$ROOT/tests/fuzz/corpus/$name"/* "$found"/* "$merged"/ 2>/dev/null || true
    ls "$merged" > "$OUT/$name/before"
    "$DIR/tests/fuzz/brasswick_fuzz_$name" -merge=1 -use_counters=0 "${LIMITS[@]}" "$merged" "$OUT/$name/new" \
      > "$OUT/$name/merge.log" 2>&1
    kept=0
    for file in "$merged"/*; do
      grep -qxF "$(basename "$file")" "$OUT/$name/before" && continue
      cp "$file" "$found"/
      kept=$((kept + 1))
    done
    echo "fuzz-long.sh: $name kept $kept new inputs in tests/fuzz/found/$name"
  done
fi
echo "fuzz-long.sh: no findings"
