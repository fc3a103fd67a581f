#!/usr/bin/env bash
# Runs a Windows program under wine in a wine prefix of our own, creating the prefix on first use.
# Usage: wine-run.sh WINEPREFIX PROGRAM.exe [ARGS...]   (also the build's cross-compiling emulator)
set -euo pipefail
export WINEPREFIX=${1:?usage: wine-run.sh WINEPREFIX PROGRAM [ARGS...]}
shift
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono/Gecko installers and no desktop menu entries.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ ! -f "$WINEPREFIX/.brasswick-ready" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1 </dev/null
  # Wine has none of the fonts JUCE asks for by default; map them onto DejaVu.
  wine regedit /S "$(winepath -w "$HERE/wine-font-replacements.reg")" >/dev/null 2>&1 </dev/null
  wineserver -w
  touch "$WINEPREFIX/.brasswick-ready"
fi

status=0
wine "$@" </dev/null || status=$?
# Let wineserver go before returning, so no daemon keeps the caller's output pipes open.
wineserver -w
exit $status
