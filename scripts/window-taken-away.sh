#!/bin/sh
# The built dravolin's window taken away by the window system, on a virtual
# display of the walk's own under a window manager (openbox), the bundled
# example's model a stand-in that ignores SIGTERM and sleeps (a model slow
# to stop):
#   - the main window destroyed by another program (xdotool windowclose),
#     idle, and while the job runs;
#   - xkill on the main window while the job runs;
#   - the X server killed while the job runs.
# Each way dravolin ends as after a hang-up (exit code 129, the job's stop
# noted as a stop signal's), and the job's model is ended with it: SIGTERM, then
# SIGKILL about three seconds later. The next start holds the keep folder
# and shows the example with no box; the toolkit's own scale variables
# (QT_SCALE_FACTOR, QT_FONT_DPI) change nothing of its size, and the X
# resource Xft.dpi at 192 doubles its controls.
#
# Usage: scripts/window-taken-away.sh [build-folder] [picture-folder]
# The steps' log stays in the picture folder (the ctest test keeps it in
# build/gui/main/window-taken-away).
set -eu
build=${1:-build}
out=${2:-window-taken-away}
prog="$build/apps/dravolin/dravolin"
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/window-walk-lib.sh"
. "$root/scripts/x-server-lib.sh"
window_run_start "$build" "xvfb, xauth, util-linux, xdotool, x11-apps, x11-utils and openbox" Xvfb xauth mcookie xdotool xkill xwd xwininfo xprop openbox
mkdir "$work/home"
example_layout "$work" "$build" "$root"
# The job's model notes its process id and sleeps, deaf to SIGTERM.
sleeping_model "$work" "$work/example"
sed -i 's/^exec sleep 300$/trap "" TERM\nexec sleep 300/' "$work/example/model/minicge"
grep -q 'trap "" TERM' "$work/example/model/minicge" || { echo "the model's stand-in has no trap" >&2; exit 1; }

example_session
# The display: an X server of the walk's own, so that it can be killed.
server() {
  x_server_start "$work" "-screen 0 1280x1024x24" 2> "$work/xserver.err" || fail "$(cat "$work/xserver.err")"
  openbox_started
}
trap 'kill $wmpid $xpid 2>/dev/null || true; [ -z "${dravolin:-}" ] || kill -9 "$dravolin" 2>/dev/null || true
  for _p in $(cat "$work/model.pids" 2>/dev/null); do kill -9 "$_p" 2>/dev/null || true; done
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
# dravolin ended by itself as after a hang-up, and the job's model with it.
gone_as_hangup() {
  for _k in $(seq 1 100); do running || break; sleep 0.2; done
  running && fail "$1: dravolin still runs 20 s later"
  set +e
  wait "$dravolin"
  _code=$?
  set -e
  dravolin=""
  [ "$_code" = 129 ] || fail "$1: dravolin ended with exit code $_code, not 129"
  if [ -n "${model:-}" ]; then
    for _k in $(seq 1 50); do kill -0 "$model" 2>/dev/null || break; sleep 0.2; done
    kill -0 "$model" 2>/dev/null && fail "$1: the job's model (process $model) outlived the window"
    say "$1: dravolin ended (129) and the model that ignores SIGTERM with it"
  else
    say "$1: dravolin ended (129)"
  fi
  model=""
  rm -f "$work/model.pids"
}

server
example_loaded
model=""
start_example extents
xdotool windowclose "$win"
gone_as_hangup "the idle main window destroyed"

start_example extents
run_all_until_model
xdotool windowclose "$win"
gone_as_hangup "the main window destroyed during the job"

start_example extents
run_all_until_model
xkill -id "$win" > /dev/null
gone_as_hangup "xkill on the main window during the job"

start_example extents
run_all_until_model
kill -9 "$wmpid" "$xpid"
wait "$xpid" 2>/dev/null || true
gone_as_hangup "the X server killed during the job"

# File > Exit, the menu clicked again until it opens (a window just
# started may not take the first click).
quit() {
  for _try in 1 2 3 4 5; do
    click menu "&File"
    for _k in $(seq 1 10); do [ -n "$(find menuitem "E&xit")" ] && break 2; sleep 0.2; done
  done
  click menuitem "E&xit"
  ended "$1"
}
runall() { find control RunAllPanel | cut -f5; }

# The next start, with the toolkit's own scale variables set: they change
# nothing. Then the desktop's resolution (Xft.dpi) at twice the usual one
# doubles the controls.
server
export QT_SCALE_FACTOR=2 QT_FONT_DPI=192 QT_USE_PHYSICAL_DPI=1
start_example extents
say "the next start has the job: $(awk -F '\t' '$1 == "window" && $7 ~ /^Dravolin/ { print $7; exit }' "$map")"
plain=$(runall)
quit "the next start"
unset QT_SCALE_FACTOR QT_FONT_DPI QT_USE_PHYSICAL_DPI
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192\n')"
start_example extents
dense=$(runall)
quit "the start at Xft.dpi 192"
[ "$plain" -gt 0 ] && [ $((dense * 10)) -ge $((plain * 18)) ] ||
  fail "Run All is $plain wide under the toolkit's scale variables and $dense at Xft.dpi 192, not twice"
say "Run All is $plain wide under the toolkit's scale variables (as without them), $dense at Xft.dpi 192"
say "done"
echo "steps in $out/steps.log"
