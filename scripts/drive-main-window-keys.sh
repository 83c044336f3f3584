#!/bin/sh
# Drives the built dravolin on a virtual display with the keyboard alone,
# without a window manager, as a person without a mouse would: the bundled
# example (model/minicge/dynamic, its model program and the built
# post-processing programs) loaded from the File menu's load chooser (Tab
# reaches its Load button), the whole job run by Run All's Alt key with the
# start confirmed by Enter and finished (its CSV results written), the pages
# changed by Ctrl+Tab from the bottom bar, and the Save chooser's Help found
# by F1. The program writes a map of every visible control's place
# (DRAVOLIN_CONTROL_MAP); the script only reads it, to wait for windows.
#
# Usage: scripts/drive-main-window-keys.sh [build-folder] [picture-folder]
# The pictures ("NN-what-window.xwd") and a log of the steps stay in the
# picture folder; the ctest test gui_main_window_keys keeps them in
# build/gui/main/main-window-keys.
set -eu
build=${1:-build}
out=${2:-main-window-keys}
prog="$build/apps/dravolin/dravolin"
for t in xvfb-run xdotool xwd; do
  command -v "$t" >/dev/null || { echo "$t is missing: install xvfb, xauth, xdotool and x11-apps" >&2; exit 1; }
done
[ -x "$prog" ] || { echo "no $prog: build the dravolin target first" >&2; exit 1; }
[ -x "$build/apps/minicge/minicge" ] || { echo "no $build/apps/minicge/minicge: build the minicge target first" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/*.xwd "$out"/steps.log
work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
for d in keep temp run prog config; do mkdir -p "$work/$d"; chmod 700 "$work/$d"; done
cp "$prog" "$work/prog/dravolin"
cp -r "$build/apps/dravolin/help" "$work/prog/help"
for p in $("$(dirname "$0")/post-programs.sh" Dynamic); do
  [ -x "$build/apps/dravolin/$p" ] || { echo "no $build/apps/dravolin/$p: build the post-processing programs first" >&2; exit 1; }
  cp "$build/apps/dravolin/$p" "$work/prog/$p"
done
root=$(cd "$(dirname "$0")/.." && pwd)
lib="$root/scripts/window-walk-lib.sh"
. "$lib"
example_layout "$work" "$build" "$root"

cat > "$work/drive.sh" <<'INNER'
set -eu
work=$1 out=$2
. "$3"
map="$work/map.txt"
log="$out/steps.log"
n=0
long=600
hastitle() { awk -F '\t' -v t="$1" '$1 == "window" && index($7, t) == 1 { f = 1 } END { exit !f }' "$map"; }
# Waits for the window, then a moment more: keys typed into a window that
# has just opened (on a loaded machine) may be lost.
window() {
  for _k in $(seq 1 $long); do hastitle "$1" && { sleep 1.5; return 0; }; sleep 0.2; done
  fail "no window \"$1\""
}
gone() {
  for _k in $(seq 1 $long); do hastitle "$1" || return 0; sleep 0.2; done
  fail "the window \"$1\" stays"
}
# Waits for a box that says the text.
says() {
  for _k in $(seq 1 $long); do grep -qF -- "$1" "$map" && return 0; sleep 0.2; done
  fail "no box saying \"$1\""
}
key() { xdotool key "$@"; sleep 0.6; }
shown() { awk -F '\t' '$1 == "tab" && $8 == "*" { print $2 }' "$map"; }
caption() { awk -F '\t' '$1 == "window" && $7 ~ /^Dravolin/ { print $7; exit }' "$map"; }

cd "$work/example"
export KXKEEP="$work/keep" KXTEMP="$work/temp" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config"
export DRAVOLIN_CONTROL_MAP="$map"
env -u QT_QPA_PLATFORM "$work/prog/dravolin" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window Dravolin
# The first start offers an archive: No, by its key.
says "Do you wish to do this now?"
sleep 1.5
key alt+n
gone Confirm
say "the first question answered by Alt+N"
# File > Load Simulation Details: Tab past the search field to the list,
# the line chosen by an arrow and Space, Tab to Load, Space; the parts to
# load taken by Enter.
key alt+f
key l
window "Choose Sim Details file to load"
key Tab
key Tab
key Down
key space
says "Selected file: minicge-dyn.ds1"
key Tab
shot load-chooser
key space
window "File: minicge-dyn.ds1. Which parts to load?"
key Return
gone "File: minicge-dyn.ds1"
for _k in $(seq 1 $long); do case "$(caption)" in "Dravolin - minicge "*) break ;; esac; sleep 0.2; done
case "$(caption)" in "Dravolin - minicge "*) ;; *) fail "the example was not loaded (caption: $(caption))" ;; esac
say "example loaded by keys: $(caption)"
# Run All by its Alt key; no Solution files for shocks (Alt+N); the start
# confirmed by Enter. The job ends and writes its results.
key alt+a
says "We recommend that you use SOL Files for Shocks."
sleep 1.5
key alt+n
says "Beginning simulation(s). The Bottom Panel"
sleep 1.5
shot begin
key Return
for _k in $(seq 1 $long); do grep -qF "Whole job is finished" "$map" && break; sleep 0.2; done
grep -qF "Whole job is finished" "$map" || fail "the job did not end after Enter"
grep -qF "Whole job is finished but there were errors" "$map" && fail "the job ended with errors"
ls "$work/example"/BS1B-BR1R-PL1P-ssc.csv >/dev/null 2>&1 || fail "the job wrote no CSV results"
shot finished
say "Run All, No, Enter: the whole job finished and wrote its CSV results"
key Return
gone Information
# Ctrl+Tab and Ctrl+Shift+Tab change the page from anywhere.
before=$(shown)
key ctrl+Tab
after=$(shown)
[ "$before" != "$after" ] || fail "Ctrl+Tab left the page at $before"
key ctrl+shift+Tab
[ "$(shown)" = "$before" ] || fail "Ctrl+Shift+Tab did not go back to $before (shown: $(shown))"
say "Ctrl+Tab: $before to $after and back"
# File > Save Simulation Details As: its chooser has Help, and F1 opens it.
key alt+f
key a
window "Save Sim Details"
awk -F '\t' '$1 == "widget" && $2 == "QPushButton" && $7 == "Help" { f = 1 } END { exit !f }' "$map" ||
  fail "the Save chooser has no Help button"
key F1
window "Dravolin Help: File menu"
shot save-chooser-help
key Escape
gone "Dravolin Help"
key Escape
gone "Save Sim Details"
say "the Save chooser's Help by F1"
say "done"
INNER
xvfb-run -a -s "-screen 0 1280x1024x24" sh "$work/drive.sh" "$work" "$out" "$lib"
echo "pictures and steps in $out"
