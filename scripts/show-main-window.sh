#!/bin/sh
# Opens the built dravolin on a virtual display, waits until it has drawn
# itself and keeps a picture of the screen (xwd) for a person to look at.
# Usage: scripts/show-main-window.sh [build-folder] [picture.xwd]
set -eu
build=${1:-build}
out=${2:-main-window.xwd}
prog="$build/apps/dravolin/dravolin"
command -v xwd >/dev/null || { echo "xwd is missing: install x11-apps" >&2; exit 1; }
[ -x "$prog" ] || { echo "no $prog: build the dravolin target first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/keep" "$work/temp" "$work/run"
chmod 700 "$work/keep" "$work/temp" "$work/run"
absout=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
absprog=$(cd "$(dirname "$prog")" && pwd)/$(basename "$prog")
cd "$work"
KXKEEP="$work/keep" KXTEMP="$work/temp" XDG_RUNTIME_DIR="$work/run" \
  xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
    env -u QT_QPA_PLATFORM "$1" & pid=$!
    sleep 4
    xwd -root -silent > "$2" || status=1
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  ' sh "$absprog" "$absout"
echo "screen kept in $absout"
