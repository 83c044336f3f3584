#!/bin/sh
# The built dravolin on a screen of two monitors under a window manager
# (openbox), as a person with two monitors meets it. The X server is Xorg
# with its dummy driver, whose two outputs make two RandR monitors (a
# virtual frame buffer has one):
#   - L 1920x1080+0+0, the primary, and R 1280x1024+1920+0: the window
#     moved onto R and closed by File > Exit keeps in [xpos] its normal
#     rectangle in the desktop's work-area coordinates (not R's); the next
#     start puts it on R where it was; maximised there and closed, the next
#     start is maximised on R;
#   - S 1280x1024+0+0 and P 1920x1080+1280+0, P the primary, no place kept:
#     the window opens on P (centred there at its start size); P taken
#     away, the window comes onto S, and S made 1024x768, the window is
#     made smaller onto it.
#
# Usage: scripts/two-monitors.sh [build-folder] [picture-folder]
# The steps' log and, on a failure, pictures of the windows and the X
# server's log stay in the picture folder (the ctest test keeps them in
# build/gui/main/two-monitors).
set -eu
build=${1:-build}
out=${2:-two-monitors}
prog="$build/apps/dravolin/dravolin"
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/window-walk-lib.sh"
window_run_start "$build" "xserver-xorg-core, xserver-xorg-video-dummy, x11-xserver-utils, xdotool, x11-apps, x11-utils, wmctrl and openbox" \
  Xorg xrandr xdotool xwd xwininfo xprop xdpyinfo wmctrl openbox
