#!/usr/bin/env bash
# Runs Steinberg's VST3 validator in extensive mode on a bundle and judges its output: passes when it
# exits 0 and its summary reads "N tests passed, 0 tests failed"; otherwise prints each failing test
# with its ERROR lines. The summary is printed either way.
# Usage: run-validator.sh [RUNNER...] -- VALIDATOR BUNDLE
#   RUNNER: what starts the program, e.g. scripts/windows/wine-run.sh PREFIX for validator.exe.
set -uo pipefail
runner=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do runner+=("$1"); shift; done
[ "${1:-}" = "--" ] && shift
VALIDATOR=${1:?usage: run-validator.sh [RUNNER...] -- VALIDATOR BUNDLE}
BUNDLE=${2:?usage: run-validator.sh [RUNNER...] -- VALIDATOR BUNDLE}

out=$("${runner[@]}" "$VALIDATOR" -e "$BUNDLE" 2>&1 | tr -d '\r')
status=${PIPESTATUS[0]}
summary=$(echo "$out" | grep -E '^(Result: )?[0-9]+ tests passed, [0-9]+ tests failed' | tail -n 1)
summary=${summary#Result: }

# A test's block runs from its "[name...]" line to "[Succeeded]" or "[XXXXXXX Failed]"; the ERROR
# lines (and setup failures) of the failed blocks are what a developer needs.
failures=$(echo "$out" | awk '
  /^\[XXXXXXX Failed\]/ { print test; if (errors != "") printf "%s", errors; test = ""; errors = ""; next }
  /^Failed to setup test!/ { print test " (setup failed)"; if (errors != "") printf "%s", errors; test = ""; errors = ""; next }
  /^\[Succeeded\]/ { test = ""; errors = ""; next }
  /^\[[^]X]/ { test = $0; errors = ""; next }
  /ERROR/ { errors = errors "    " $0 "\n" }')

if [ "$status" -eq 0 ] && [[ "$summary" =~ ^[1-9][0-9]*\ tests\ passed,\ 0\ tests\ failed$ ]] && [ -z "$failures" ]; then
  echo "validator: $summary"
  exit 0
fi
echo "validator (exit $status): ${summary:-no summary}"
if [ -n "$failures" ]; then
  echo "failing tests:"
  echo "$failures" | sed '/^$/d; s/^\[/  [/'
else
  echo "$out" | grep -E 'ERROR|rror' | head -n 40
  echo "$out" | tail -n 15 | sed 's/^/  | /'
fi
exit 1
