#!/usr/bin/env bash
# Installs (or removes) the Brasswick VST3 and LV2 plug-ins from this folder.
#   ./install.sh               for the current user: ~/.vst3 and ~/.lv2
#   sudo ./install.sh --system for all users: /usr/local/lib/vst3 and /usr/local/lib/lv2
#   add --uninstall to remove what the same command installed
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
system=0 uninstall=0
for arg in "$@"; do
  case "$arg" in
    --system) system=1 ;;
    --uninstall) uninstall=1 ;;
    -h|--help) sed -n '2,5s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "install.sh: unknown option $arg (try --help)" >&2; exit 2 ;;
  esac
done
if [ $system = 1 ]; then
  VST3_DIR=/usr/local/lib/vst3 LV2_DIR=/usr/local/lib/lv2
else
  VST3_DIR=${HOME:?}/.vst3 LV2_DIR=$HOME/.lv2
fi

for pair in "Brasswick.vst3:$VST3_DIR" "Brasswick.lv2:$LV2_DIR"; do
  bundle=${pair%%:*} dir=${pair#*:}
  if [ $uninstall = 1 ]; then
    if [ -d "$dir/$bundle" ]; then
      rm -rf "${dir:?}/$bundle"
      echo "removed $dir/$bundle"
    fi
    continue
  fi
  mkdir -p "$dir"
  # Copy beside the old version first, so a failed copy never leaves a half bundle behind.
  rm -rf "$dir/.$bundle.new"
  cp -R "$HERE/$bundle" "$dir/.$bundle.new"
  rm -rf "${dir:?}/$bundle"
  mv "$dir/.$bundle.new" "$dir/$bundle"
  echo "installed $dir/$bundle"
done
