#!/bin/sh
# The built dravolin under another window manager than openbox, fluxbox
# (a tool bar, a resize handle only on windows that may be resized) or
# xfwm4 with its compositor (which reports frame extents that are not its
# frame for windows that may not be resized), on an 800x600 screen, as a
# person on such a desktop would use it:
#   - at the largest font the frame, as the X tree has it (the main window's
#     ancestor below the root), lies on the work area; so it does after the
#     font is made smaller with the font size control, click by click;
#   - the Load Simulation Details chooser opens with its frame on the work
#     area;
#   - the manager may maximise and minimise the main window (its allowed
#     actions), and does: maximised, the frame is the work area; minimised
#     and brought back, the window is where it was;
#   - closed maximised by the manager's close request, the options keep
#     ShowCmd 3 and the normal rectangle; the next start is maximised, and
#     unmaximised the window comes back to that rectangle.
#
# Usage: scripts/other-window-managers.sh fluxbox|xfwm4 [build-folder] [picture-folder]
# The steps' log and, on a failure, pictures of the windows stay in the
# picture folder (the ctest tests keep them in build/gui/main/wm-<manager>).
set -eu
wm=${1:?usage: other-window-managers.sh fluxbox|xfwm4 [build-folder] [picture-folder]}
build=${2:-build}
out=${3:-wm-$wm}
prog="$build/apps/dravolin/dravolin"
case $wm in
  fluxbox) need="fluxbox" ;;
  xfwm4) need="xfwm4 dbus-daemon" ;;
  *) echo "no such window manager here: $wm (fluxbox or xfwm4)" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/window-walk-lib.sh"
# shellcheck disable=SC2086 # the manager's tools, one word each
window_run_start "$build" "xvfb, xauth, util-linux, xdotool, x11-apps, x11-utils, wmctrl, fluxbox, xfwm4 and dbus-daemon" Xvfb xauth mcookie xdotool xwd xwininfo xprop wmctrl $need
mkdir "$work/home"
example_layout "$work" "$build" "$root"

cat > "$work/wm.sh" <<'EOF'
set -eu
wm=$1 work=$2 out=$3
. "$4"
example_session
# The work area as the manager gives it.
area() { xprop -root _NET_WORKAREA | awk -F '[=,]' '{ print $2 + 0, $3 + 0, $4 + 0, $5 + 0 }'; }
winof() { awk -F '\t' -v t="$1" '$1 == "window" && $7 == t { print $2; exit }' "$map" 2>/dev/null || true; }
# The window's frame on the work area (looked at for ten seconds: the
# manager frames and the program fits in turns).
onarea() {
  for _k in $(seq 1 50); do
    fr=$(xframe "$2")
    inside $fr $(area) && break
    sleep 0.2
  done
  inside $fr $(area) || fail "$1: the frame ($fr, extents $(xprop -id "$2" _NET_FRAME_EXTENTS | cut -d= -f2)) is not on the work area ($(area))"
  say "$1: the frame $fr on the work area $(area)"
}
# Waits until the manager's state of the window holds (or, with !, lacks)
# every word given.
state() {
  _not=""
  [ "$1" = "!" ] && { _not=1; shift; }
  _w=$1
  shift
  for _k in $(seq 1 50); do
    _s=$(xprop -id "$_w" _NET_WM_STATE WM_STATE)
    _ok=1
    for _word in "$@"; do
      if echo "$_s" | grep -q "$_word"; then [ -z "$_not" ] || _ok=""; else [ -n "$_not" ] || _ok=""; fi
    done
    [ -n "$_ok" ] && return 0
    sleep 0.2
  done
  return 1
}
start() {
  start_example extents
  sleep 1
  say "started as $dravolin, window $win"
}

case $wm in
  fluxbox)
    fluxbox > "$work/wm.log" 2>&1 &
    ;;
  xfwm4)
    # The manager keeps its settings on a session message bus: one of the
    # run's own, ended with it, and no accessibility bus beside it.
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3> "$work/bus.address" 4> "$work/bus.pid"
    DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus.address")
    export DBUS_SESSION_BUS_ADDRESS
    GTK_A11Y=none NO_AT_BRIDGE=1 xfwm4 --compositor=on > "$work/wm.log" 2>&1 &
    ;;
esac
wmpid=$!
trap 'kill $wmpid 2>/dev/null || true; [ -z "${dravolin:-}" ] || kill "$dravolin" 2>/dev/null || true
  [ ! -s "$work/bus.pid" ] || kill "$(cat "$work/bus.pid")" 2>/dev/null || true' EXIT
for _k in $(seq 1 300); do xprop -root _NET_WORKAREA 2>/dev/null | grep -q = && break; sleep 0.1; done
xprop -root _NET_WORKAREA | grep -q = || fail "$wm did not start: $(tail -n 3 "$work/wm.log")"
say "$wm: work area $(area)"
# The example loaded as the simulation of the next start, by a batch run;
# the window at the largest font.
(cd "$work/example" && QT_QPA_PLATFORM=offscreen "$work/prog/dravolin" -loadsim minicge-dyn.ds1 > "$work/loadsim.out" 2>&1) ||
  fail "the batch load of the example failed: $(cat "$work/loadsim.out")"
