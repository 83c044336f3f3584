#!/bin/sh
# Drives the built dravolin on a small screen (800x600) under a window
# manager (openbox), at the largest font, by real clicks and keys, as a
# person with a small screen would:
#  - the window with its frame stays on the screen (the font size's control
#    whole in reach), and no control of the bottom panel lies over another;
#  - File > Load Simulation Details opens its chooser on the screen;
#  - Tab into the Results page's list of individual years and into the Sim
#    Overview page's start year brings each whole into view;
#  - on the Model / Data page a first-period file whose name holds a quote
#    and a double quote, typed into the chooser's name field, is taken by
#    Enter as one chosen from its list is, and such a name typed into the
#    Save Sim Details chooser is saved whole.
# The program writes a map of every visible control's place on the screen
# (DRAVOLIN_CONTROL_MAP); the script clicks from it and checks the places.
#
# Usage: scripts/drive-small-screen.sh [build-folder] [picture-folder]
# (pictures "NN-what-window.xwd" and a log of the steps stay in the
# picture folder; the ctest test keeps them in build/gui/main/small-screen).
set -eu
build=${1:-build}
out=${2:-small-screen}
prog="$build/apps/dravolin/dravolin"
standin="$build/gui/engine/kx_standin"
for t in Xvfb xauth mcookie xdotool xwd openbox; do
  command -v "$t" >/dev/null || { echo "$t is missing: install xvfb, xauth, util-linux, xdotool, x11-apps and openbox" >&2; exit 1; }
