#!/bin/sh
# The built dravolin under a window manager (openbox), as a person with
# two desktop sessions and other programs beside it meets it:
#   - pasted sim names (the selection's owner xclip): into the Base's name
#     emptied by End and BackSpace, "PL3" pasted by Ctrl+V is taken whole,
#     and "Q_2" by the middle button; a pasted newline is refused with a box
#     that names it, and so is "ä" typed in "Pä1": the name after either is
#     the one before the edit;
#   - a paste from a program that does not answer (xclip stopped): the
#     window opens its File menu at once after the paste's second of wait,
#     and the name is as it was; so do the name fields of the Select Model
#     and Save Sim Details choosers by Ctrl+V, the middle button and the
#     field's menu (a key typed after each paste is in the field at once);
#   - another program's drags (kx_drag_source, the desktop's drag-and-drop
#     protocol) onto the Base's name: a text taken whole and answered as a
#     copy, also when a move was asked, "ä" refused with its box, a drag
#     that may only move refused, a drop whose program never sends its
#     data given up after the paste's second of wait, the window answering
#     meanwhile (its File menu opens); a file dragged onto the model chooser's
#     name field for a move gives its path and is answered as a copy;
#   - the about box's Ctrl+C puts its texts on the clipboard;
#   - two windows, one keep folder (two runtime folders, each window in a
#     copy of the example of its own): the first's Run All writes its
#     simulation to the keep folder before its first part runs (the model
#     a stand-in that notes its process id and sleeps), the second's Run
#     All is refused with a box that names that part, and neither that
#     refusal nor the second window's close writes anything into the keep
#     folder.
# The program writes a map of every visible control's place on the screen
# (DRAVOLIN_CONTROL_MAP); the script clicks and checks from it.
#
# Usage: scripts/keep-folder-and-paste.sh [build-folder] [picture-folder]
# The steps' log and, on a failure, pictures of the windows stay in the
# picture folder (the ctest test keeps them in build/gui/main/keep-folder-and-paste).
set -eu
build=${1:-build}
out=${2:-keep-folder-and-paste}
prog="$build/apps/dravolin/dravolin"
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/window-walk-lib.sh"
window_run_start "$build" "xvfb, xauth, util-linux, xdotool, x11-apps, x11-utils, x11-xserver-utils, xclip and openbox" Xvfb xauth mcookie xdotool xwd xwininfo xprop xset xclip openbox
[ -x "$build/platform/window/kx_drag_source" ] || { echo "no $build/platform/window/kx_drag_source: build the kx_drag_source target first" >&2; exit 1; }
cp "$build/platform/window/kx_drag_source" "$work/prog/"
mkdir "$work/home"
example_layout "$work" "$build" "$root"
# The jobs' model notes its process id and sleeps.
sleeping_model "$work" "$work/example"
cp -r "$work/example" "$work/example2"

cat > "$work/walk.sh" <<'EOF'
set -eu
work=$1 out=$2
. "$3"
example_session
openbox > "$work/wm.log" 2>&1 &
wmpid=$!
trap 'kill $wmpid 2>/dev/null || true; [ -z "${dravolin:-}" ] || kill "$dravolin" 2>/dev/null || true
  [ -z "${second:-}" ] || kill "$second" 2>/dev/null || true; [ -z "${owner:-}" ] || kill -CONT "$owner" 2>/dev/null || true
  [ -z "${owner:-}" ] || kill "$owner" 2>/dev/null || true' EXIT
for _k in $(seq 1 300); do xprop -root _NET_SUPPORTED >/dev/null 2>&1 && break; sleep 0.1; done
xprop -root _NET_SUPPORTED >/dev/null 2>&1 || fail "openbox did not start: $(tail -n 3 "$work/wm.log")"
# A key held down past the repeat delay on a loaded machine (xdotool
# types "ä" by a key it maps for it) must not type it twice.
xset r off
example_loaded
shownname() { find control SimAnameMaskEdit | cut -f7; }
# Waits until the Base's name shows $1.
nameis() {
  for _k in $(seq 1 25); do [ "$(shownname)" = "$1" ] && return 0; sleep 0.2; done
  fail "$2: the Base's sim name shows \"$(shownname)\", not \"$1\""
}
# The box that came up says $1; Enter closes it.
boxsays() {
  for _k in $(seq 1 50); do [ -n "$(dialogs)" ] && break; sleep 0.2; done
  [ -n "$(dialogs)" ] || fail "$2: no box (the name shows \"$(shownname)\")"
  box=$(awk -F '\t' '$1 == "control" && $2 == "Message" { print $7; exit }' "$map")
  case $box in *"$1"*) ;; *) fail "$2: the box says \"$box\"" ;; esac
  say "$2: $box"
  xdotool key Return
  for _k in $(seq 1 50); do [ -z "$(dialogs)" ] && break; sleep 0.2; done
  [ -z "$(dialogs)" ] || fail "Enter did not close the box"
  sleep 0.4
}
# The selection's owner: xclip holding a text, until it is ended.
own() {
  [ -z "${owner:-}" ] || { kill -CONT "$owner" 2>/dev/null || true; kill "$owner" 2>/dev/null || true; }
  printf "$2" > "$work/pasted"
  xclip -quiet -selection "$1" -i "$work/pasted" 2>/dev/null &
  owner=$!
  for _k in $(seq 1 50); do [ "$(xclip -o -selection "$1" 2>/dev/null)" = "$(printf "$2")" ] && break; sleep 0.1; done
}

