#!/bin/sh
# The built dravolin under a tiling window manager (i3) on a 1920x1080
# screen, beside and then below a second window, as a person with such a
# desktop meets it. A tiling manager gives a tiled window the tile's size
# whatever its least size is, so the tile is smaller than the window would
# be on its own:
#   - beside the other window (split across) and below it (split down) the
#     window lays itself out in its tile: the bottom panel keeps to the
#     client's bottom, each of its buttons and the font size's control
#     inside the client, and the pages' view inside it too;
#   - the Sim Overview page scrolls: Tab into its help button (beside, the
#     page is wider than the tile) and into the solution method's button
#     (below, it is taller) brings each whole into view;
#   - a sim name typed with a letter beyond A to Z (xdotool types "ä" and
#     "é") is refused with a box that says why; after it the name is the
#     one before the typing (never another letter in the refused one's
#     place, nor the half typed before it), and takes what is typed next.
# The program writes a map of every visible control's place on the screen
# (DRAVOLIN_CONTROL_MAP); the script clicks and checks from it.
#
# Usage: scripts/tiling-manager.sh [build-folder] [picture-folder]
# The steps' log and, on a failure, pictures of the windows stay in the
# picture folder (the ctest test keeps them in build/gui/main/tiling-manager).
set -eu
build=${1:-build}
out=${2:-tiling-manager}
prog="$build/apps/dravolin/dravolin"
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/window-walk-lib.sh"
window_run_start "$build" "xvfb, xauth, util-linux, xdotool, x11-apps, x11-utils and i3-wm" Xvfb xauth mcookie xdotool xwd xwininfo xlogo i3 i3-msg
mkdir "$work/home"
example_layout "$work" "$build" "$root"

cat > "$work/tile.sh" <<'EOF'
set -eu
work=$1 out=$2
. "$3"
example_session
start() {
  start_example
  # The tile's size comes after the showing, the layout 300 ms after it:
  # the map is read until the bottom panel holds still.
  was=""
  for _k in $(seq 1 40); do
    sleep 0.5
    now="$(xclient "$win") $(rect "$(find control BottomPanel)")"
    [ "$now" = "$was" ] && break
    was=$now
  done
  say "started as $dravolin, window $win, the client at $(xclient "$win")"
}
# The window laid out in its tile: the bottom panel at the client's bottom,
# its controls and the pages' view inside the client.
fits() {
  what=$1
  client=$(xclient "$win")
  say "$what: the tile gives the client $client"
  b=$(rect "$(find control BottomPanel)")
  [ -n "$b" ] || fail "$what: no bottom panel on the map"
  set -- $client $b
  [ $(($2 + $4)) -eq $(($6 + $8)) ] && [ "$3" -eq "$7" ] ||
    fail "$what: the bottom panel ($b) does not fill the client's ($client) bottom"
  for c in RunBaseCasePanel ReRunBasePanel RunPolicyPanel RunAllPanel HelpBtnPanel1 btnFontSize; do
    r=$(rect "$(find control $c)")
    [ -n "$r" ] || fail "$c is not shown"
    inside $r $client || fail "$what: $c ($r) lies outside the client ($client)"
  done
  a=$(rect "$(find pagearea TabbedNotebook1)")
  inside $a $client || fail "$what: the pages' view ($a) lies outside the client ($client)"
  say "the bottom panel ($b), its buttons and the pages' view ($a) inside the client"
}
# Types a piece into the sim name's edit that has the keys; a refused one
# brings a box naming it, closed by Enter.
typed() {
  xdotool type --delay 60 "$1"
  sleep 0.6
}
refused() {
  typed "$1"
  for _k in $(seq 1 50); do [ -n "$(dialogs)" ] && break; sleep 0.2; done
  box=$(awk -F '\t' '$1 == "control" && $2 == "Message" { print $7; exit }' "$map")
  [ -n "$(dialogs)" ] || fail "\"$1\" typed into the sim name: no box ($(find control SimCnameMaskEdit | cut -f7) shown)"
  case $box in
    *"\"$1\" cannot be part of a sim name"*) ;;
    *) fail "\"$1\" typed into the sim name: the box says \"$box\"" ;;
  esac
  say "\"$1\" refused: $box"
  xdotool key Return
  for _k in $(seq 1 50); do [ -z "$(dialogs)" ] && break; sleep 0.2; done
  [ -z "$(dialogs)" ] || fail "Enter did not close the box"
  sleep 0.4
}

i3conf="$work/i3.conf"
printf '# i3 config file (v4)\nfont pango:monospace 8\n' > "$i3conf"
i3 -c "$i3conf" > "$work/wm.log" 2>&1 &
wmpid=$!
trap 'kill $wmpid 2>/dev/null || true; [ -z "${dravolin:-}" ] || kill "$dravolin" 2>/dev/null || true
  [ -z "${other:-}" ] || kill "$other" 2>/dev/null || true' EXIT
for _k in $(seq 1 100); do i3-msg -t get_version >/dev/null 2>&1 && break; sleep 0.1; done
i3-msg -t get_version >/dev/null 2>&1 || fail "i3 did not start: $(cat "$work/wm.log")"
example_loaded
xlogo &
other=$!
for _k in $(seq 1 100); do [ -n "$(xdotool search --class XLogo 2>/dev/null)" ] && break; sleep 0.1; done

# Beside the other window.
start
fits "split across"
page 2
# The Policy's sim name: typed at its start, "ä" and "é" refused between
# "P" and "1".
name=$(find control SimCnameMaskEdit | cut -f7)
click control SimCnameMaskEdit
xdotool key Home
typed P
refused "ä"
shown=$(find control SimCnameMaskEdit | cut -f7)
[ "$shown" = "$name" ] || fail "the sim name $name, typed over with P and ä, shows \"$shown\", not the name before"
refused "é"
typed 1
want="1$(echo "$name" | cut -c1-2)"
shown=$(find control SimCnameMaskEdit | cut -f7)
[ "$shown" = "$want" ] || fail "the sim name $name, typed over with P, ä, é and 1, shows \"$shown\", not \"$want\""
say "the sim name $name typed over with P, ä, é and 1: $shown"
tabto SimOverviewHelpBtn1
click menu "&File"
click menuitem "E&xit"
ended "split across"

# Below the other window.
i3-msg '[class="XLogo"] focus, split v' > /dev/null
start
fits "split down"
page 2
tabto ChangeSolButton
click menu "&File"
click menuitem "E&xit"
ended "split down"
say "done"
EOF
sh "$root/scripts/x-session.sh" -s "-screen 0 1920x1080x24" sh "$work/tile.sh" "$work" "$out" "$root/scripts/window-walk-lib.sh"
echo "steps in $out/steps.log"
