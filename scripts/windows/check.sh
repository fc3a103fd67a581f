#!/usr/bin/env bash
# The Windows deliverable end to end, from a fresh clone: installs, cross-builds and packages
# (build.sh), then checks the module as a Windows host would see it and runs the Windows console host
# and Steinberg's validator (built for Windows by scripts/vst3-validator.sh) under wine against the
# bundle unpacked from the zip and the copy the installer puts in place. When a Linux build of the host is at hand
# ($BRASSWICK_LINUX_BUILD_DIR, else $BRASSWICK_BUILD_DIR, else build/; built there if missing), the same input is rendered by
# both and compared. Ends with "N passed, N failed"; exits non-zero on any failure.
set -uo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
HERE="$ROOT/scripts/windows"
BUILD=${BRASSWICK_WIN_BUILD_DIR:-$ROOT/build-win}
LINUX_BUILD=${BRASSWICK_LINUX_BUILD_DIR:-${BRASSWICK_BUILD_DIR:-$ROOT/build}}
JOBS=${BRASSWICK_JOBS:-$(nproc)}
OBJDUMP=x86_64-w64-mingw32-objdump
WINDRES=x86_64-w64-mingw32-windres
# Differences allowed between the Linux and Windows renders (full scale 1.0): see scripts/windows/README.md.
TOLERANCE=${BRASSWICK_RENDER_TOLERANCE:-9.5e-7}

passed=0 failed=0
pass() { echo "PASS $*"; passed=$((passed + 1)); }
fail() { echo "FAIL $*"; failed=$((failed + 1)); }
finish() { echo "$passed passed, $failed failed"; [ "$failed" -eq 0 ]; exit $?; }

start=$(date +%s)
VERSION=$(sed -nE 's/^project\(Brasswick VERSION ([0-9.]+).*/\1/p' "$ROOT/CMakeLists.txt")
# build.sh's progress goes to stderr; the zip's name is known.
if ! bash "$HERE/build.sh" >&2 || ! ZIP="$(cd "$BUILD" && pwd)/Brasswick-$VERSION-windows-x64.zip" || [ ! -f "$ZIP" ]; then
  fail "windows build"
  finish
fi
pass "windows build and package ($(( $(date +%s) - start )) s)"
BUILD=$(cd "$BUILD" && pwd)
HOST_EXE="$BUILD/tools/brasswick-host_artefacts/Release/brasswick-host.exe"
WINE_PREFIX="$BUILD/wineprefix"
# Windows programs run from a throwaway copy of the zip's contents, as a user would install them.
UNPACK="$BUILD/zip-check"
rm -rf "$UNPACK" && mkdir -p "$UNPACK"
(cd "$UNPACK" && cmake -E tar xf "$ZIP")
PKG=$(find "$UNPACK" -mindepth 1 -maxdepth 1 -type d | head -n 1)
BUNDLE="$PKG/Brasswick.vst3"
DLL="$BUNDLE/Contents/x86_64-win/Brasswick.vst3"

# ---- the package ----------------------------------------------------------------------------------
if [ -f "$DLL" ] && [ -f "$BUNDLE/Contents/Resources/moduleinfo.json" ] \
   && grep -qF 'C:\Program Files\Common Files\VST3' "$PKG/INSTALL.txt" 2>/dev/null; then
  pass "zip holds Brasswick.vst3/Contents/x86_64-win/Brasswick.vst3, moduleinfo.json and INSTALL.txt"
else
  fail "zip layout: $(cd "$UNPACK" && find . -type f | sort | tr '\n' ' ')"
fi

# ---- the module as a host sees it ---------------------------------------------------------------
# (Output is captured first: with pipefail, grep -q ending a pipe early would count as a failure.)
DUMP=$("$OBJDUMP" -p "$DLL" 2>&1)
if grep -q 'file format pei-x86-64$' <<< "$DUMP" \
   && echo "$DUMP" | sed -n '/^Characteristics/,/^$/p' | grep -qx $'\tDLL'; then
  pass "module is a 64-bit Windows DLL"