start_example
page 2
# Ctrl+V into a name emptied by End and BackSpace.
click control SimAnameMaskEdit
xdotool key End BackSpace BackSpace BackSpace
nameis ZZZ "End and BackSpace"
own clipboard PL3
xdotool key ctrl+v
nameis PL3 "\"PL3\" pasted by Ctrl+V"
say "\"PL3\" pasted by Ctrl+V into ZZZ: PL3"
# The middle button at the name's end.
own primary Q_2
set -- $(centre "$(find control SimAnameMaskEdit)")
xdotool mousemove $(($1 + 20)) "$2" click 2
nameis Q_2 "\"Q_2\" pasted by the middle button"
say "\"Q_2\" pasted by the middle button: Q_2"
# A newline pasted, "ä" typed: refused, the name as before.
own clipboard 'P\n1'
click control SimAnameMaskEdit
xdotool key Home ctrl+v
boxsays "A newline cannot be part of a sim name" "P, a newline and 1 pasted"
nameis Q_2 "after the refused paste"
click control SimAnameMaskEdit
xdotool key Home
xdotool type --delay 80 "Pä1"
boxsays "\"ä\" cannot be part of a sim name" "\"Pä1\" typed"
nameis Q_2 "after \"Pä1\""
say "the newline pasted and \"ä\" typed refused, naming them: the name stays Q_2"
# The owner stopped, as a hung program: the window answers.
own clipboard XYZ
kill -STOP "$owner"
click control SimAnameMaskEdit
xdotool key ctrl+a ctrl+v
sleep 1.5
xdotool mousemove $(centre "$(find menu "&File")") click 1
for _k in $(seq 1 10); do [ -n "$(find menuitem "E&xit")" ] && break; sleep 0.2; done
[ -n "$(find menuitem "E&xit")" ] || fail "a paste from a stopped program: the File menu did not open within 3.5 s"
xdotool key Escape
sleep 0.5
nameis Q_2 "a paste from a stopped program"
say "a paste from a stopped program: the window answers, the name stays Q_2"
kill -CONT "$owner"

# The choosers' name fields (Select Model, Save Sim Details) take pastes as
# the window's own fields do: from a program that does not answer (xclip
# stopped) by Ctrl+V, the middle button and the field's menu, each paste
# waits its second and brings nothing, and a key typed after it is in the
# field at once.
field() { awk -F '\t' '$1 == "widget" && $2 == "QLineEdit" { print; exit }' "$map"; }
fieldis() {
  for _k in $(seq 1 25); do [ "$(field | cut -f7)" = "$1" ] && return 0; sleep 0.2; done
  fail "$2: the chooser's name field holds \"$(field | cut -f7)\", not \"$1\" 5 s after"
}
chooserpastes() {
  window "$1"
  sleep 0.8
  set -- "$1" $(centre "$(field)")
  xdotool mousemove "$2" "$3" click 1 key ctrl+a
  xdotool type --delay 50 m1
  fieldis m1 "$1: m1 typed"
  own clipboard XYZ
  kill -STOP "$owner"
  xdotool key End ctrl+v
  xdotool type k
  fieldis m1k "$1: Ctrl+V from a stopped program, then k"
  kill -CONT "$owner"
  own primary XYZ
  kill -STOP "$owner"
  set -- "$1" $(field | awk -F '\t' '{ printf "%d %d\n", $3 + $5 - 4, $4 + $6 / 2 }')
  xdotool mousemove "$2" "$3" click 2
  xdotool type k
  fieldis m1kk "$1: the middle button from a stopped program, then k"
  kill -CONT "$owner"
  own clipboard XYZ
  kill -STOP "$owner"
  xdotool mousemove "$2" "$3" click 3
  for _k in $(seq 1 25); do [ -n "$(find menuitem "&Paste")" ] && break; sleep 0.2; done
  [ -n "$(find menuitem "&Paste")" ] || fail "$1: the name field's menu has no Paste"
  clickline find menuitem "&Paste"
  xdotool key End
  xdotool type k
  fieldis m1kkk "$1: the field's Paste from a stopped program, then k"
  kill -CONT "$owner"
  say "$1: pastes from a stopped program by Ctrl+V, the middle button and the field's menu leave it answering"
  clicktext widget Cancel
  gone "$1" || fail "Cancel did not close $1"
  sleep 0.5
}
page 1
click control ChangeModelButton
chooserpastes "Select Model"
click menu "&File"
click menuitem "Save Simulation Details &As..."
chooserpastes "Save Sim Details"

