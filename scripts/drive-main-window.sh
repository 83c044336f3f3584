#!/bin/sh
# Drives the built dravolin on a virtual display with the mouse, as a
# person would: chooses the model and its first-period data on the
# Model / Data page, sets the periods and sim names, saves the sim details,
# loads them back, changes the solution method, runs the Base, sees the
# Results page come forward, resizes the window and sees the pages follow.
# Then, on the bundled example (model/minicge/dynamic) with its own model
# program: its sim details loaded, a Base closure checked from the Closure /
# Shock page's popup (passed, then refused with the model's reason when it
# has one exogenous component too many), all Base closures checked from the
# Tasks menu, and five periods whose fifth uses the alternative solution
# method saved and loaded while the window shows three: the fifth keeps its
# mark ("2025*"). The about box closes by Escape, the help window shows its
# contents page, F1 on an open menu its page, F1 and the Help button in the
# SEQ, part-run, scenarios and clean-up dialogs one page each, and every page is seen at
# the smallest and the largest font (on this screen the pages scroll there). Last,
# File > Exit while the example's job runs, Yes to closing down: the model
# ends with the window. Keys are used only to type names and to press Escape. The program writes a map of every
# visible control's place on the screen (DRAVOLIN_CONTROL_MAP); the script
# clicks from it, checks that the X window is as large as the laid-out
# window, and keeps a picture of each top-level window by its id (xwd -id:
# in a picture of the whole screen a modal box is black).
#
# Usage: scripts/drive-main-window.sh [build-folder] [picture-folder]
# (EXAMPLE_ONLY=1 runs only the example's steps, right after the start.)
# The pictures ("NN-what-window.xwd"; xwud -in FILE shows one) and a log of
# the steps stay in the picture folder; the ctest test of gui/main keeps
# them in build/gui/main/main-window-mouse.
set -eu
build=${1:-build}
out=${2:-main-window-mouse}
prog="$build/apps/dravolin/dravolin"
standin="$build/gui/engine/kx_standin"
for t in Xvfb xauth mcookie xdotool xwd; do
  command -v "$t" >/dev/null || { echo "$t is missing: install xvfb, xauth, util-linux, xdotool and x11-apps" >&2; exit 1; }
done
[ -x "$prog" ] || { echo "no $prog: build the dravolin target first" >&2; exit 1; }
[ -x "$standin" ] || { echo "no $standin: build the kx_standin target first" >&2; exit 1; }
[ -x "$build/apps/minicge/minicge" ] || { echo "no $build/apps/minicge/minicge: build the minicge target first" >&2; exit 1; }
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
# The working folder: closure, shock and data files of three yearly periods.
for c in run98.cls run99.cls run00.cls; do printf 'exogenous all ;\r\n' > "$work/sims/$c"; done
for s in RUN98.BSH RUN99.BSH RUN00.BSH; do printf 'shock x = 1 ;\r\n' > "$work/sims/$s"; done
echo "fid of 1997" > "$work/sims/fid98.har"
echo "params" > "$work/sims/par.har"
echo "map" > "$work/sims/results.map"
# The bundled example as scripts/example-dynamic.sh lays it out: its files,
# the first period's data and, in model/, the model program.
example_layout "$work" "$build" "$root"

