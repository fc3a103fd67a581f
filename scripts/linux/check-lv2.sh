#!/usr/bin/env bash
# Checks the LV2 build: Debian's lv2ls/lv2info list it with its ports, presets and X11 UI; dsp.ttl has
# the VST3's parameters; brasswick-host renders test audio through the LV2 (JUCE's LV2 hosting:
# parameters set as patch messages), which reports the VST3's
# latency and matches the VST3 render of the same settings, delayed by it, within one 24-bit step; the editor
# opens through the LV2 UI. (lv2file and lv2apply cannot instantiate it: lv2file offers none of the
# urid:map, options and boundedBlockLength features the plug-in requires, lv2apply refuses atom ports.)
# Ends with "N passed, N failed".
# Usage: check-lv2.sh BRASSWICK.lv2 BRASSWICK.vst3 BRASSWICK_HOST
set -uo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
LV2=$(cd "${1:?usage: check-lv2.sh BRASSWICK.lv2 BRASSWICK.vst3 BRASSWICK_HOST}" && pwd)
VST3=${2:?}
HOST=${3:?}
URI=https://tobrelle.example/plugins/brasswick
# Both renders are written as 24-bit PCM: one step of 24 bits, plus room for float noise.
TOLERANCE=${BRASSWICK_LV2_TOLERANCE:-1.25e-7}
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
# Only this bundle: no installed copy may answer for it. lilv reads LV2_PATH; JUCE's LV2 hosting
# always searches ~/.lv2 too (where the build command installs), so the host runs in an empty home.
export LV2_PATH="$(dirname "$LV2")"
mkdir -p "$SCRATCH/home"
host() { HOME="$SCRATCH/home" "$HOST" "$@"; }
for other in /usr/lib/lv2/Brasswick.lv2 /usr/local/lib/lv2/Brasswick.lv2; do
  [ -d "$other" ] && echo "  note: $other is installed; JUCE's LV2 hosting may load it instead of $LV2"
done

passed=0 failed=0
pass() { echo "PASS $*"; passed=$((passed + 1)); }
fail() { echo "FAIL $*"; failed=$((failed + 1)); }
finish() { echo "$passed passed, $failed failed"; [ "$failed" -eq 0 ]; exit $?; }

# ---- what a host reads -------------------------------------------------------------------------
if grep -qxF "$URI" <<< "$(lv2ls)"; then pass "lv2ls lists $URI"; else fail "lv2ls: $(lv2ls | tr '\n' ' ')"; fi
info=$(lv2info "$URI" 2>&1)
echo "$info" | sed 's/^/  lv2info: /' | head -n 80
expect_info() { # LABEL REGEX
  if grep -qE "$2" <<< "$info"; then pass "lv2info: $1"; else fail "lv2info lacks $1"; fi
}
expect_info "name Brasswick" '^[[:space:]]*Name:[[:space:]]+Brasswick$'
expect_info "author Tobrelle" '^[[:space:]]*Author:[[:space:]]+Tobrelle$'
# A bare or empty foaf:mbox reads as a path beside dsp.ttl (file:///...): hosts would show that.
expect_info "author e-mail mailto:packages@tobrelle.example" '^[[:space:]]*Author Email:[[:space:]]+mailto:packages@tobrelle\.example$'
expect_info "author homepage https://tobrelle.example" '^[[:space:]]*Author Homepage:[[:space:]]+https://tobrelle\.example/?$'
expect_info "an X11 UI" 'Class:[[:space:]]+http://lv2plug.in/ns/extensions/ui#X11UI'
expect_info "the latency output port" 'Symbol:[[:space:]]+latency$'
expect_info "the enabled (bypass) port" 'Symbol:[[:space:]]+enabled$'
expect_info "the program as the preset \"Default\"" '^[[:space:]]+Default$'
audio_in=$(echo "$info" | awk '/^[[:space:]]+Port [0-9]+:/{inp=0;aud=0} /lv2core#InputPort/{inp=1} /lv2core#AudioPort/{aud=1} /^[[:space:]]+Symbol:/{if(inp&&aud)n++} END{print n+0}')
audio_out=$(echo "$info" | awk '/^[[:space:]]+Port [0-9]+:/{out=0;aud=0} /lv2core#OutputPort/{out=1} /lv2core#AudioPort/{aud=1} /^[[:space:]]+Symbol:/{if(out&&aud)n++} END{print n+0}')
if [ "$audio_in" = 2 ] && [ "$audio_out" = 2 ]; then
  pass "two audio inputs and two audio outputs"
else
  fail "audio ports: $audio_in in, $audio_out out"
fi