sed -i -e 's/^Last Run in Batch Mode=1/Last Run in Batch Mode=0/' -e 's/^FontSize=.*/FontSize=25/' "$keep/Dravolin.ini"

start
onarea "the largest font" "$win"
# The font made smaller, click by click at the control's place of the
# moment, to the smallest (fluxbox frames a window that may be resized
# with a handle more).
for _i in $(seq 1 17); do
  at=$(find control btnFontSize | awk -F '\t' '{ printf "%d %d\n", $3 + $5 / 2, $4 + 3 * $6 / 4 }')
  xdotool mousemove $at click 1
  sleep 0.4
done
sleep 1.5
onarea "the smallest font" "$win"

# The Load Simulation Details chooser on the work area with its frame.
click menu "&File"
click menuitem "&Load Simulation Details..."
window "Choose Sim Details file to load"
onarea "the Load Simulation Details chooser" "$(winof "Choose Sim Details file to load")"
click control CancelBtn
gone "Choose Sim Details file to load" || fail "Cancel did not close the load chooser"
sleep 1
[ -z "$(dialogs)" ] || clicktext control OK

# A main window of the desktop: maximised by the manager it takes the work
# area; restored, its place.
actions=$(xprop -id "$win" _NET_WM_ALLOWED_ACTIONS)
for a in MAXIMIZE_HORZ MAXIMIZE_VERT MINIMIZE; do
  echo "$actions" | grep -q "_NET_WM_ACTION_$a" || fail "the manager does not allow $a: $actions"
done
say "allowed: $(echo "$actions" | cut -d= -f2)"
xdotool windowsize "$win" 640 470
sleep 0.5
xdotool windowmove "$win" 60 40
normal=$(settled "$win")
onarea "made smaller" "$win"
say "normal: the window at $normal"
xdotool windowminimize "$win"
state "$win" Iconic || fail "minimised: the window is not iconic ($(xprop -id "$win" WM_STATE | tr '\n' ' '))"
wmctrl -i -a "$win"
state "$win" Normal || fail "brought back: the window is not shown ($(xprop -id "$win" WM_STATE | tr '\n' ' '))"
heldat "$win" "$normal" || fail "brought back after minimised at $(xclient "$win"), not at $normal"
say "minimised and brought back to $normal"
wmctrl -i -r "$win" -b add,maximized_vert,maximized_horz
state "$win" _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ || fail "the manager's maximise left the window as it was"
settled "$win" > /dev/null
[ "$(xframe "$win")" = "$(area)" ] || fail "maximised, the frame is $(xframe "$win"), not the work area $(area)"
say "maximised: the frame is the work area"
wmctrl -i -r "$win" -b remove,maximized_vert,maximized_horz
state ! "$win" _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ || fail "the manager's unmaximise left the window maximised"
heldat "$win" "$normal" || fail "unmaximised, the window is at $(xclient "$win"), not at $normal"
say "unmaximised: back at $normal"
# Closed maximised: the options keep the normal rectangle.
wmctrl -i -r "$win" -b add,maximized_vert,maximized_horz
state "$win" _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ || fail "the second maximise left the window as it was"
sleep 1.5
wmctrl -i -c "$win"
ended "closed maximised"
set -- $normal
set -- $(area) "$@"
want=$(printf 'ShowCmd=3 Left=%d Top=%d Right=%d Bottom=%d' $(($5 - $1)) $(($6 - $2)) $(($5 + $7 - $1)) $(($6 + $8 - $2)))
kept=$(sed -n '/^\[xpos\]/,/^$/p' "$keep/Dravolin.ini" | tr -d '\r' | grep -E '^(ShowCmd|Left|Top|Right|Bottom)=' | tr '\n' ' ' | sed 's/ $//')
[ "$kept" = "$want" ] || fail "closed maximised, [xpos] holds \"$kept\", not \"$want\""
say "closed maximised: [xpos] $kept"
# The next start: maximised, and unmaximised back at the normal rectangle.
start
state "$win" _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ || fail "the next start is not maximised"
sleep 1
wmctrl -i -r "$win" -b remove,maximized_vert,maximized_horz
state ! "$win" _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ || fail "the next start: the unmaximise left the window maximised"
heldat "$win" "$normal" || fail "the next start, unmaximised: the window is at $(xclient "$win"), not at $normal"
say "the next start, unmaximised: back at $normal"
wmctrl -i -c "$win"
ended "closed"
say "done"
EOF
sh "$root/scripts/x-session.sh" -s "-screen 0 800x600x24" sh "$work/wm.sh" "$wm" "$work" "$out" "$root/scripts/window-walk-lib.sh"
echo "steps in $out/steps.log"