cat > "$work/drive.sh" <<'EOF'
set -eu
work=$1 out=$2
. "$3"
map="$work/map.txt"
log="$out/steps.log"
n=0
# How often a wait looks, 0.2 s apart, for what a step brings: generous, as
# a machine under load may take long to draw a window (the map is written
# every 200 ms by the program, which may itself get little time). Two
# minutes: copying a scenario into its archive took more than 30 s beside
# the whole suite on a loaded machine, and longer in the sanitizer build.
long=600
# The map's helpers (find, click, window, gone, dialogs, waitfor, ...) are
# the library's.
# Only the main window on the screen (a dialog that closed is gone).
nodialog() {
  for _k in $(seq 1 $long); do
    awk -F '\t' '$1 == "window" && $7 !~ /^Dravolin/ && $7 !~ /^Please Wait/ { f = 1 } END { exit f }' "$map" && return 0
    sleep 0.2
  done
}
# A button of the main window that opens a dialog: clicked again when the
# click was lost (a machine under load may still be closing the last box).
opens() {
  for _try in 1 2 3; do
    nodialog
    click control "$1"
    for _k in $(seq 1 50); do
      hastitle "$2" && return 0
      sleep 0.2
    done
    say "no \"$2\" yet after a click on $1: again"
  done
  fail "no window \"$2\" after clicks on $1"
}
typename() { sleep 0.8; xdotool type --delay 20 "$1"; sleep 0.3; }
# A menu of the menu bar opened by a click, then its item clicked; the
# window the item opens is waited for (the menu opened again when the
# click was lost).
menu() {
  for _try in 1 2 3; do
    nodialog
    click menu "$1"
    for _k in $(seq 1 50); do
      [ -n "$(find menuitem "$2")" ] && break 2
      sleep 0.2
    done
    say "menu $1 not open yet: again"
  done
  [ -n "$(find menuitem "$2")" ] || fail "no item \"$2\" in the menu $1"
  sleep 0.3
  click menuitem "$2"
  say "menu $1, item $2"
  [ -z "${3:-}" ] || window "$3"
}
# Any window besides the main one.
# Waits for a box besides the main window that says the text (given
# whole, or a part of it), keeps a picture and clicks its button.
answer() {
  for _k in $(seq 1 $long); do
    [ -n "$(dialogs)" ] && grep -qF -- "$1" "$map" && break
    sleep 0.2
  done
  [ -n "$(dialogs)" ] && grep -qF -- "$1" "$map" || fail "no box saying \"$1\""
  sleep 0.3
  shot "$3"
  _title=$(dialogs | tail -n 1)
  clicktext control "$2"
  say "\"$1\" ($_title): $2"
  sleep 0.3
}
# The middle of the chooser's name field: the first line edit among the
# widgets of the last window besides the main one (the map lists each
# window's widgets after its line; the main window's own list holds its
# dialogs' widgets too, and line edits of its own that the dialog covers).
namefield() {
  awk -F '\t' '$1 == "window" { d = $7 !~ /^Dravolin/ && $7 !~ /^Please Wait/; if (d) at = ""; next }
    d && at == "" && $1 == "widget" && $2 == "QLineEdit" { at = sprintf("%d %d", $3 + $5 / 2, $4 + $6 / 2) }
    END { if (at != "") print at }' "$map"
}
# A file chooser's name typed, then its button clicked. A click into the
# name field first closes the list of completions the typing opened. Keys
# typed while a chooser that has just opened does not yet have the focus
# (a machine under load) are lost: the name is then typed again into the
# name field, clicked first and emptied.
choose() {
  typename "$1"
  for _try in 1 2 3; do
    for _k in $(seq 1 25); do
      [ -n "$(findtext widget "$1")" ] && break 2
      sleep 0.2
    done
    at=$(namefield)
    [ -n "$at" ] || fail "no name field in the chooser"
    say "the name \"$1\" is not in the chooser's name field: typed again"
    xdotool mousemove $at click 1
    sleep 0.5
    xdotool key ctrl+a BackSpace
    typename "$1"
  done
  sleep 0.5
  clicktext widget "$1"
  clicktext widget "$2"
}
shown() { awk -F '\t' '$1 == "tab" && $8 == "*" { print $2 }' "$map"; }
caption() { awk -F '\t' '$1 == "window" && $7 ~ /^Dravolin/ { print $7; exit }' "$map"; }
# A grid's cell ("Grid:col:row") of the text, clicked (BUTTON as for click).
findcell() { awk -F '\t' -v g="$1:" -v t="$2" '$1 == "control" && index($2, g) == 1 && $7 == t { print; exit }' "$map"; }
clickcell() { clickline findcell "$1" "$2"; }
page() {
  nodialog
  click tab "TabbedNotebook1:$1"
  for _k in $(seq 1 $long); do
    [ "$(shown)" = "TabbedNotebook1:$1" ] && break
    sleep 0.2
  done
  [ "$(shown)" = "TabbedNotebook1:$1" ] || fail "page $1 not shown after a click on its tab (shown: $(shown))"
  say "page $1 shown"
}
# The X window's size is the laid-out window's, and the pages and the
# bottom panel span it.
mainwin() { awk -F '\t' '$1 == "window" && $7 ~ /^Dravolin/ { print $2; exit }' "$map"; }
# The layout follows a change of size 300 ms after it, and the map shows it
# at its next writing: on a loaded machine that may take a while.
laidout() {
  win=$(mainwin)
  eval "$(xdotool getwindowgeometry --shell "$win")"
  m=$(awk -F '\t' '$1 == "window" && $7 ~ /^Dravolin/ { print $5 "x" $6; exit }' "$map")
  [ "${WIDTH}x${HEIGHT}" = "$m" ] || { why="X window ${WIDTH}x${HEIGHT}, laid out $m"; return 1; }
  for c in TabbedNotebook1 BottomPanel; do
    w=$(find control "$c" | cut -f5)
    [ "$w" = "$WIDTH" ] || { why="$c is $w wide in a window $WIDTH wide"; return 1; }
  done
}
sizes() {
  for _k in $(seq 1 $long); do
    laidout && break
    sleep 0.2
  done
  laidout || fail "$why"
  say "window ${WIDTH}x${HEIGHT} drawn whole"
}

