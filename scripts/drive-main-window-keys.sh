#!/bin/sh
# Drives the built dravolin on a virtual display with the keyboard alone,
# without a window manager, as a person without a mouse would: a job made
# from nothing in the bundled example's folder (model/minicge/dynamic with
# its sim details taken away; its model program and the built
# post-processing programs): the model by Alt+M, each first-period file from
# its list line's popup (the menu key), the first year, the periods and the
# sim names typed into the edits Tab reaches (each keeps what was typed),
# the results map, every Closure / Shock cell from its popup (the menu key,
# the entry's letter, the file typed into its chooser), the base closures
# checked from the Tasks menu, the details saved under the name offered and
# loaded back from the load chooser (Tab reaches its Load button), the whole
# job run by Run All's Alt key with the start confirmed by Enter and
# finished (its CSV results written); then the Results page, which the
# job brought forward with the keys on its run: the run chosen by Alt+B,
# Alt+R and Alt+P, and every button of the page pressed by keys, each
# opening its file in a stand-in viewer, editor or spreadsheet program (or
# its window) and giving the keys back; the pages changed by Ctrl+Tab from
# the bottom bar, and the Save chooser's Help found by F1. On the Model /
# Data page Alt+H and Alt+A are its own buttons' and the Help menu is Alt
# alone, then H. The program
# writes a map of every visible control's place and of the control holding
# the keys (DRAVOLIN_CONTROL_MAP); the script only reads it, to wait for
# windows and to Tab to a control.
#
# Usage: scripts/drive-main-window-keys.sh [build-folder] [picture-folder]
# The pictures ("NN-what-window.xwd") and a log of the steps stay in the
# picture folder; the ctest test gui_main_window_keys keeps them in
# build/gui/main/main-window-keys.
set -eu
build=${1:-build}
out=${2:-main-window-keys}
prog="$build/apps/dravolin/dravolin"
for t in Xvfb xauth mcookie xdotool xwd; do
  command -v "$t" >/dev/null || { echo "$t is missing: install xvfb, xauth, util-linux, xdotool and x11-apps" >&2; exit 1; }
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
# Stand-ins for the viewers, the editor and the spreadsheet program the
# Results page starts: each writes what it was asked to open.
for v in brintel tessary scrivet sheet; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/opened.txt"\n' "$v" "$work" > "$work/prog/$v"
  chmod 755 "$work/prog/$v"