# Another program's drags (the desktop's drag-and-drop protocol) onto the
# Base's sim name and the model chooser's name field: a drop is a paste of
# what it brings, answered as a copy or refused, never as a move.
drag() {
  _to=$1 _what=$2
  shift 2
  set -- $(centre "$_what") "$@"
  "$work/prog/kx_drag_source" "$_to" "$@" > "$work/drag.out" 2>&1 || fail "the drag got no answer: $(cat "$work/drag.out")"
  answer=$(grep -E '^(status|finished)' "$work/drag.out" | tr '\n' ';')
}
answered() { [ "$answer" = "$1" ] || fail "$2: the drop was answered \"$answer\", not \"$1\" ($(tr '\n' ';' < "$work/drag.out"))"; }
copied="status accepted=1 action=XdndActionCopy;finished accepted=1 action=XdndActionCopy;"
refused="status accepted=0 action=none;"
page 2
drag "$win" "$(find control SimAnameMaskEdit)" copy text/plain=PL4 UTF8_STRING=PL4
answered "$copied" "\"PL4\" dropped for a copy"
nameis PL4 "\"PL4\" dropped"
drag "$win" "$(find control SimAnameMaskEdit)" move,copy UTF8_STRING=PL5 text/plain=PL5
answered "$copied" "\"PL5\" dropped for a move or a copy"
nameis PL5 "\"PL5\" dropped for a move or a copy"
drag "$win" "$(find control SimAnameMaskEdit)" move UTF8_STRING=PL6 text/plain=PL6
answered "$refused" "\"PL6\" dropped for a move only"
nameis PL5 "\"PL6\" dropped for a move only"
drag "$win" "$(find control SimAnameMaskEdit)" copy UTF8_STRING=Pä6 text/plain=Pä6
answered "$copied" "\"Pä6\" dropped"
boxsays "\"ä\" cannot be part of a sim name" "\"Pä6\" dropped"
nameis PL5 "after \"Pä6\" dropped"
say "drops onto the sim name: taken whole as a copy, refused with a box naming \"ä\", a move refused"
# A drag whose program never answers the window's request for its data (a
# hung or busy program): the drop waits as a paste does, the window
# answers, the drop is given up and the name stays.
"$work/prog/kx_drag_source" --silent "$win" $(centre "$(find control SimAnameMaskEdit)") copy text/plain=PL7 UTF8_STRING=PL7 \
  > "$work/drag.out" 2>&1 &
dragger=$!
sleep 1.5
xdotool mousemove $(centre "$(find menu "&File")") click 1
for _k in $(seq 1 10); do [ -n "$(find menuitem "E&xit")" ] && break; sleep 0.2; done
[ -n "$(find menuitem "E&xit")" ] || fail "a drop from a program that does not answer: the File menu did not open within 3.5 s"
xdotool key Escape
wait "$dragger" || fail "a drop from a program that does not answer: the drop got no answer: $(cat "$work/drag.out")"
grep -q "^finished accepted=0" "$work/drag.out" ||
  fail "a drop from a program that does not answer was not given up: $(tr '\n' ';' < "$work/drag.out")"
nameis PL5 "a drop from a program that does not answer"
say "a drop from a program that does not answer: $(grep '^waited' "$work/drag.out"), the window answers, the name stays PL5"
page 1
click control ChangeModelButton
window "Select Model"
sleep 0.8
chooser=$(awk -F '\t' '$1 == "window" && $7 == "Select Model" { print $2; exit }' "$map")
file="$work/example/model/minicge"
drag "$chooser" "$(field)" move,copy "text/uri-list=file://$file" "text/plain=$file" "UTF8_STRING=$file"
answered "$copied" "the model file dragged for a move or a copy onto the chooser's name field"
fieldis "$file" "the model file dropped onto the chooser's name field"
drag "$chooser" "$(field)" move "text/uri-list=file://$file"
answered "$refused" "the model file dragged for a move only onto the chooser's name field"
say "drops onto the chooser's name field: the file's path taken as a copy, a move refused"
# (The path dropped may have opened the chooser's list of completions: a
# click into the name field closes it.)
xdotool mousemove $(centre "$(field)") click 1
sleep 0.5
clicktext widget Cancel
gone "Select Model" || fail "Cancel did not close Select Model"
sleep 0.5
# The about box's Ctrl+C.
own clipboard nothing
click menu "&Help"
click menuitem "&About Dravolin/Diagnostics"
window " About Dravolin"
xdotool key ctrl+c
sleep 1
copied=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true)
case $copied in Dravolin*"Version "*"File: "*) ;; *) fail "the about box's Ctrl+C: the clipboard holds \"$copied\"" ;; esac
say "the about box's Ctrl+C: $(echo "$copied" | head -n 1) ..."
xdotool key Escape
gone " About Dravolin" || fail "Escape did not close the about box"
click menu "&File"
click menuitem "E&xit"
ended "the first window"