# A sim-details file of the folder the load chooser shows, loaded whole.
loadsim() {
  menu "&File" "&Load Simulation Details..." "Choose Sim Details file to load"
  pickds1 "$1"
}
# The same once the load chooser shows the file's folder.
pickds1() {
  clickcell Grid "$1"
  clicktext control "Load"
  window "File: $1. Which parts to load?"
  shot "parts-$1"
  clicktext control "OK"
  for _k in $(seq 1 $long); do
    [ -z "$(dialogs)" ] && break
    # The program writes its map between loads, so the box just answered may
    # still be on it while the file loads: wait for it to go.
    q=$(dialogs | grep -vxF "File: $1. Which parts to load?" | tail -n 1)
    if [ -z "$q" ]; then
      sleep 0.2
      continue
    fi
    # A question on the way (the run records of the loaded sim): acknowledged.
    say "loading $1: $q"
    shot "loading-$1"
    if [ -n "$(findtext control '&No')" ]; then clicktext control "&No"; else clicktext control OK; fi
    sleep 0.5
  done
  say "sim details $1 loaded: $(caption)"
}
# Escape closes a window (pressed again when it did not have the keys yet).
escape() {
  for _try in 1 2 3; do
    xdotool key Escape
    for _k in $(seq 1 25); do
      hastitle "$1" || return 0
      sleep 0.2
    done
    say "\"$1\" still open after Escape: again"
  done
  fail "Escape did not close \"$1\""
}
# F1 on an open popup (opened by the right button on the control, once its
# entry shows) opens the page its Help entry opens.
popupf1() {
  BUTTON=3 click control "$1"
  for _k in $(seq 1 $long); do [ -n "$(find menuitem "$2")" ] && break; sleep 0.2; done
  [ -n "$(find menuitem "$2")" ] || fail "the popup of $1 did not open"
  xdotool key F1
  window "$3"
  sleep 0.5
  shot "popup-f1"
  escape "$3"
  say "F1 on the popup of $1 showed \"$3\""
}
# The Base closure cell of the first period: its popup's Check Closure.
checkclosure() {
  page 3
  BUTTON=3 click control "CMFtable:1:4"
  for _k in $(seq 1 $long); do [ -n "$(find menuitem 'Check &Closure')" ] && break; sleep 0.2; done
  click menuitem "Check &Closure"
}
# The bundled example with its own model program (minicge).
example_steps() {
  menu "&File" "&Load Simulation Details..." "Choose Sim Details file to load"
  # The load chooser's folder chooser takes clicks: its Cancel closes it,
  # and a folder typed and chosen by its button is loaded.
  click control ChangeButton
  window "Choose folder"
  shot load-folder-chooser
  clicktext widget "Cancel"
  gone "Choose folder" || fail "a click on Cancel did not close the load chooser's folder chooser"
  window "Choose Sim Details file to load"
  click control ChangeButton
  window "Choose folder"
  choose "$work/example" "&Choose"
  gone "Choose folder" || fail "a click on Choose did not close the load chooser's folder chooser"
  say "the load chooser's folder chooser took a click on Cancel and one on Choose"
  pickds1 minicge-dyn.ds1
  case "$(caption)" in "Dravolin - minicge "*) ;; *) fail "the example's model was not loaded (caption: $(caption))" ;; esac
  # The loaded folder and results map at once whole on the Sim Overview
  # page: the window took the width they need without a resize.
  page 2
  sizes
  shot example-sim-overview
  page 3
  shot example-closure-page
  say "example loaded, Closure / Shock top line: $(find control CMFPageTopPanel | cut -f7)"
  popupf1 "CMFtable:1:4" "&Help" "Dravolin Help: Closure / Shock page"
  popupf1 "CMFtable:0:4" "Help about solution methods" "Dravolin Help: Solution methods"
  # The Base closure passes the model's check; with one exogenous component
  # too many (all of a) the model refuses it and says what it needs.
  checkclosure
  answer "Closure is ok." OK closure-ok
  cp "$work/example/base.cls" "$work/example/base.ok"
  printf 'exogenous x y a p("agr") ;\nrest endogenous ;\n' > "$work/example/base.cls"
  checkclosure
  answer "You require 1 more endogenous." OK closure-refused
  answer "Do you want to look at it now?" "&No" closure-log
  mv "$work/example/base.ok" "$work/example/base.cls"
  say "Base closure checked: passed, and refused with one exogenous too many"
  menu "&Tasks" "Check all Base-case &Closures"
  answer "Check of all base case closures completed.  Everything was OK." OK example-closures
  # Five periods, the fifth with the alternative solution method, saved;
  # the example's three periods loaded; then the five loaded back.
  page 2
  BUTTON="--repeat 3 1" click control NumYearMaskEdit
  typename 5
  page 3
  for _k in $(seq 1 $long); do [ -n "$(find control CMFtable:0:8)" ] && break; sleep 0.2; done
  BUTTON=3 click control "CMFtable:0:8"
  for _k in $(seq 1 $long); do
    [ -n "$(find menuitem 'Use the alternative solution method for THIS year')" ] && break
    sleep 0.2
  done
  click menuitem "Use the alternative solution method for THIS year"
  for _k in $(seq 1 10); do
    [ -z "$(dialogs)" ] && break
    say "alternative method: $(dialogs | tail -n 1)"
    shot alternative
    clicktext control OK
    sleep 0.5
  done
  waitfor "2025*" || fail "the fifth period does not show the alternative method"
  shot five-periods
  menu "&File" "Save Simulation Details &As..." "Save Sim Details"
  choose five.ds1 "&Save"
  for _k in $(seq 1 $long); do [ -f "$work/example/five.ds1" ] && break; sleep 0.2; done
  [ -f "$work/example/five.ds1" ] || fail "five.ds1 was not saved"
  loadsim minicge-dyn.ds1
  page 3
  [ -z "$(find control CMFtable:0:8)" ] || fail "the example's three periods are not shown"
  shot three-periods
  loadsim five.ds1
  page 3
  waitfor "2025*" || fail "the fifth period lost its alternative method when loaded while three periods were shown"
  say "five periods loaded while three were shown: the fifth keeps its mark ($(find control CMFtable:0:8 | cut -f7))"
  shot five-loaded
}
# Run All on the example, then File > Exit while its first part runs and
# Yes to closing down: the program ends, and so does the model (a stand-in
# that notes its process id and sleeps; the check of the model's release
# before the job runs the real one); the part's stored input in the
# temporary folder is cleared.
close_during_job() {
  m="$work/example/model"
  mv "$m/minicge" "$m/minicge-real"
  printf '#!/bin/sh\ncase "$*" in *chkmodel*) exec "%s" "$@" ;; esac\necho $$ > "%s"\nexec sleep 300\n' \
    "$m/minicge-real" "$work/model.pid" > "$m/minicge"
  chmod 755 "$m/minicge"
  rm -f "$work/model.pid"
  nodialog
  click control RunAllPanel
  # The questions before the start: No to the advice on Solution files
  # for shocks, OK to the rest.
  for _k in $(seq 1 $long); do
    [ -s "$work/model.pid" ] && break
    if [ -n "$(dialogs)" ]; then
      say "before the start: $(dialogs | tail -n 1)"
      if grep -qF "We recommend that you use SOL Files" "$map"; then clicktext control "&No"; else clicktext control OK; fi
      sleep 1
    fi
    sleep 0.2
  done
  [ -s "$work/model.pid" ] || fail "the model of the job never started"
  model=$(cat "$work/model.pid")
  say "the model runs as $model"
  shot job-running
  menu "&File" "E&xit"
  answer "There are simulations running. Do you really want to close down Dravolin?" "&Yes" close-down
  for _k in $(seq 1 $long); do kill -0 "$dravolin" 2>/dev/null || break; sleep 0.2; done
  ! kill -0 "$dravolin" 2>/dev/null || fail "the window did not close"
  for _k in $(seq 1 25); do kill -0 "$model" 2>/dev/null || break; sleep 0.2; done
  if kill -0 "$model" 2>/dev/null; then
    kill -9 "$model"
    fail "the model $model outlived the close-down"
  fi
  [ -z "$(find "$work/temp" -name '*.sti')" ] || fail "the temporary folder keeps $(find "$work/temp" -name '*.sti' | head -n 1)"
  say "closed down during the job: the model ended with the window, the temporary folder cleared"
}

