#!/bin/sh
# Closes the built dravolin by its frame, as most people close a window: on
# a virtual display with a window manager (openbox), a click on the close
# button of the main window's frame and, as a second way, Alt+F4, which the
# window manager turns into the same request. Each must go the way File >
# Exit goes:
#   - idle: the window closes, dravolin ends with exit code 0 and writes the
#     options ("Dravolin.ini", with the window's place in [xpos]) and the
#     current state ("DrvlSim.txt") to the keep folder;
#   - while the bundled example's job runs (its model a stand-in that notes
#     its process id and sleeps): "There are simulations running. Do you
#     really want to close down Dravolin?"; No keeps the window and the
#     model running, and so does closing the question by its own frame;
#     Yes closes the window and ends the job: no process that dravolin
#     started is left.
# The program writes a map of its windows and controls (DRAVOLIN_CONTROL_MAP);
# the script finds the close button from the frame's geometry.
#
# Usage: scripts/close-main-window.sh [build-folder] [picture-folder]
# The steps' log and, on a failure, pictures of the windows stay in the
# picture folder (the ctest test keeps them in build/gui/main/close-main-window).
set -eu
build=${1:-build}
out=${2:-close-main-window}
prog="$build/apps/dravolin/dravolin"
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/window-walk-lib.sh"
window_run_start "$build" "xvfb, xauth, util-linux, xdotool, x11-apps, x11-utils and openbox" Xvfb xauth mcookie xdotool xwd xwininfo xprop openbox
example_layout "$work" "$build" "$root"
# The job's model notes its process id and sleeps.
sleeping_model "$work" "$work/example"

cat > "$work/close.sh" <<'EOF'
set -eu
work=$1 out=$2
. "$3"
map="$work/map.txt"
log="$out/steps.log"
n=0
long=300
keep="$work/keep/KXKEEP/Dravolinkeep"
export KXKEEP="$work/keep" KXTEMP="$work/temp" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config"
export DRAVOLIN_CONTROL_MAP="$map"
running() { kill -0 "$dravolin" 2>/dev/null; }
# Every process below dravolin, its children's children too.
descendants() {
  for _c in $(pgrep -P "$1" || true); do
    echo "$_c"
    descendants "$_c"
  done
}
# dravolin started on the example's folder; its main window's X id once
# the map names it.
start() {
  rm -f "$map"
  touch "$work/started"
  sleep 1
  (cd "$work/example" && exec env -u QT_QPA_PLATFORM "$work/prog/dravolin") &
  dravolin=$!
  for _k in $(seq 1 $long); do
    win=$(awk -F '\t' '$1 == "window" && $7 ~ /^Dravolin/ { print $2; exit }' "$map" 2>/dev/null || true)
    [ -n "$win" ] && xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | grep -q = && break
    sleep 0.2
  done
  [ -n "$win" ] || fail "no main window"
  # Its start is over once the pages show the loaded example.
  for _k in $(seq 1 $long); do
    awk -F '\t' '$1 == "window" && $7 ~ /^Dravolin - minicge/ { f = 1 } END { exit !f }' "$map" && break
    sleep 0.2
  done
  [ -z "$(dialogs)" ] || fail "a box at the start: $(dialogs | tail -n 1)"
  sleep 0.5
  say "started as $dravolin, window $win"
}
# The frame is the window below the root that holds the main window; its
# close button is the last of the title bar, at its right end.
closebutton() {
  frame=$win
  while :; do
    parent=$(xwininfo -tree -id "$frame" | awk '/Parent window id:/ { print $4 }')
    xwininfo -tree -id "$parent" | grep -q 'Parent window id: 0x0' && break
    frame=$parent
  done
  eval "$(xwininfo -id "$frame" | awk '/Absolute upper-left X/ { print "fx=" $NF } /Absolute upper-left Y/ { print "fy=" $NF }
    /Width:/ { print "fw=" $NF }')"
  top=$(xprop -id "$win" _NET_FRAME_EXTENTS | awk -F '[=,]' '{ print $4 + 0 }')
  say "frame $frame at $fx,$fy, $fw wide, title bar $top high: close button clicked"
  xdotool mousemove $((fx + fw - 8)) $((fy + top / 2 - 1)) click 1
}
altf4() {
  # The key goes to the window that has the focus: the main window, by the
  # id the map gives now, once the window manager says it is the active
  # one (on a loaded machine it may not be yet when the walk gets here).
  # A key the window manager let pass (the window closed nor asked within
  # ten seconds) is pressed again, as a person would.
  for _try in 1 2 3; do
    for _k in $(seq 1 50); do
      win=$(awk -F '\t' '$1 == "window" && $7 ~ /^Dravolin/ { print $2; exit }' "$map" 2>/dev/null || true)
      [ -n "$win" ] && timeout 5 xdotool windowactivate --sync "$win" 2>/dev/null || true
      [ -n "$win" ] && [ "$(xdotool getactivewindow 2>/dev/null)" = "$win" ] && break
      sleep 0.2
    done
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$win" ] || fail "the main window did not become the active one"
    sleep 0.3
    say "Alt+F4"
    xdotool key alt+F4
    for _k in $(seq 1 50); do { ! running || [ -n "$(dialogs)" ]; } && return 0; sleep 0.2; done
    say "the window neither closed nor asked after Alt+F4: again"
  done
}
# Ended by itself, with the code given.
ended() {
  for _k in $(seq 1 $long); do running || break; sleep 0.2; done
  if running; then
    shot "$1-still-open"
    kill "$dravolin"
    fail "$1: the window did not close"
  fi
  set +e
  wait "$dravolin"
  code=$?
  set -e
  [ "$code" = 0 ] || fail "$1: dravolin ended with exit code $code"
}
# The close-down wrote the options with the window's place and the current
# state.
newer() { [ -n "$(command find "$1" -newer "$work/started" 2>/dev/null)" ]; }
saved() {
  newer "$keep/Dravolin.ini" || fail "$1: Dravolin.ini was not written"
  grep -q '^\[xpos\]' "$keep/Dravolin.ini" || fail "$1: Dravolin.ini holds no window place"
  newer "$keep/DrvlSim.txt" || fail "$1: DrvlSim.txt was not written"
  say "$1: closed, exit code 0, options and current state written"
}

