#!/bin/sh
# Opens the built dravolin on a virtual display with a simulation loaded and
# keeps a picture of the screen (xwd) for each page, for a person to look
# at (xwud -in FILE shows one).
# Usage: scripts/show-main-window.sh [build-folder] [picture-folder]
#
# The program folder holds dravolin and the solver's stand-in under the
# names of the post-processing programs, so the start finds them. The
# simulation "sim.ds1" is saved and loaded by dravolin itself in batch mode
# (-savesim, -loadsim); the window then opens with it. Pages after the
# first are reached with Ctrl+Tab when xdotool is installed; without it
# only the first page is kept.
set -eu
build=${1:-build}
out=${2:-main-window-shots}
prog="$build/apps/dravolin/dravolin"
standin="$build/gui/engine/kx_standin"
here=$(cd "$(dirname "$0")" && pwd)
command -v xwd >/dev/null || { echo "xwd is missing: install x11-apps" >&2; exit 1; }
for t in Xvfb xauth mcookie; do
  command -v "$t" >/dev/null || { echo "$t is missing: install xvfb, xauth and util-linux" >&2; exit 1; }
done
[ -x "$prog" ] || { echo "no $prog: build the dravolin target first" >&2; exit 1; }
[ -x "$standin" ] || { echo "no $standin: build the kx_standin target first" >&2; exit 1; }
mkdir -p "$out"
absout=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for d in keep temp run prog sims; do mkdir -p "$work/$d"; chmod 700 "$work/$d"; done
cp "$prog" "$work/prog/dravolin"
for p in $("$(dirname "$0")/post-programs.sh" Dynamic); do cp "$standin" "$work/prog/$p"; done
export KXKEEP="$work/keep" KXTEMP="$work/temp" XDG_RUNTIME_DIR="$work/run"
cd "$work/sims"
# The simulation, saved and loaded by the program's own writers and readers.
QT_QPA_PLATFORM=offscreen "$work/prog/dravolin" -savesim sim >/dev/null 2>&1 || true
QT_QPA_PLATFORM=offscreen "$work/prog/dravolin" -loadsim sim >/dev/null 2>&1 || true
[ -f sim.ds1 ] || { echo "dravolin did not save sim.ds1 (see $work/keep/BatchJobs.log)" >&2; exit 1; }
# The next start is not asked about the batch runs just made.
find "$work/keep" -name Dravolin.ini -exec sed -i 's/^Last Run in Batch Mode=1/Last Run in Batch Mode=0/' {} +
sh "$here/x-session.sh" -s "-screen 0 1280x1024x24" sh -c '
    env -u QT_QPA_PLATFORM "$1" & pid=$!
    sleep 4
    xwd -root -silent > "$2/page0.xwd" || status=1
    if command -v xdotool >/dev/null; then
      win=$(xdotool search --name "^Dravolin" | head -n 1)
      for n in 1 2 3 4 5; do
        xdotool windowfocus --sync "$win" key ctrl+Tab 2>/dev/null || true
        sleep 1
        xwd -root -silent > "$2/page$n.xwd" || status=1
      done
    fi
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  ' sh "$work/prog/dravolin" "$absout"
echo "screens kept in $absout"