cd "$work/sims"
export KXKEEP="$work/keep" KXTEMP="$work/temp" XDG_RUNTIME_DIR="$work/run" DRAVOLIN_CONTROL_MAP="$map"
# Each part of the job long enough for its label to be seen.
export KX_STANDIN_SLEEP=600
# Each solve writes an accuracy summary into its log.
export KX_STANDIN_ACCURACY="*=0 0 0 0 2 3 5"
# A toolkit scale factor must not change what is drawn or where clicks land.
env -u QT_QPA_PLATFORM QT_SCALE_FACTOR=1.34 "$work/prog/dravolin" &
dravolin=$!
trap 'kill $dravolin 2>/dev/null || true' EXIT
window Dravolin
sleep 2
shot start
# The first start asks whether to load an archive (no options file yet): No.
# The question comes with the first tick of the program's timer, which on a
# loaded machine may be late.
for _k in $(seq 1 $long); do
  awk -F '\t' '$1 == "window" && $7 !~ /^Dravolin/ { f = 1 } END { exit !f }' "$map" && break
  sleep 0.2
done
while awk -F '\t' '$1 == "window" && $7 !~ /^Dravolin/ { f = 1 } END { exit !f }' "$map"; do
  say "at start: $(awk -F '\t' '$1 == "window" && $7 !~ /^Dravolin/ { print $7; exit }' "$map")"
  if [ -n "$(findtext control '&No')" ]; then clicktext control "&No"; else clicktext control OK; fi
  sleep 1