else
  fail "module is not a pei-x86-64 DLL"
fi

exports=$(echo "$DUMP" | awk '/\[Ordinal\/Name Pointer\] Table/{t=1;next} t&&/^\t\[ *[0-9]+\]/{print $NF;next} t&&!NF{t=0}' | sort | tr '\n' ' ')
if [ "$exports" = "ExitDll GetPluginFactory InitDll " ]; then
  pass "exports exactly GetPluginFactory, InitDll, ExitDll"
else
  fail "exports: $exports"
fi

# Windows' own DLLs; anything else (a MinGW runtime DLL above all) would be missing on a user's machine.
SYSTEM_DLLS="advapi32 comctl32 comdlg32 crypt32 d2d1 d3d11 dbghelp dcomp dwmapi dwrite dxgi gdi32 imm32
  iphlpapi kernel32 msvcrt ole32 oleaut32 opengl32 rpcrt4 setupapi shell32 shlwapi user32 usp10 uxtheme
  version winhttp wininet winmm ws2_32"
check_imports() { # LABEL FILE
  local bad=() dll base
  while read -r dll; do
    base=$(echo "${dll%.dll}" | tr 'A-Z' 'a-z')
    case " $(echo $SYSTEM_DLLS) " in *" $base "*) continue ;; esac
    case "$base" in api-ms-win-*) continue ;; esac
    bad+=("$dll")
  done < <("$OBJDUMP" -p "$2" | sed -n 's/^\tDLL Name: //p')
  local all
  all=$("$OBJDUMP" -p "$2" | sed -n 's/^\tDLL Name: //p' | tr '\n' ' ')
  if [ ${#bad[@]} -eq 0 ] && [ -n "$all" ]; then
    pass "$1 imports only system DLLs ($all)"
  else
    fail "$1 imports non-system DLLs: ${bad[*]:-none listed}"
  fi
}
check_imports "module" "$DLL"
check_imports "brasswick-host.exe" "$HOST_EXE"

# The version resource, decompiled by windres from the module's .rsrc section (spacing normalised).
rc=$("$WINDRES" -J coff -O rc -i "$DLL" 2>&1 | tr -d '\r' | sed -E 's/,[[:space:]]+/,/g; s/^[[:space:]]+//')
for entry in "FILEVERSION ${VERSION//./,},0" \
             'VALUE "CompanyName","Tobrelle"' 'VALUE "FileDescription","Brasswick"' \
             'VALUE "ProductName","Brasswick"' "VALUE \"FileVersion\",\"$VERSION\"" \
             "VALUE \"ProductVersion\",\"$VERSION\""; do
  if grep -qxF "$entry" <<< "$rc"; then pass "version resource: $entry"; else fail "version resource lacks $entry"; fi
done

# moduleinfo.json, made by JUCE's manifest helper running under wine during the build.
if python3 - "$BUNDLE/Contents/Resources/moduleinfo.json" "$VERSION" <<'PY'
import json, re, sys
# The VST3 SDK writes JSON5-style trailing commas.
text = re.sub(r",(\s*[}\]])", r"\1", open(sys.argv[1], encoding="utf-8-sig").read())
info = json.loads(text)
classes = info.get("Classes", [])
ok = (info.get("Name") == "Brasswick" and info.get("Version") == sys.argv[2]
      and info.get("Factory Info", {}).get("Vendor") == "Tobrelle"
      and any(c.get("Category") == "Audio Module Class" and c.get("Name") == "Brasswick" for c in classes))
sys.exit(0 if ok else 1)
PY
then pass "moduleinfo.json names Brasswick $VERSION by Tobrelle with its audio module class"
else fail "moduleinfo.json: $(head -c 400 "$BUNDLE/Contents/Resources/moduleinfo.json" 2>&1)"; fi

# ---- the Windows host under wine ------------------------------------------------------------------
winpath() { WINEPREFIX="$WINE_PREFIX" winepath -w "$1" 2>/dev/null; }
run_win() { xvfb-run -a "$HERE/wine-run.sh" "$WINE_PREFIX" "$HOST_EXE" "$@"; }
WIN_BUNDLE=$(winpath "$BUNDLE")
out=$(run_win check "$WIN_BUNDLE" 2>&1 | tr -d '\r'); status=$?
echo "$out" | sed 's/^/  wine host: /'
summary=$(echo "$out" | grep -E '^[0-9]+ passed, [0-9]+ failed' | tail -n 1)
if [ $status -eq 0 ] && [ -n "$summary" ] && grep -qE '^[1-9][0-9]* passed, 0 failed' <<< "$summary"; then
  pass "brasswick-host.exe check under wine: $summary"
else
  fail "brasswick-host.exe check under wine (exit $status): ${summary:-no summary}"
fi

# ---- Steinberg's validator under wine ------------------------------------------------------------
# validator.exe -e, built from the VST3 SDK archive in the shared third-party folder.
VALIDATOR_EXE=""
val_start=$(date +%s)
if VALIDATOR_EXE=$(BRASSWICK_MINGW_SYSROOT="$BUILD/deps/sysroot" BRASSWICK_MINGW_PREFIX="$BUILD/deps/prefix" \
                   bash "$ROOT/scripts/vst3-validator.sh" windows "$BUILD/_deps" | tail -n 1) && [ -f "$VALIDATOR_EXE" ]; then
  pass "validator.exe built ($(( $(date +%s) - val_start )) s)"
else
  VALIDATOR_EXE=""
  fail "validator.exe build"
fi
validate() { # LABEL WINDOWS_PATH_OF_THE_BUNDLE
  [ -n "$VALIDATOR_EXE" ] || { fail "$1: no validator.exe"; return; }
  local out status start=$(date +%s)
  out=$(bash "$ROOT/scripts/run-validator.sh" xvfb-run -a "$HERE/wine-run.sh" "$WINE_PREFIX" -- "$VALIDATOR_EXE" "$2" 2>&1)
  status=$?
  if [ $status -eq 0 ]; then
    pass "$1: validator.exe -e under wine: ${out#validator: } ($(( $(date +%s) - start )) s)"
  else
    echo "$out" | sed 's/^/  /'
    fail "$1: validator.exe -e under wine"
  fi
}
validate "zip's bundle" "$WIN_BUNDLE"

# ---- the installer: silent install, check, silent uninstall ---------------------------------------
# Runs in the check's wine prefix, which then holds no other Brasswick: what is in the Program Files
# folders before the install must be exactly what is there after the uninstall.
inst_start=$(date +%s)
SETUP="$BUILD/Brasswick-$VERSION-windows-x64-setup.exe"
UNINSTALL_KEY='Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tobrelle Brasswick'
run_wine() { "$HERE/wine-run.sh" "$WINE_PREFIX" "$@" >/dev/null 2>&1; }
program_files() { (cd "$WINE_PREFIX/drive_c" && find "Program Files" "Program Files (x86)" 2>/dev/null | sort); }
# The uninstall key as wine stores it (system.reg is written out when wineserver exits).
uninstall_entry() { KEY="[$UNINSTALL_KEY]" awk 'index($0, ENVIRON["KEY"]) == 1 {on = 1; next} /^\[/ {on = 0} on' "$WINE_PREFIX/system.reg"; }
if [ ! -f "$SETUP" ]; then
  fail "installer $(basename "$SETUP") was not built"
else
  before=$(program_files)
  run_wine "$SETUP" /S; status=$?
  INSTALLED="$WINE_PREFIX/drive_c/Program Files/Common Files/VST3/Brasswick.vst3"
  if [ $status -eq 0 ] && diff -r "$BUNDLE" "$INSTALLED" >/dev/null 2>&1; then
    pass "installer /S puts Brasswick.vst3 in C:\\Program Files\\Common Files\\VST3, identical to the zip's"
  else
    fail "silent install (exit $status): $(ls "$WINE_PREFIX/drive_c/Program Files/Common Files/VST3" 2>&1 | tr '\n' ' ')"
  fi
  entry=$(uninstall_entry)
  size_kb=$(du -sk "$BUNDLE" | cut -f1)
  missing=()
  for value in '"Publisher"="Tobrelle"' "\"DisplayVersion\"=\"$VERSION\"" "\"EstimatedSize\"=dword:$(printf '%08x' "$size_kb")" \
               '"UninstallString"="\"C:\\Program Files\\Tobrelle\\Brasswick\\Uninstall.exe\""' \
               '"QuietUninstallString"="\"C:\\Program Files\\Tobrelle\\Brasswick\\Uninstall.exe\" /S"'; do
    grep -qxF "$value" <<< "$entry" || missing+=("$value")
  done
  if [ -n "$entry" ] && [ ${#missing[@]} -eq 0 ] && grep -q '^"DisplayName"="Brasswick' <<< "$entry"; then
    pass "uninstaller registered in Add/Remove Programs: Tobrelle, $VERSION, ${size_kb} KB"
  else
    fail "uninstall entry lacks: ${missing[*]:-the key}"
  fi
  out=$(run_win check 'C:\Program Files\Common Files\VST3\Brasswick.vst3' 2>&1 | tr -d '\r'); status=$?
  summary=$(echo "$out" | grep -E '^[0-9]+ passed, [0-9]+ failed' | tail -n 1)
  if [ $status -eq 0 ] && grep -qE '^[1-9][0-9]* passed, 0 failed' <<< "$summary"; then
    pass "brasswick-host.exe check on the installed copy: $summary"
  else
    echo "$out" | grep '^FAIL' | sed 's/^/  wine host: /'
    fail "brasswick-host.exe check on the installed copy (exit $status): ${summary:-no summary}"
  fi
  validate "installed copy" 'C:\Program Files\Common Files\VST3\Brasswick.vst3'
  run_wine 'C:\Program Files\Tobrelle\Brasswick\Uninstall.exe' /S; status=$?
  after=$(program_files)
  if [ $status -eq 0 ] && [ "$before" = "$after" ] && [ -z "$(uninstall_entry)" ] \
     && ! grep -qF 'Tobrelle Brasswick]' "$WINE_PREFIX/system.reg"; then
    pass "uninstaller /S leaves nothing behind: files and uninstall key gone"
  else
    fail "after the silent uninstall (exit $status): $(diff <(echo "$before") <(echo "$after") | grep '^[<>]' | tr '\n' ' ')$(uninstall_entry | head -n 3 | tr '\n' ' ')"
  fi
  echo "  (installer checks: $(( $(date +%s) - inst_start )) s)"
fi

# ---- same audio as the Linux build ----------------------------------------------------------------
LINUX_HOST="$LINUX_BUILD/tools/brasswick-host_artefacts/Release/brasswick-host"
LINUX_BUNDLE="$LINUX_BUILD/source/plugin/Brasswick_artefacts/Release/VST3/Brasswick.vst3"
has_render() { [ -x "$LINUX_HOST" ] && { "$LINUX_HOST" 2>&1 || true; } | grep -q '^  render'; }
if ! has_render; then
  echo "== Linux host for the render comparison (in $LINUX_BUILD)"
  source_dir_ok=1
  bash "$ROOT/scripts/install-deps.sh" >/dev/null
  bash "$ROOT/scripts/get-juce.sh" "$(mkdir -p "$LINUX_BUILD" && cd "$LINUX_BUILD" && pwd)/_deps" >/dev/null || source_dir_ok=0
  if [ $source_dir_ok = 1 ] && { [ -f "$LINUX_BUILD/build.ninja" ] || cmake -S "$ROOT" -B "$LINUX_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null; } \
     && cmake --build "$LINUX_BUILD" --target Brasswick_VST3 brasswick-host -j "$JOBS" >"$BUILD/linux-build.log" 2>&1; then :; else
    tail -n 40 "$BUILD/linux-build.log" 2>/dev/null
  fi
fi
if ! has_render; then
  fail "no Linux brasswick-host with render to compare with"
  finish
fi

RENDERS="$BUILD/render-check"
rm -rf "$RENDERS" && mkdir -p "$RENDERS"
python3 "$HERE/make-test-wav.py" "$RENDERS/in48k.wav" 48000
python3 "$HERE/make-test-wav.py" "$RENDERS/in44k.wav" 44100
# name | input | options
CASES="drive0|in48k|--drive 0
drive35|in48k|--drive 35
drive100|in48k|--drive 100
gains|in48k|--drive 60 --input 12 --output -6
bypass|in48k|--drive 80 --bypass
44k1-block64|in44k|--drive 70 --block 64
block1000|in48k|--drive 90 --input -8 --block 1000"
while IFS='|' read -r name input options; do
  lin="$RENDERS/$name-linux.wav" win="$RENDERS/$name-windows.wav"
  # shellcheck disable=SC2086
  "$LINUX_HOST" render --plugin "$LINUX_BUNDLE" --in "$RENDERS/$input.wav" --out "$lin" $options >/dev/null 2>&1
  # shellcheck disable=SC2086
  run_win render --plugin "$WIN_BUNDLE" --in "$(winpath "$RENDERS/$input.wav")" --out "$(winpath "$win")" $options >/dev/null 2>&1
  if [ -f "$lin" ] && [ -f "$win" ] && result=$(python3 "$HERE/compare-wav.py" "$lin" "$win" "$TOLERANCE"); then
    pass "render $name ($options): Windows equals Linux: $result"
  else
    fail "render $name ($options): ${result:-render missing}"
  fi
done <<< "$CASES"

# Equal renders prove nothing if the plug-in did nothing: full drive must change the sound.
if result=$(python3 "$HERE/compare-wav.py" "$RENDERS/drive0-windows.wav" "$RENDERS/drive100-windows.wav" 1e-2); then
  fail "Windows renders at drive 0 and 100 are the same: $result"
else
  pass "Windows renders at drive 0 and 100 differ: $result"
fi

# ==== editor under wine (begin) ====================================================================
# brasswick-host.exe opens the plug-in's editor in a real window under wine while audio runs: drive
# set through the hosted parameter, a screenshot after 45 ticks, the two resize requests, three
# reopenings, each close without hanging. The screenshot must show the page and match the Linux
# host's screenshot of the same setting (same layout; small font-rasteriser differences allowed).
has_pagecheck() { [ -x "$LINUX_HOST" ] && { "$LINUX_HOST" 2>&1 || true; } | grep -q '^  pagecheck'; }
if ! has_pagecheck; then
  cmake --build "$LINUX_BUILD" --target Brasswick_VST3 brasswick-host -j "$JOBS" >>"$BUILD/linux-build.log" 2>&1 || true
fi
SHOTS="$BUILD/editor-check"
rm -rf "$SHOTS" && mkdir -p "$SHOTS"
# A prefix of its own, first made under the virtual display: in a prefix that wine set up without a
# display (the build's, made by the manifest helper) windows later fail with "no driver could be loaded".
EDITOR_PREFIX="$BUILD/wineprefix-editor"
EDITOR_ARGS=(--drive 40 --ticks 45 --reopen 3)
out=$(timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" "$HERE/wine-run.sh" "$EDITOR_PREFIX" "$HOST_EXE" editor \
        --plugin "$WIN_BUNDLE" "${EDITOR_ARGS[@]}" --screenshot "$(winpath "$SHOTS/editor-windows.png")" 2>&1 | tr -d '\r')
status=$?
echo "$out" | sed 's/^/  wine editor: /'
if [ $status -eq 0 ] && grep -q '^audio blocks processed while the editor opened and closed: [1-9]' <<< "$out"; then
  pass "brasswick-host.exe editor under wine: opened, captured, reopened 3 times and closed without hanging"
else
  fail "brasswick-host.exe editor under wine (exit $status$([ $status -eq 124 ] && echo ', timed out'))"
fi
if grep -q '^resize 1000x620 -> 860x620$' <<< "$out" && grep -q '^resize 300x200 -> 516x372$' <<< "$out"; then
  pass "the editor under wine accepts 860x620 for 1000x620 and 516x372 for 300x200"
else
  fail "editor sizes under wine: $(echo "$out" | grep '^resize' | tr '\n' ' ')"
fi
result=""
if has_pagecheck && xvfb-run -a -s "-screen 0 1280x1024x24" "$LINUX_HOST" editor --plugin "$LINUX_BUNDLE" "${EDITOR_ARGS[@]}" \
     --reopen 0 --screenshot "$SHOTS/editor-linux.png" >"$SHOTS/linux.log" 2>&1 \
   && result=$("$LINUX_HOST" pagecheck "$SHOTS/editor-windows.png" "$SHOTS/editor-linux.png" 2>&1); then
  pass "the wine screenshot shows the page and matches Linux: $(echo "$result" | grep 'difference')"
else
  echo "${result:-}" | sed 's/^/  pagecheck: /'
  fail "the wine screenshot ($SHOTS/editor-windows.png) against Linux ($SHOTS/editor-linux.png)"
fi
# The window must follow the host: opened at drive 0, the drive automated to 100 by the host while the
# window is open, then the capture must show the stage-5 page and the meters moving under audio. Under
# wine 8 a page whose repaints never reach the screen keeps showing its first frame and fails here.
out=$(timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" "$HERE/wine-run.sh" "$EDITOR_PREFIX" "$HOST_EXE" editor \
        --plugin "$WIN_BUNDLE" --drive 0 --automate 100 --ticks 30 --reopen 0 \
        --screenshot "$(winpath "$SHOTS/editor-windows-automated.png")" 2>&1 | tr -d '\r')
status=$?
echo "$out" | grep -E '^(before|PASS|FAIL)' | sed 's/^/  wine editor: /'
if [ $status -eq 0 ] && [ "$(echo "$out" | grep -c '^PASS ')" -eq 3 ] && ! grep -q '^FAIL' <<< "$out"; then
  pass "the editor under wine follows the host's automation of the drive from 0 to 100: stage 5 on screen, meters moving"
else
  fail "the editor under wine does not follow the host's automation (exit $status$([ $status -eq 124 ] && echo ', timed out')); capture in $SHOTS/editor-windows-automated.png"
fi
# ==== editor under wine (end) ======================================================================

# ==== stress under wine ============================================================================
# The Windows module driven hard by the Windows host: every rate and block size with dense
# automation, bypass toggles, state reloads, NaN/Inf bursts and re-prepares, the editor opened while
# audio runs. Less audio per case than on Linux (wine is slower); same checks.
out=$(timeout 600 xvfb-run -a -s "-screen 0 1280x1024x24" "$HERE/wine-run.sh" "$EDITOR_PREFIX" "$HOST_EXE" stress \
        --plugin "$WIN_BUNDLE" --seconds 0.1 --seed 12 --openings 3 2>&1 | tr -d '\r')
status=$?
echo "$out" | grep -E '^(stress|audio|largest|time|FAIL)' | sed 's/^/  wine stress: /'
summary=$(echo "$out" | grep -E '^[0-9]+ passed, [0-9]+ failed$' | tail -n 1)
if [ $status -eq 0 ] && [[ "$summary" == *" passed, 0 failed" ]]; then
  pass "brasswick-host.exe stress under wine: $summary ($(echo "$out" | grep '^time' | head -n 1))"
else
  fail "brasswick-host.exe stress under wine (exit $status$([ $status -eq 124 ] && echo ', timed out')): ${summary:-no summary}"
fi

finish