# The three parameters, with the VST3's ranges and defaults, and the UI the manifest declares.
if python3 - "$LV2/dsp.ttl" <<'PY'
import re, sys
ttl = open(sys.argv[1], encoding="utf-8").read()
want = {"Drive": (25, 0, 100), "Input": (0, -24, 24), "Output": (0, -24, 24)}
found = {}
for block in ttl.split("\n\n"):
    if "a lv2:Parameter" not in block:
        continue
    label = re.search(r'rdfs:label "([^"]*)"', block).group(1)
    nums = [float(re.search(rf"lv2:{k} (-?[0-9.e+-]+)", block).group(1)) for k in ("default", "minimum", "maximum")]
    found[label] = tuple(nums)
ok = set(found) >= set(want) and all(found[k] == tuple(map(float, v)) for k, v in want.items())
print("  parameters:", found)
sys.exit(0 if ok else 1)
PY
then pass "dsp.ttl: Drive 0..100 (25), Input and Output -24..24 dB (0)"; else fail "dsp.ttl parameters"; fi
if grep -q 'ui:X11UI' "$LV2/manifest.ttl" && grep -q "ui:ui <$URI:UI>" "$LV2/dsp.ttl" && [ -f "$LV2/ui.ttl" ]; then
  pass "manifest.ttl and dsp.ttl declare the X11 UI ($URI:UI, ui.ttl)"
else
  fail "UI declaration in manifest.ttl/dsp.ttl"
fi

# ---- renders -----------------------------------------------------------------------------------
python3 "$HERE/../windows/make-test-wav.py" "$SCRATCH/in.wav" 48000
# name | frames to settle | render options (the same for both formats). The LV2 receives parameter
# values as patch messages during its first run, after it was prepared at the defaults, so its gain
# and drive smoothers ramp for their 50 ms first: cases with settings compare from 0.1 s on. The
# defaults compare from the first frame.
CASES="defaults|0|
gains|4800|--drive 70 --input 6 --output -3
full-drive|4800|--drive 100 --input -12 --block 64"
renders_ok=1
while IFS='|' read -r name settle options; do
  declare -A log=()
  for format in lv2 vst3; do
    bundle=$LV2; [ $format = vst3 ] && bundle=$VST3
    # shellcheck disable=SC2086
    log[$format]=$(host render --plugin "$bundle" --in "$SCRATCH/in.wav" --out "$SCRATCH/$name-$format.wav" $options 2>&1)
    [ -f "$SCRATCH/$name-$format.wav" ] || echo "${log[$format]}" | sed "s/^/  $format render: /" | tail -n 5
  done
  # The VST3 reports its latency when prepared and the host removes it; the LV2 writes it to its
  # latency port once audio has run, so its render still carries the delay.
  vst3_latency=$(echo "${log[vst3]}" | sed -nE 's/^latency ([0-9]+) samples \(.*removed.*/\1/p' | head -n 1)
  lv2_latency=$(echo "${log[lv2]}" | sed -nE 's/^latency ([0-9]+) samples reported once audio ran.*/\1/p' | head -n 1)
  if [ -z "$vst3_latency" ] || [ "$lv2_latency" != "$vst3_latency" ]; then
    fail "render $name: the LV2 reports latency ${lv2_latency:-?}, the VST3 ${vst3_latency:-?}"
    renders_ok=0
  elif result=$(python3 "$HERE/compare-aligned.py" "$SCRATCH/$name-vst3.wav" "$SCRATCH/$name-lv2.wav" "$vst3_latency" "$TOLERANCE" "$settle"); then
    pass "render $name (${options:-defaults}): LV2 reports ${lv2_latency} samples and equals VST3 delayed by them: $result"
  else
    fail "render $name (${options:-defaults}): $result"
    renders_ok=0
  fi
done <<< "$CASES"

# Equal renders prove nothing if the settings never reached the plug-in.
if [ $renders_ok = 1 ]; then
  if result=$(python3 "$HERE/../windows/compare-wav.py" "$SCRATCH/defaults-lv2.wav" "$SCRATCH/gains-lv2.wav" 1e-2); then
    fail "LV2 renders at the defaults and at drive 70 are the same: $result"
  else
    pass "LV2 renders at the defaults and at drive 70 differ: $result"
  fi
fi

# ---- the editor through the LV2 UI -------------------------------------------------------------
if [ -n "${DISPLAY:-}" ]; then
  log=$(host editor --plugin "$LV2" --ticks 15 2>&1); status=$?
  if [ $status -eq 0 ] && grep -qE '^opening 1: editor 860x620' <<< "$log"; then
    pass "the editor opens through the LV2 host at 860x620"
  else
    echo "$log" | sed 's/^/  editor: /' | tail -n 8
    fail "the editor through the LV2 host (exit $status)"
  fi
else
  echo "  (no display: the LV2 editor is not opened)"
fi

finish