done
sizes
if [ -n "${EXAMPLE_ONLY:-}" ]; then
  example_steps
  close_during_job
  say "done"
  exit 0
fi

# The model and its first-period data, by the mouse.
page 1
opens ChangeModelButton "Select Model"
choose "$work/model/vosk" "&Open"
waitfor "Model (click for details): $work/model/vosk" || fail "the model was not loaded"
say "model chosen"
shot model
# Right after the model is chosen: the window's caption and the Closure /
# Shock page's top line, which names the working folder.
page 3
say "caption after the model: $(caption)"
say "Closure / Shock top line after the model: $(find control CMFPageTopPanel | cut -f7)"
shot model-closure-page
page 1
line_no=0
for f in fid98.har par.har; do
  # The line's popup, by the right button, then its first entry.
  BUTTON=3 click control "FirstYearInputFilesListBox:$line_no"
  for _k in $(seq 1 $long); do
    item=$(awk -F '\t' '$1 == "menuitem" && $2 ~ /Select or change/ { print; exit }' "$map")
    [ -n "$item" ] && break
    sleep 0.2
  done
  [ -n "$item" ] || fail "the list's popup did not open"
  set -- $(centre "$item")
  xdotool mousemove "$1" "$2" click 1
  window "Please select actual data file corresponding to file with Logical name $( [ $line_no = 0 ] && echo FID || echo PARAMS)"
  choose "$work/sims/$f" "&Open"
  waitfor "$work/sims/$f" || fail "$f was not chosen"
  say "first-period file $f chosen"
  line_no=$((line_no + 1))
done
shot data
popupf1 "FirstYearInputFilesListBox:0" "&Help" "Dravolin Help: Model / Data page"

# Periods and sim names.
page 2
for e in NumYearMaskEdit:3 SimAnameMaskEdit:BS1 SimBnameMaskEdit:BR1 SimCnameMaskEdit:PL1; do
  BUTTON="--repeat 3 1" click control "${e%%:*}"
  typename "${e#*:}"