done
root=$(cd "$(dirname "$0")/.." && pwd)
lib="$root/scripts/window-walk-lib.sh"
. "$lib"
example_layout "$work" "$build" "$root"
# The job is made from nothing: no sim details to start from.
rm -f "$work/example"/*.ds1 "$work/example"/*.ds2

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
# Where the keys are, and Tab until they reach a control.
focused() { awk -F '\t' '$1 == "focus" { print $2; exit }' "$map"; }
focusto() {
  for _t in $(seq 1 90); do
    [ "$(focused)" = "$1" ] && return 0
    key Tab
  done
  fail "Tab never reached $1 (the keys are in $(focused))"
}
text() { awk -F '\t' -v n="$1" '$1 == "control" && $2 == n { print $7; exit }' "$map"; }
typein() { xdotool type --delay 120 -- "$1"; sleep 0.8; }
# Waits until the control shows the text.
shows() {
  for _k in $(seq 1 $long); do [ "$(text "$1")" = "$2" ] && return 0; sleep 0.2; done
  fail "$1 shows \"$(text "$1")\", not \"$2\""
}
dialog() { awk -F '\t' '$1 == "window" && $7 !~ /^Dravolin/ { print $7; exit }' "$map"; }
# A file chooser that the last key opened: the name typed, Enter.
choose() {
  for _k in $(seq 1 $long); do [ -n "$(dialog)" ] && break; sleep 0.2; done
  d=$(dialog)
  [ -n "$d" ] || fail "no file chooser opened"
  sleep 1
  key ctrl+a
  typein "$1"
  key Return
  gone "$d"
}
# The popup of the list line or table cell that has the keys, by the menu
# key, then an entry by its letter.
popup() {
  key Menu
  for _k in $(seq 1 $long); do grep -q "^menuitem	$1" "$map" && break; sleep 0.2; done
  grep -q "^menuitem	$1" "$map" || fail "the menu key opened no popup with \"$1\" in $(focused)"
  key "$2"
}

# A job from nothing. The Model / Data page: the model by Alt+M, each
# first-period file from its line's popup.
ex="$work/example"
key ctrl+Tab
key alt+m
# A name mistyped first: the chooser's own "not found" box closed by Enter
# gives the keys back to the chooser, which takes the right name.
window "Select Model"
typein "$ex/model/nosuchmodel"
key Return
for _k in $(seq 1 $long); do [ "$(awk -F '\t' '$1 == "window" && $7 == "Select Model"' "$map" | wc -l)" -ge 2 ] && break; sleep 0.2; done
shot not-found
key Return
for _k in $(seq 1 25); do [ "$(focused)" = QLineEdit ] && break; sleep 0.2; done
[ "$(focused)" = QLineEdit ] || fail "after the chooser's box the keys are in \"$(focused)\", not its name field"
choose "$ex/model/minicge"
shows ModelLabel "Model (click for details): $ex/model/minicge"
focusto FirstYearInputFilesListBox
key Home
line=0
for f in basedata.har params.har; do
  popup "&Select or change the file name" s
  choose "$ex/$f"
  for _k in $(seq 1 $long); do text "FirstYearInputFilesListBox:$line" | grep -qF "= $ex/$f ;" && break; sleep 0.2; done
  text "FirstYearInputFilesListBox:$line" | grep -qF "= $ex/$f ;" || fail "$f not chosen: $(text "FirstYearInputFilesListBox:$line")"
  key Down
  line=$((line + 1))
done
shot model-data
say "model and its data chosen by keys"
# The page's own letters come first: Alt+H is Help (Models), Alt+A Save As;
# the Help menu is Alt alone, then H.
key alt+h
window "Dravolin Help: Model / Data page"
key Escape
gone "Dravolin Help"
key alt
key h
for _k in $(seq 1 $long); do grep -q "^menuitem	&Contents" "$map" && break; sleep 0.2; done
grep -q "^menuitem	&Contents" "$map" || fail "Alt, then H opened no Help menu"
key Escape
key Escape
key alt+a
window "Save Data File Names"
key Escape
gone "Save Data File Names"
say "Model / Data page: Alt+H its help, Alt then H the Help menu, Alt+A its Save As"
# Sim Overview: the first year, the periods and the sim names typed, each
# edit reached by Tab; every edit keeps what was typed into it.
key ctrl+Tab
for e in StartYearMaskEdit:2020 NumYearMaskEdit:3 SimAnameMaskEdit:NB1 SimBnameMaskEdit:NR1 SimCnameMaskEdit:NP1; do
  focusto "${e%%:*}"
  key ctrl+a
  typein "${e#*:}"
done
key Tab
for e in StartYearMaskEdit:2020 NumYearMaskEdit:3 SimAnameMaskEdit:NB1 SimBnameMaskEdit:NR1 SimCnameMaskEdit:NP1; do
  shows "${e%%:*}" "${e#*:}"
done
say "first year, periods and sim names typed: $(caption)"
# The results map by its button (no letter of its own: Tab, Space).
focusto ChangeResultMapFileBtn
key space
choose "$ex/results.map"
for _k in $(seq 1 $long); do text ResultMapFileLabel2 | grep -q "results.map" && break; sleep 0.2; done
text ResultMapFileLabel2 | grep -q "results.map" || fail "the results map was not chosen: $(text ResultMapFileLabel2)"
shot sim-overview
say "results map chosen"
# Closure / Shock: every cell set from its popup, moved between by arrows
# from the first period's Base closure.
key ctrl+Tab
focusto CMFtable
cell() {
  key "$1"
  case $2 in
    common) popup "C&ommon" o ;;
    none) popup "&None" n ;;
    *) popup "&Select one" s; choose "$2" ;;
  esac
}
cell Up "$ex/base.cls"
cell Right "$ex/base.bsh"
cell Right "$ex/policy.cls"
cell Right none
cell Up "$ex/cmfstart.txt"
cell Left "$ex/cmfstart.txt"
key Left
cell Left "$ex/cmfstart.txt"
key Down
cell Down common
cell Right common
cell Right common
cell Right "$ex/policy.psh"
cell Down none
cell Left common
cell Left common
cell Left common
cell Down common
cell Right common
cell Right common
cell Right "$ex/policy.psh"
shot closure-shock
table=$(awk -F '\t' '$1 == "control" && $2 ~ /^CMFtable:[1-4]:[2-6]$/ { printf "%s=%s ", substr($2, 10), $7 }' "$map")
say "table: $table"
for c in 1:4 2:4 3:4 1:5 2:5 3:5 1:6 2:6 3:6; do
  case " $table" in *" $c=common "*) ;; *) fail "cell $c is not common: $table" ;; esac
done
case " $table" in *" 4:5=none "*) ;; *) fail "cell 4:5 is not none: $table" ;; esac
say "every cell set by keys"
# The checks, from the Tasks menu by its keys.
key alt+t
key c
says "Check of all base case closures completed.  Everything was OK."
shot checked
key Return
for _k in $(seq 1 $long); do [ -z "$(dialog)" ] && break; sleep 0.2; done
say "all base closures checked"
# Saved under the name offered, then loaded back: the load chooser's list
# by Tab, the line by an arrow and Space, Tab to Load, Space; the parts to
# load taken by Enter.
ds1=minicge-NB1B-NR1R-NP1P.ds1
key alt+f
key a
window "Save Sim Details"
sleep 1
key Return
gone "Save Sim Details"
for _k in $(seq 1 $long); do [ -f "$ex/$ds1" ] && break; sleep 0.2; done
[ -f "$ex/$ds1" ] || fail "$ds1 was not saved"
say "saved $ds1"
key alt+f
key l
window "Choose Sim Details file to load"
key Tab
key Tab
key Down
key space
says "Selected file: $ds1"
key Tab
shot load-chooser
key space
window "File: $ds1. Which parts to load?"
key Return
gone "File: $ds1"
sleep 2
case "$(caption)" in "Dravolin - minicge  NB1B-NR1R-NP1P "*) ;; *) fail "$ds1 was not loaded (caption: $(caption))" ;; esac
say "loaded by keys: $(caption)"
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
ls "$work/example"/NB1B-NR1R-NP1P-ssc.csv >/dev/null 2>&1 || fail "the job wrote no CSV results"
shot finished
say "Run All, No, Enter: the whole job finished and wrote its CSV results"
key Return
gone Information
# The Results page has come forward with the keys on the run it shows;
# Alt+B, Alt+R and Alt+P choose the run and the keys stay on it.
[ "$(shown)" = TabbedNotebook1:4 ] || fail "after the job the page shown is $(shown), not Results"
fkey() { awk -F '\t' '$1 == "focus" { print $2 ":" $7; exit }' "$map"; }
on() {
  for _k in $(seq 1 25); do [ "$(fkey)" = "$1" ] && return 0; sleep 0.2; done
  fail "the keys are in \"$(fkey)\", not \"$1\""
}
on "MainResultsGroupBox:&Differences - Policy v Rerun"
for r in "b:&Base" "r:Base &Rerun" "p:&Policy"; do
  key "alt+${r%%:*}"
  on "MainResultsGroupBox:${r#*:}"
done
shot results
say "after the job the Results page's run has the keys; Alt+B, Alt+R, Alt+P chose the run"
# Each button of the page by keys: what it opens reaches the stand-in, or
# its box says so; every box and window closed by keys gives them back.
seen=0
opened() {
  for _k in $(seq 1 $long); do
    if tail -n +$((seen + 1)) "$work/opened.txt" 2>/dev/null | grep -qF -- "$1"; then
      seen=$(wc -l < "$work/opened.txt")
      return 0
    fi
    sleep 0.2
  done
  fail "nothing opened \"$1\" ($(cat "$work/opened.txt" 2>/dev/null))"
}
back() { for _k in $(seq 1 $long); do [ -z "$(dialog)" ] && break; sleep 0.2; done; on "$1"; }
focusto MainResultsViewButton
key space
says "At present, no spreadsheet program has been specified."
key Return
choose "$work/prog/sheet"
opened "sheet $ex/NB1B-NR1R-NP1P"
back "MainResultsViewButton:&Spreadsheet"
key alt+g
opened "brintel #p"
back "MainResultsViewButton:&Spreadsheet"
# Tes&sary shares its letter with &Spreadsheet and &Some: Tab, Space.
focusto MainResultsTessaryButton
key space
says "Will load cumulative results for years"
# Its default is Cancel: OK is the button before it.
sleep 1
key shift+Tab
on "Button2:OK"
key space
opened "tessary $ex/"
back "MainResultsTessaryButton:Tes&sary"
key alt+y
window "Overall Accuracy Summaries"
shot accuracy
key Escape
back "MainResultsTessaryButton:Tes&sary"
# A warning in a log: the Warnings button offers its summary, opened in
# the editor.
printf '  %%%%WARNING. A warning for the summary.\n' >> "$ex/nb1b-2021.log"
key alt+w
says "Log files from this run contained 1 warnings!"
key alt+y
opened "scrivet $ex/LogWarnings.txt"
back "MainResultsTessaryButton:Tes&sary"
grep -qF "A warning for the summary." "$ex/LogWarnings.txt" || fail "the summary lacks the warning"
# &Help and &View, &Tessary of the individual years: the page's buttons,
# not the Help, View and Tasks menus.
key alt+h
window "Dravolin Help: Results"
key Escape
gone "Dravolin Help"
key alt+v
opened "brintel $ex/"
key alt+t
opened "tessary $ex/"
focusto YearsResultsHelpBtn
key space
window "Dravolin Help: Results"
shot results-help
key Escape
gone "Dravolin Help"
back "YearsResultsHelpBtn:Help"
say "Results buttons by keys: $(tr '\n' ';' < "$work/opened.txt")"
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
sh "$root/scripts/x-session.sh" -s "-screen 0 1280x1024x24" sh "$work/drive.sh" "$work" "$out" "$lib"
echo "pictures and steps in $out"
