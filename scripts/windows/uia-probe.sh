#!/usr/bin/env bash
# What Windows UI Automation reaches of the editor under wine: the console host opens the Windows
# module's editor and holds it open while brasswick-uia (tools/uia) looks for the window's elements
# by name, reads Drive and sets it to 60 % as a screen reader would; the host prints its Drive as it
# changes. Prints both programs' output and one summary line; exits 0 only when the whole road
# worked (element found, read, set, and the host's parameter followed). Under wine 8.0 it does not
# (see scripts/windows/README.md), so the Windows check does not run it; the CTest tests
# (PageOnScreen.*) are the check of the accessible tree.
# Needs the Windows tree: bash scripts/windows/build.sh && cmake --build build-win --target brasswick-uia
set -uo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
HERE="$ROOT/scripts/windows"
BUILD=$(cd "${BRASSWICK_WIN_BUILD_DIR:-$ROOT/build-win}" 2>/dev/null && pwd) || { echo "no Windows tree"; exit 2; }
HOST_EXE="$BUILD/tools/brasswick-host_artefacts/Release/brasswick-host.exe"
UIA_EXE="$BUILD/tools/brasswick-uia.exe"
BUNDLE="$BUILD/source/plugin/Brasswick_artefacts/Release/VST3/Brasswick.vst3"
for f in "$HOST_EXE" "$UIA_EXE" "$BUNDLE"; do
  [ -e "$f" ] || { echo "missing $f: build the Windows tree first"; exit 2; }
done
# A prefix of its own, made under the virtual display (as the editor check's).
PREFIX="$BUILD/wineprefix-uia"
OUT="$BUILD/uia-probe"
rm -rf "$OUT" && mkdir -p "$OUT"

export PREFIX HERE HOST_EXE UIA_EXE BUNDLE OUT
timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$HERE/wine-run.sh" "$PREFIX" cmd /c exit 0 >/dev/null 2>&1
  WIN_BUNDLE=$(WINEPREFIX="$PREFIX" winepath -w "$BUNDLE" 2>/dev/null)
  timeout 90 "$HERE/wine-run.sh" "$PREFIX" "$HOST_EXE" editor --plugin "$WIN_BUNDLE" --drive 40 --ticks 30 \
    --reopen 0 --watch 30 >"$OUT/host.log" 2>&1 &
  host=$!
  timeout 80 "$HERE/wine-run.sh" "$PREFIX" "$UIA_EXE" Brasswick Drive 60 --wait 30 >"$OUT/uia.log" 2>&1
  echo $? >"$OUT/uia.status"
  wait $host
  echo $? >"$OUT/host.status"
  WINEPREFIX="$PREFIX" wineserver -k 2>/dev/null
'
uia=$(tr -d '\r' < "$OUT/uia.log" | grep '^uia:')
host=$(tr -d '\r' < "$OUT/host.log" | grep -E '^(watch|opening|closed)')
# 124: timeout's code for a program it had to end.
[ "$(cat "$OUT/host.status" 2>/dev/null)" = 124 ] && host="${host:+$host
}(the host did not finish: ended after 90 s)"
echo "$uia" | sed 's/^/  /'
echo "$host" | sed 's/^/  host: /'

if grep -q 'no IUIAutomation here' <<< "$uia"; then
  com="IUIAutomation not available ($(grep -o 'hr 0x[0-9a-f]*' <<< "$(grep 'no IUIAutomation here' <<< "$uia")"))"
else
  com="IUIAutomation created"
fi
root=$(grep -o 'its node: "[^"]*" control type [0-9]*' <<< "$uia" | tail -n 1 | sed 's/^its node: //')
found=$(grep -c '^uia: PASS element named "Drive" found' <<< "$uia")
read=$(grep -o 'value [0-9.]* in [-0-9.]*\.\.[-0-9.]*' <<< "$uia" | head -n 1)
set=$(grep -c '^uia: PASS value set' <<< "$uia")
followed=$(grep -c '^watch: Drive 60.00 %' <<< "$host")
hung=$(grep -o 'did not return within [0-9]* s' <<< "$uia" | head -n 1)
echo "UI Automation under wine: $com; plug-in window's root element: ${root:-not read};" \
     "Drive element: $([ "$found" -gt 0 ] && echo found || echo "not found${hung:+ (the search $hung)}");" \
     "read: ${read:-no}; set: $([ "$set" -gt 0 ] && echo yes || echo no);" \
     "host's Drive followed to 60 %: $([ "$followed" -gt 0 ] && echo yes || echo no)"
[ "$found" -gt 0 ] && [ -n "$read" ] && [ "$set" -gt 0 ] && [ "$followed" -gt 0 ]