done
[ -x "$prog" ] || { echo "no $prog: build the dravolin target first" >&2; exit 1; }
[ -x "$standin" ] || { echo "no $standin: build the kx_standin target first" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/*.xwd "$out"/steps.log "$out"/map-at-failure.txt
work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
for d in keep temp run prog sims model; do mkdir -p "$work/$d"; chmod 700 "$work/$d"; done
root=$(cd "$(dirname "$0")/.." && pwd)
lib="$root/scripts/window-walk-lib.sh"
. "$lib"
standin_layout "$work" "$build" "$prog" "$standin" "$root"
echo "params" > "$work/sims/par'am \"q\".har"

cat > "$work/drive.sh" <<'EOF'
set -eu
work=$1 out=$2
. "$3"
map="$work/map.txt"
log="$out/steps.log"
n=0
long=300
eval "$(xdotool getdisplaygeometry --shell)"
screen="0 0 $WIDTH $HEIGHT"
# A window's frame, as the window manager framed it, on the screen.
# (A loaded machine may take a while to lay the window out and to frame
# it: the map is looked at for ten seconds.)
onscreen() {
  for _k in $(seq 1 50); do
    line=$(awk -F '\t' -v t="$1" '$1 == "window" && $7 ~ t { print; exit }' "$map")
    [ -n "$line" ] && inside $(rect "$line") $screen && break
    sleep 0.2
  done
  [ -n "$line" ] || fail "no window \"$1\""
  inside $(rect "$line") $screen || fail "the window \"$1\" with its frame ($(rect "$line")) is not on the $screen screen"
  say "window \"$1\" with its frame at $(rect "$line"): on the screen"
}

cd "$work/sims"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _k in $(seq 1 100); do xdotool get_desktop >/dev/null 2>&1 && break; sleep 0.1; done
# The temporary folder from a runtime folder of the user's with a long
# name, as the only source (no KXTEMP, TMP or TEMP): taken as any other.
xdg="$work/run/a-runtime-folder-with-a-name-of-more-than-fifty-characters"
mkdir -p "$xdg"
chmod 700 "$xdg"
export KXKEEP="$work/keep" XDG_RUNTIME_DIR="$xdg" DRAVOLIN_CONTROL_MAP="$map"
env -u QT_QPA_PLATFORM -u KXTEMP -u TMP -u TEMP "$work/prog/dravolin" &
dravolin=$!
trap 'kill $dravolin 2>/dev/null || true; kill $wm 2>/dev/null || true' EXIT
for _k in $(seq 1 $long); do [ -f "$map" ] && break; sleep 0.2; done
window "Dravolin"
sleep 2
# Questions of the first start: No, else OK.
for _k in $(seq 1 20); do
  [ -n "$(dialogs)" ] || break
  say "at start: $(dialogs | tail -n 1)"
  if [ -n "$(findtext control '&No')" ]; then clicktext control "&No"; else clicktext control OK; fi
  sleep 1
done
shot start
kill -0 "$dravolin" 2>/dev/null || fail "dravolin ended at its start"
ls -d "$xdg"/KXTEMP/Dravolintemp/run-* >/dev/null 2>&1 || fail "no temporary folder of the run in the runtime folder $xdg"
say "the temporary folder is in the runtime folder of ${#xdg} characters"
# The largest font: the font size's up button clicked until it is reached
# (one click at a time at the control's place of the moment: the bottom
# panel is laid out again after each).
for _i in $(seq 1 14); do
  at=$(find control btnFontSize | awk -F '\t' '{ printf "%d %d\n", $3 + $5 / 2, $4 + $6 / 4 }')
  xdotool mousemove $at click 1
  sleep 0.4
done
# The layout follows 300 ms after the last change, the frame once the
# window manager has told it: the map is read until it holds still.
was=""
for _k in $(seq 1 20); do
  sleep 0.6
  now=$(awk -F '\t' '$1 == "window" || ($1 == "control" && ($2 == "IntroLabel3" || $2 == "BottomPanel" || $2 == "HelpBtnPanel1"))' "$map")
  [ "$now" = "$was" ] && break
  was=$now
done
say "font: the introduction's text $(find control IntroLabel3 | cut -f9) px high"

# The window with its frame on the screen, the font size's control whole.
onscreen "^Dravolin"
# (The X window, as large as its frame holds; its place as xdotool tells
# it counts the frame twice.)
w=$(awk -F '\t' '$1 == "window" && $7 ~ /^Dravolin/ { print $2; exit }' "$map")
eval "$(xdotool getwindowgeometry --shell "$w")"
set -- $(rect "$line")
[ "$WIDTH" -le "$3" ] && [ "$HEIGHT" -le "$4" ] || fail "the X window (${WIDTH}x${HEIGHT}) is larger than its frame ($3x$4)"
for c in BottomPanel btnFontSize; do
  inside $(rect "$(find control $c)") $screen || fail "$c ($(rect "$(find control $c)")) is off the screen"
done
# No control of the bottom panel over another.
awk -F '\t' '$1 == "control" && ($2 ~ /Panel$/ || $2 == "HelpBtnPanel1" || $2 == "btnFontSize") && $2 != "BottomPanel" { print $2, $3, $4, $5, $6 }' "$map" > "$work/bottom.txt"
say "bottom panel: $(tr '\n' ';' < "$work/bottom.txt")"
awk '{ n[NR] = $1; x[NR] = $2; y[NR] = $3; w[NR] = $4; h[NR] = $5 }
  END { for (i = 1; i <= NR; i++) for (j = i + 1; j <= NR; j++)
          if (x[i] < x[j] + w[j] && x[j] < x[i] + w[i] && y[i] < y[j] + h[j] && y[j] < y[i] + h[i]) {
            print n[i] " lies over " n[j]; bad = 1 }
        exit bad }' "$work/bottom.txt" > "$work/over.txt" || fail "in the bottom panel $(head -n 1 "$work/over.txt")"
[ "$(wc -l < "$work/bottom.txt")" -ge 5 ] || fail "the bottom panel shows $(wc -l < "$work/bottom.txt") controls"
say "the window, its frame and its bottom panel on the screen at the largest font"

# The Load Simulation Details chooser on the screen.
click menu "&File"
click menuitem "&Load Simulation Details..."
window "Choose Sim Details file to load"
sleep 1
shot load-chooser
onscreen "^Choose Sim Details file to load$"
for b in OKBtn CancelBtn HelpBtn; do
  inside $(rect "$(find control $b)") $screen || fail "the chooser's $b ($(rect "$(find control $b)")) is off the screen"
done
click control CancelBtn
gone "Choose Sim Details file to load" || fail "Cancel did not close the load chooser"
# Its word on no file chosen: OK.
sleep 1
if [ -n "$(dialogs)" ]; then
  say "after Cancel: $(dialogs | tail -n 1)"
  clicktext control OK
fi

# Tab into the pages that scroll: each control whole in view.
page 4
tabto YearsListBox1
page 2
tabto StartYearMaskEdit

# The model, then a first-period file whose name holds quotes, typed.
page 1
click control ChangeModelButton
window "Select Model"
onscreen "^Select Model$"
sleep 0.8
xdotool type --delay 20 "$work/model/vosk"
sleep 0.5
xdotool key Return
sleep 0.5
# (The typing may have opened the chooser's list of completions, which
# takes the first Enter.)
hastitle "Select Model" && { xdotool key Return; sleep 0.5; }
gone "Select Model" || fail "the model's chooser did not close"
waitfor "Model (click for details): $work/model/vosk" || fail "the model was not loaded"
BUTTON=3 click control "FirstYearInputFilesListBox:0"
for _k in $(seq 1 $long); do
  item=$(awk -F '\t' '$1 == "menuitem" && $2 ~ /Select or change/ { print; exit }' "$map")
  [ -n "$item" ] && break
  sleep 0.2
done
[ -n "$item" ] || fail "the list's popup did not open"
set -- $(centre "$item")
xdotool mousemove "$1" "$2" click 1
title="Please select actual data file corresponding to file with Logical name FID"
window "$title"
sleep 0.8
xdotool type --delay 20 "$work/sims/par'am \"q\".har"
sleep 0.5
# A click into the name field closes the list of completions; then Enter.
at=$(awk -F '\t' -v t="$work/sims/par'am \"q\".har" '$1 == "widget" && $2 == "QLineEdit" && $7 == t { printf "%d %d", $3 + $5 / 2, $4 + $6 / 2; exit }' "$map")
[ -n "$at" ] || fail "the typed name is not in the chooser's name field"
xdotool mousemove $at click 1
sleep 0.5
shot typed-quote
xdotool key Return
gone "$title" || fail "Enter did not take the typed name par'am \"q\".har (the chooser stays open)"
waitfor "$work/sims/par'am \"q\".har" || fail "the typed name is not the first-period file"
say "the typed name par'am \"q\".har taken by Enter"
# The same in a Save chooser: the whole name, not the part between the
# double quotes.
click menu "&File"
click menuitem "Save Simulation Details &As..."
window "Save Sim Details"
sleep 0.8
xdotool type --delay 20 "$work/sims/s\"q\"x.ds1"
sleep 0.5
at=$(awk -F '\t' -v t="$work/sims/s\"q\"x.ds1" '$1 == "widget" && $2 == "QLineEdit" && $7 == t { printf "%d %d", $3 + $5 / 2, $4 + $6 / 2; exit }' "$map")
[ -n "$at" ] || fail "the typed name is not in the Save chooser's name field"
xdotool mousemove $at click 1
sleep 0.3
xdotool key Return
gone "Save Sim Details" || fail "Enter did not take the typed name s\"q\"x.ds1 in the Save chooser"
for _k in $(seq 1 50); do [ -f "$work/sims/s\"q\"x.ds1" ] && break; sleep 0.2; done
[ -f "$work/sims/s\"q\"x.ds1" ] || fail "s\"q\"x.ds1 was not saved (the folder holds: $(ls "$work/sims" | tr '\n' ' '); $(dialogs | tail -n 1))"
say "the typed name s\"q\"x.ds1 saved whole"
shot done
say "done"
EOF
sh "$root/scripts/x-session.sh" -s "-screen 0 800x600x24" sh "$work/drive.sh" "$work" "$out" "$lib"
echo "pictures and steps in $out"