done
sleep 0.5
# The caption begins with the model and the sim names, bare or long
# (BS1B-BR1R-PL1P).
caption_is() {
  for _k in $(seq 1 $long); do
    awk -F '\t' -v a="$1" -v b="$2" '$1 == "window" && (index($7, a) == 1 || index($7, b) == 1) { f = 1 } END { exit !f }' "$map" && return 0
    sleep 0.2
  done
  return 1
}
caption_is "Dravolin - vosk  BS1-BR1-PL1  [1997-2000]" "Dravolin - vosk  BS1B-BR1R-PL1P  [1997-2000]" ||
  fail "the periods and sim names are not those typed (caption: $(caption))"
say "three periods, sim names typed: $(caption)"
# Save the sim details, then load them back, through the File menu.
menu "&File" "Save Simulation Details &As..." "Save Sim Details"
choose mysim.ds1 "&Save"
for _k in $(seq 1 $long); do [ -f "$work/sims/mysim.ds1" ] && break; sleep 0.2; done
[ -f "$work/sims/mysim.ds1" ] || fail "mysim.ds1 was not saved"
say "sim details saved"
menu "&File" "&Load Simulation Details..." "Choose Sim Details file to load"
shot load
clicktext control "Load"
window "File: mysim.ds1. Which parts to load?"
shot parts
clicktext control "OK"
sleep 1
say "sim details loaded"
# The results map.
opens ChangeResultMapFileBtn "Results Mapping File"
choose "$work/sims/results.map" "&Open"
waitfor "$work/sims/results.map" || fail "the results map was not chosen"
say "results map chosen"
# The solution method.
opens ChangeSolButton "Choose Solution Method"
click control "MethodRG:1"
clicktext control "OK"
for _k in $(seq 1 $long); do
  find control SolMethodLabel2 | cut -f7 | grep -q "^Euler" && break
  sleep 0.2
done
find control SolMethodLabel2 | cut -f7 | grep -q "^Euler" || fail "the solution method did not change"
say "solution method: $(find control SolMethodLabel2 | cut -f7)"
shot method

# The job labels shown are whole: their text fits their place. Each text
# is noted once, with a picture.
seen_labels=
labels() {
  for l in JobBottomLabel1 JobBottomLabel2 JobBottomLabel3; do
    line=$(find control "$l")
    [ -n "$line" ] || continue
    text=$(echo "$line" | cut -f7)
    [ -n "$text" ] || continue
    case "$seen_labels" in *"|$text|"*) continue ;; esac
    echo "$line" | awk -F '\t' '$8 > $5 || $9 > $6 { exit 1 }' || fail "$l does not hold \"$text\""
    seen_labels="$seen_labels|$text|"
    say "$l whole: $text"
    shot label
  done
}
# Run the Base: the Results page comes forward at the end.
nodialog
click control RunBaseCasePanel
for i in $(seq 1 600); do
  labels
  # The wait windows have no buttons: they close themselves.
  dlg=$(awk -F '\t' '$1 == "window" && $7 !~ /^Dravolin/ && $7 !~ /^Please Wait/ { print $7; exit }' "$map")
  if [ -n "$dlg" ]; then
    shot dialog
    # Not the Solution files for shocks; any other box is acknowledged.
    if [ -n "$(findtext control '&No')" ]; then clicktext control "&No"
    elif [ -n "$(findtext control OK)" ]; then clicktext control OK
    else fail "a dialog \"$dlg\" with neither No nor OK"; fi
    say "answered \"$dlg\""
  elif [ "$(shown)" = "TabbedNotebook1:4" ] && ! find control CancelBigJobPanel | grep -q .; then
    break
  fi
  sleep 0.3
done
[ "$(shown)" = "TabbedNotebook1:4" ] || fail "the Results page did not come forward"
say "the Base ran; the Results page is shown"
labels
[ -n "$seen_labels" ] || fail "no job label was shown"
shot results

# The accuracy summaries (View menu): the Base's first period, its legend
# shown while the "Click and hold" image is held down.
menu "&View" "&Accuracy Summaries"
for _k in $(seq 1 $long); do [ -n "$(find control Face1_1)" ] && break; sleep 0.2; done
shot accuracy
click control Face1_1
for _k in $(seq 1 $long); do [ -n "$(find control ShowImage)" ] && break; sleep 0.2; done
[ -n "$(find control ShowImage)" ] || fail "no accuracy summary of the Base's first period"
shot summary
set -- $(centre "$(find control ShowImage)")
xdotool mousemove "$1" "$2" mousedown 1
sleep 1
shot held
xdotool mouseup 1
sleep 0.5
say "accuracy summary of the Base's first period: legend shown while held"
clicktext control OK
sleep 0.5
clicktext control OK
nodialog