openbox > "$work/openbox.log" 2>&1 &
ob=$!
trap 'kill $ob 2>/dev/null || true; [ -z "${dravolin:-}" ] || kill "$dravolin" 2>/dev/null || true' EXIT
# The example loaded as the simulation of the next start, by a batch run
# (no question about the last run being one then).
(cd "$work/example" && QT_QPA_PLATFORM=offscreen "$work/prog/dravolin" -loadsim minicge-dyn.ds1 > "$work/loadsim.out" 2>&1) ||
  fail "the batch load of the example failed: $(cat "$work/loadsim.out")"
sed -i 's/^Last Run in Batch Mode=1/Last Run in Batch Mode=0/' "$keep/Dravolin.ini"

for way in closebutton altf4; do
  start
  sed -i '/^\[xpos\]/,/^$/d' "$keep/Dravolin.ini"
  $way
  ended "idle, $way"
  saved "idle, $way"
done

# Run All on the example, until its first part's model runs.
runjob() {
  rm -f "$work/model.pids"
  start
  run_all_until_model
  parts=$(descendants "$dravolin")
  say "the job runs: model $model; dravolin's processes: $(echo $parts)"
}
# After Yes: nothing that dravolin started is left.
nothingleft() {
  left=""
  for p in $parts $(cat "$work/model.pids"); do
    kill -0 "$p" 2>/dev/null && left="$left $p"
  done
  if [ -n "$left" ]; then
    kill -9 $left 2>/dev/null || true
    fail "$1: processes of the job left running:$left"
  fi
  say "$1: closed, exit code 0, nothing of the job left running"
}
question="There are simulations running. Do you really want to close down Dravolin?"
asked() {
  for _k in $(seq 1 $long); do
    [ -n "$(dialogs)" ] && grep -qF "$question" "$map" && return 0
    sleep 0.2
  done
  shot "$1-no-question"
  fail "$1: no question \"$question\""
}
# Answers the question with its button: on a loaded machine the box may be
# placed by the window manager after the map first shows it, so a click
# that left the box open is made again where the map now has the button.
answer() {
  for _try in 1 2 3; do
    clickline findtext control "$1"
    for _k in $(seq 1 50); do { [ -z "$(dialogs)" ] || ! running; } && return 0; sleep 0.2; done
    say "the question is still open after $1: clicked again"
  done
}
# During the job: No keeps it, then Yes ends it.
runjob
closebutton
asked "job, close button"
answer "&No"
sleep 1
running || fail "No to the question closed dravolin"
kill -0 "$model" 2>/dev/null || fail "No to the question ended the model"
[ -n "$(find control CancelBigJobPanel)" ] || fail "No to the question: Cancel Job is no longer shown"
say "job, close button, No: the window and the model go on"
# The question closed by its own frame (Alt+F4 on the box) is no Yes either.
closebutton
asked "job, close button again"
sleep 0.5
xdotool key alt+F4
for _k in $(seq 1 25); do { [ -z "$(dialogs)" ] || ! running; } && break; sleep 0.2; done
sleep 1
running || fail "the question closed by its frame closed dravolin"
[ -z "$(dialogs)" ] || fail "Alt+F4 on the question did not close it"
kill -0 "$model" 2>/dev/null || fail "the question closed by its frame ended the model"
say "job, the question closed by Alt+F4: the window and the model go on"
altf4
asked "job, Alt+F4"
answer "&Yes"
ended "job, Alt+F4, Yes"
nothingleft "job, Alt+F4, Yes"
# And by the close button, Yes at once.
runjob
closebutton
asked "job, close button"
answer "&Yes"
ended "job, close button, Yes"
nothingleft "job, close button, Yes"
say "done"
EOF
sh "$root/scripts/x-session.sh" -s "-screen 0 1280x1024x24" sh "$work/close.sh" "$work" "$out" "$root/scripts/window-walk-lib.sh"
echo "steps in $out/steps.log"