# Two windows, one keep folder: the second's job loaded by a batch run
# (its simulation kept aside), then the first's, whose window starts; the
# second's then starts on the simulation kept aside, in its own runtime
# folder.
sums() { (cd "$keep" && md5sum Dravolin.ini DrvlSim.txt bigjobs.log $(ls base.ini rbase.ini pol.ini 2>/dev/null) 2>&1); }
(cd "$work/example2" && QT_QPA_PLATFORM=offscreen "$work/prog/dravolin" -loadsim minicge-dyn.ds1 > "$work/loadsim2.out" 2>&1) ||
  fail "the batch load of the second example failed: $(cat "$work/loadsim2.out")"
sed -i -e 's/^Last Run in Batch Mode=1/Last Run in Batch Mode=0/' "$keep/Dravolin.ini"
cp "$keep/Dravolin.ini" "$keep/DrvlSim.txt" "$work/"
example_loaded
firstmap=$map
start_example
first=$dravolin
cp "$work/Dravolin.ini" "$work/DrvlSim.txt" "$keep/"
touch -d '-1 minute' "$keep/Dravolin.ini" "$keep/DrvlSim.txt"
touch "$work/kept"
simdir() { tr -d '\r' < "$keep/Dravolin.ini" | sed -n 's/^Sim Directory=//p'; }
[ "$(simdir)" = "$work/example2" ] || fail "the second example's options name the folder $(simdir)"
# The first window's Run All, until its first part's model runs.
run_all_until_model
say "the first window's job runs: model $model"
[ "$(simdir)" = "$work/example" ] ||
  fail "the first window's job runs, but the keep folder's options name the simulation of $(simdir)"
[ -n "$(command find "$keep/DrvlSim.txt" -newer "$work/kept")" ] ||
  fail "the first window's job runs, but the keep folder's DrvlSim.txt is not its"
say "the first window's job kept its simulation before its first part"
before=$(sums)
# The second window, in its own runtime folder.
map="$work/map2.txt"
export DRAVOLIN_CONTROL_MAP="$map" XDG_RUNTIME_DIR="$work/run2"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
rm -f "$map"
(cd "$work/example2" && exec env -u QT_QPA_PLATFORM "$work/prog/dravolin") &
second=$!
for _k in $(seq 1 $long); do
  awk -F '\t' '$1 == "window" && $7 ~ /^Dravolin - minicge/ { f = 1 } END { exit !f }' "$map" 2>/dev/null && break
  sleep 0.2
done
[ -z "$(dialogs)" ] || fail "a box at the second window's start: $(dialogs | tail -n 1)"
sleep 1
clickline find control RunAllPanel
for _k in $(seq 1 50); do [ -n "$(dialogs)" ] && break; sleep 0.2; done
box=$(awk -F '\t' '$1 == "control" && $2 == "Message" { print $7; exit }' "$map")
case $box in
  *"Cannot start the job since a part of a job of another copy of Dravolin in the keep folder $keep is still running: process $model ("*) ;;
  *) fail "the second window's Run All: the box says \"$box\" (the first's model is process $model)" ;;
esac
say "the second window's Run All: $box"
clickline findtext control OK
sleep 1
[ "$(wc -l < "$work/model.pids")" = 1 ] || fail "the second window's job started a model"
[ "$(sums)" = "$before" ] || fail "the second window's refused job wrote into the keep folder: $(sums)"
click menu "&File"
click menuitem "E&xit"
dravolin=$second
ended "the second window"
second=""
[ "$(sums)" = "$before" ] || fail "the second window's close wrote into the keep folder: $(sums)"
say "the second window's refusal and close wrote nothing into the keep folder"
# The first window's job stopped by closing it.
map=$firstmap
dravolin=$first
click menu "&File"
click menuitem "E&xit"
for _k in $(seq 1 50); do [ -n "$(dialogs)" ] && break; sleep 0.2; done
clickline findtext control "&Yes"
ended "the first window, its job running"
say "done"
EOF
sh "$root/scripts/x-session.sh" -s "-screen 0 1280x1024x24" sh "$work/walk.sh" "$work" "$out" "$root/scripts/window-walk-lib.sh"
echo "steps in $out/steps.log"