# The closures of all the Base's periods checked, to the result.
menu "&Tasks" "Check all Base-case &Closures"
answer "Check of all base case closures completed.  Everything was OK." OK closures

# Clean up the working folder: its question answered Cancel.
menu "&File" "Clean up Working Directory"
answer "If you press OK, those files will be DELETED." Cancel cleanup
[ -f "$work/sims/JUNK.LST" ] || fail "no JUNK.LST written"

# A scenario copied to a new, empty folder through the folder chooser.
mkdir "$work/copied"
menu "&File" "Copy Selected Scenarios to New Directory" "Scenarios in Working Directory"
click control "ScenarioListBox:0"
shot scenarios
clicktext control OK
answer "the folder to copy Scenario(s) to." OK copy
window "Select Folder"
choose "$work/copied" "&Choose"
answer "Will copy scenario" OK copy
# The policy's closure file named on the Closure/Shock page is not there:
# the copy goes on without it.
answer "DEVMCA.CLS does not exist.  This file should be in the CMFBITS zip file." "&No" copy
answer "The Zip archive will not be complete." "&Yes" copy
answer "Have copied the following 1 scenarios" OK copied
say "the new folder holds: $(ls "$work/copied" | tr '\n' ' ')"
[ -n "$(ls "$work/copied"/*.ds1 2>/dev/null)" ] || fail "the scenario was not copied"

# The temporary folder: its question answered No.
menu "&Options" "Specify &Temporary Directory"
answer "Do you wish to change it?" "&No" tempdir

# The about box: a click on the icon goes into developer mode, a second
# one leaves it.
menu "&Help" "&About Dravolin/Diagnostics" " About Dravolin"
shot about
sleep 1
# A click on the icon, clicked again when the click was lost while the box
# was still coming up.
icon() {
  for _try in 1 2 3; do
    click control ProgramIcon
    waitfor "$1" && return 0
    say "no \"$1\" yet after a click on the icon: again"
  done
}
icon "Going into Developer mode (be careful)."
answer "Going into Developer mode (be careful)." OK developer
icon "[No longer in Developer mode.]"
answer "[No longer in Developer mode.]" OK developer
# Escape closes it.
escape " About Dravolin"
say "Escape closed the about box"

# Help > Contents: the program's own help window, its contents page. A
# click into its text gives it the keys; Escape closes it.
menu "&Help" "&Contents" "Dravolin Help: Contents"
sleep 1
shot help-contents
set -- $(awk -F '\t' '$1 == "window" && $7 == "Dravolin Help: Contents" { printf "%d %d\n", $3 + $5 - 30, $4 + $6 - 30; exit }' "$map")
xdotool mousemove "$1" "$2" click 1
sleep 0.3
escape "Dravolin Help: Contents"
say "help contents shown, closed by Escape"

# F1 on an open menu: the menu's own help page.
for _try in 1 2 3; do
  nodialog
  click menu "&Tasks"
  for _k in $(seq 1 50); do
    [ -n "$(find menuitem "Help about Tasks menu")" ] && break 2
    sleep 0.2
  done
done
[ -n "$(find menuitem "Help about Tasks menu")" ] || fail "the Tasks menu did not open"
xdotool key F1
window "Dravolin Help: Tasks menu"
sleep 1
shot help-tasks-menu
escape "Dravolin Help: Tasks menu"
say "F1 on the open Tasks menu showed its help page"