[ -f /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
  { echo "Xorg's dummy driver is missing: install xserver-xorg-video-dummy (scripts/packages.txt)" >&2; exit 1; }
mkdir "$work/home" "$work/xorg.d"
example_layout "$work" "$build" "$root"
# A frame buffer of 3200x1080 that both layouts fit in, no input devices
# of the machine's.
cat > "$work/xorg.conf" <<'EOF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 64000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 3200 1080
  EndSubSection
EndSection
EOF
# The first display number free from 150 on (another test may take one
# between the look and the start: the next is tried then).
xorg=""
for d in $(seq 150 250); do
  [ -e "/tmp/.X$d-lock" ] || [ -e "/tmp/.X11-unix/X$d" ] && continue
  Xorg ":$d" -noreset -nolisten tcp -config "$work/xorg.conf" -configdir "$work/xorg.d" \
    -logfile "$work/xorg.log" > "$work/xorg.out" 2>&1 &
  xorg=$!
  for _k in $(seq 1 100); do
    DISPLAY=":$d" xdpyinfo > /dev/null 2>&1 && break
    kill -0 "$xorg" 2>/dev/null || break
    sleep 0.1
  done
  if DISPLAY=":$d" xdpyinfo > /dev/null 2>&1; then
    export DISPLAY=":$d"
    break
  fi
  kill "$xorg" 2>/dev/null || true
  wait "$xorg" 2>/dev/null || true
  xorg=""
done
trap '[ -z "$xorg" ] || kill "$xorg" 2>/dev/null || true; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
[ -n "$xorg" ] || { cp "$work/xorg.log" "$out/" 2>/dev/null || true; echo "Xorg did not start: $(tail -n 5 "$work/xorg.out")" >&2; exit 1; }

cat > "$work/monitors.sh" <<'EOF'
set -eu
work=$1 out=$2
. "$3"
example_session
# Two monitors: the left's and the right's size, the primary's name.
monitors() {
  xrandr --addmode DUMMY0 "$1" 2>/dev/null || true
  xrandr --addmode DUMMY1 "$2" 2>/dev/null || true
  _lw=${1%x*}
  xrandr --fb 3200x1080 --output DUMMY0 --mode "$1" --pos 0x0 --output DUMMY1 --mode "$2" --pos "${_lw}x0" --output "$3" --primary
  for _k in $(seq 1 50); do [ "$(xrandr --listmonitors | head -n 1)" = "Monitors: 2" ] && break; sleep 0.1; done
  say "monitors: $(xrandr --listmonitors | tail -n +2 | tr -s ' ' | tr '\n' ';')"
}
start() {
  start_example extents
  settled "$win" > /dev/null
  say "started as $dravolin, window $win, the client at $(xclient "$win"), the frame $(xframe "$win")"
}
exitmenu() {
  click menu "&File"
  click menuitem "E&xit"
  ended "$1"
}
xpos() { sed -n '/^\[xpos\]/,/^$/p' "$keep/Dravolin.ini" | tr -d '\r' | grep -E '^(ShowCmd|Left|Top|Right|Bottom)=' | tr '\n' ' ' | sed 's/ $//'; }
maximised() {
  for _k in $(seq 1 50); do
    xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ && return 0
    sleep 0.2
  done
  return 1
}

openbox --sm-disable > "$work/wm.log" 2>&1 &
wmpid=$!
trap 'kill $wmpid 2>/dev/null || true; [ -z "${dravolin:-}" ] || kill "$dravolin" 2>/dev/null || true' EXIT
for _k in $(seq 1 100); do xprop -root _NET_WORKAREA 2>/dev/null | grep -q = && break; sleep 0.1; done
example_loaded

# L, the primary, and R right of it: the window left on R.
monitors 1920x1080 1280x1024 DUMMY0
start
xdotool windowmove "$win" 2000 40
for _k in $(seq 1 50); do set -- $(xclient "$win"); [ "$1" -ge 1920 ] && break; sleep 0.2; done
sleep 1
normal=$(xclient "$win")
set -- $normal
[ "$1" -ge 1920 ] || fail "the window was not moved onto R: the client at $normal"
say "moved onto R: the client at $normal"
exitmenu "closed on R"
want=$(printf 'ShowCmd=1 Left=%d Top=%d Right=%d Bottom=%d' "$1" "$2" $(($1 + $3)) $(($2 + $4)))
[ "$(xpos)" = "$want" ] || fail "closed on R, [xpos] holds \"$(xpos)\", not \"$want\""
say "closed on R: [xpos] $(xpos)"
start
[ "$(xclient "$win")" = "$normal" ] || fail "the next start put the client at $(xclient "$win"), not on R at $normal"
say "the next start: on R at $normal"
wmctrl -i -r "$win" -b add,maximized_vert,maximized_horz
maximised "$win" || fail "the manager's maximise left the window as it was"
sleep 1
exitmenu "closed maximised on R"
say "closed maximised on R: [xpos] $(xpos)"
start
maximised "$win" || fail "the next start is not maximised"
fr=$(xframe "$win")
inside $fr 1920 0 1280 1024 || fail "the next start is maximised with its frame at $fr, not on R"
say "the next start: maximised on R, the frame at $fr"
exitmenu "closed maximised again"

# S left of P, the primary, and no place kept: centred on P.
monitors 1280x1024 1920x1080 DUMMY1
sed -i '/^\[xpos\]/,/^$/d' "$keep/Dravolin.ini"
start
# (Centred at its start size; the example's long paths widen it after.)
fr=$(xframe "$win")
inside $fr 1280 0 1920 1080 || fail "with no place kept the frame is at $fr, not on the primary monitor P"
say "no place kept: the frame at $fr, on P"
# The window follows the screens' changes under it onto the work area of
# the monitor that shows it, as at its next start: P taken away, it comes
# onto S; S made smaller, it is made smaller with it.
follows() {
  for _k in $(seq 1 50); do
    fr=$(xframe "$win")
    inside $fr "$@" && break
    sleep 0.2
  done
  inside $fr "$@" || fail "$what: the frame stays at $fr, not on $*"
  say "$what: the frame at $fr"
}
xrandr --output DUMMY1 --off --output DUMMY0 --primary --fb 1280x1024
what="P taken away"
follows 0 0 1280 1024
xrandr --addmode DUMMY0 1024x768 2>/dev/null || true
xrandr --output DUMMY0 --mode 1024x768 --fb 1024x768
what="S made 1024x768"
follows 0 0 1024 768
# Laid out anew for it: the bottom panel's buttons on the screen.
for b in RunAllPanel HelpBtnPanel1; do
  for _k in $(seq 1 50); do
    c=$(find control $b)
    [ -n "$c" ] && inside $(rect "$c") 0 0 1024 768 && break
    sleep 0.2
  done
  inside $(rect "$c") 0 0 1024 768 || fail "$what: $b at $(rect "$c") is off the screen"
done
say "$what: Run All at $(rect "$(find control RunAllPanel)"), Help at $(rect "$(find control HelpBtnPanel1)")"
exitmenu "closed on the smaller S"
say "done"
EOF
set +e
sh "$work/monitors.sh" "$work" "$out" "$root/scripts/window-walk-lib.sh"
code=$?
set -e
[ "$code" = 0 ] || cp "$work/xorg.log" "$out/" 2>/dev/null || true
echo "steps in $out/steps.log"
exit "$code"