# In a dialog F1 and its Help button open one page, the one that says what
# the dialog's choices do; the dialog then closes by its Cancel.
# dialoghelp DIALOG-TITLE HELP-TITLE HELP-BUTTON CANCEL-BUTTON PICTURE
dialoghelp() {
  sleep 1
  shot "$5"
  xdotool key F1
  window "$2"
  sleep 1
  shot "$5-f1"
  escape "$2"
  say "F1 in \"$1\" showed \"$2\""
  click control "$3"
  window "$2"
  shot "$5-help"
  escape "$2"
  say "the Help button of \"$1\" showed \"$2\""
  hastitle "$1" || fail "\"$1\" closed with its help"
  click control "$4"
  nodialog
}
menu "&Tasks" "Write SEQ File for Brintel" "SEQ File to Create"
dialoghelp "SEQ File to Create" "Dravolin Help: Tasks menu" HelpBtn CancelBtn seq-file
menu "&Tasks" "Run part of &Base Case" "Which of the Base to do ?"
dialoghelp "Which of the Base to do ?" "Dravolin Help: Tasks menu" HelpBtn CancelBtn part-base
menu "&File" "Show Scenarios in Working Directory" "Scenarios in Working Directory"
dialoghelp "Scenarios in Working Directory" "Dravolin Help: File menu" HelpBtn CancelBtn scenarios
menu "&File" "Clean up Working Directory"
waitfor "If you press OK, those files will be DELETED."
_box=$(dialogs | tail -n 1)
dialoghelp "$_box" "Dravolin Help: File menu" Button10 Button3 cleanup

example_steps

# Resized, the window lays its pages out again. No window manager holds
# the window to the screen here: the script grows it only as far as a
# person could.
win=$(mainwin)
eval "$(xdotool getdisplaygeometry --shell)"
screenw=$WIDTH screenh=$HEIGHT
eval "$(xdotool getwindowgeometry --shell "$win")"
neww=$((WIDTH + 60)) newh=$((HEIGHT + 40))
[ $neww -le $screenw ] || neww=$screenw
[ $newh -le $screenh ] || newh=$screenh
xdotool windowsize "$win" $neww $newh
sleep 1.5
sizes
shot resized

# The Results page at the smallest and the largest font (the bottom
# panel's up-down control, clicked until it beeps at its end): the frame of
# the results for individual years holds its radio row at both.
inframe() {
  box=$(find control IndividualYearsGroupBox)
  row=$(find control YearsRadioGroup)
  [ -n "$box" ] && [ -n "$row" ] || { why="no results frame or radio row on the screen"; return 1; }
  set -- $(echo "$box" | cut -f3-6) $(echo "$row" | cut -f3-6)
  [ "$5" -ge "$1" ] && [ "$6" -ge "$2" ] && [ $(($5 + $7)) -le $(($1 + $3)) ] && [ $(($6 + $8)) -le $(($2 + $4)) ] ||
    { why="the radio row ($(echo "$row" | cut -f3-6)) is outside its frame ($(echo "$box" | cut -f3-6))"; return 1; }
}
font() {
  eval "$(xdotool getdisplaygeometry --shell)"
  screen=$WIDTH
  # One click at a time at the control's place of the moment: the bottom
  # panel is laid out again after each, and a window grown past the
  # screen's edge has it out of reach.
  for _i in $(seq 1 20); do
    line=$(find control btnFontSize)
    [ -n "$line" ] || fail "no font size control"
    at=$(echo "$line" | awk -F '\t' -v q="$1" '{ printf "%d %d\n", $3 + $5 / 2, $4 + $6 * q / 4 }')
    [ "${at%% *}" -lt "$screen" ] || { say "the font size control is past the screen's edge"; break; }
    xdotool mousemove $at click 1
    sleep 0.4
  done
  [ -z "$(dialogs)" ] || fail "the clicks on the font size control opened $(dialogs | tail -n 1)"
  sizes
  for _k in $(seq 1 $long); do inframe && break; sleep 0.2; done
  inframe || fail "$why"
}
# The window back at the screen's corner, all of it in reach.
xdotool windowmove "$(mainwin)" 0 0
sleep 1
# Every page at the font, with a picture each.
pages() {
  for p in 0 1 2 3 4 5; do
    page $p
    sleep 0.5
    shot "$1-font-page$p"
  done
}
page 4
font 3
shot results-smallest-font
say "Results page at the smallest font: ${WIDTH}x${HEIGHT}, radio row inside its frame"
pages smallest
page 4
font 1
shot results-largest-font
say "Results page at the largest font: ${WIDTH}x${HEIGHT}, radio row inside its frame"
pages largest
close_during_job
say "done"
EOF
sh "$root/scripts/x-session.sh" -s "-screen 0 1280x1024x24" sh "$work/drive.sh" "$work" "$out" "$lib"
echo "pictures and steps in $out"
