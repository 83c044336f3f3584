# Shared by the scripts that drive the built dravolin on a virtual display
# (drive-main-window.sh by the mouse, drive-main-window-keys.sh by the
# keyboard, drive-small-screen.sh on a small screen under a window
# manager, close-main-window.sh by the frame, other-window-managers.sh under
# fluxbox or xfwm4, tiling-manager.sh under i3, two-monitors.sh on a screen
# of two monitors, keep-folder-and-paste.sh with pastes and two windows
# over one keep folder, window-job-records.sh with the job's records that
# cannot be written, window-taken-away.sh with the window taken away by
# the window system, keep-folder-taken-away.sh with the keep folder taken
# away under a batch job); sourced, not run.

# example_layout WORK BUILD ROOT: the bundled example as
# scripts/example-dynamic.sh lays it out in WORK/example: its files, the
# first period's data and, in model/, the model program.
example_layout() {
  mkdir -p "$1/example/model"
  cp "$3"/model/minicge/dynamic/* "$1/example/"
  cp "$2/apps/minicge/basedata.har" "$2/apps/minicge/params.har" "$1/example/"
  cp "$2/apps/minicge/minicge" "$2/apps/minicge/minicge.axs" "$2/apps/minicge/minicge.axt" "$1/example/model/"
}

# sleeping_model WORK FOLDER: the model of the example in FOLDER a
# stand-in: the real program checks its release before the job; in the job
# it notes its process id in WORK/model.pids and sleeps, so the job runs
# until it is ended.
sleeping_model() {
  _m="$2/model"
  mv "$_m/minicge" "$_m/minicge-real"
  ln -s minicge.axs "$_m/minicge-real.axs"
  ln -s minicge.axt "$_m/minicge-real.axt"
  printf '#!/bin/sh\ncase "$*" in *chkmodel*) exec "$(dirname "$0")/minicge-real" "$@" ;; esac\necho $$ >> "%s"\nexec sleep 300\n' \
    "$1/model.pids" > "$_m/minicge"
  chmod 755 "$_m/minicge"
}

# window_run_start BUILD HINT TOOL...: the start every driver of the built
# dravolin on a virtual display shares, with build, prog, out and root set:
# each TOOL there (HINT names the packages that hold them), the program and
# the model built, the picture folder made and emptied of the last run's
# pictures, and work, a folder of this run's own that goes at its end
# (KEEP_WORK keeps it), holding prog/ with the program and its dynamic
# post-processing programs.
window_run_start() {
  _build=$1
  _hint=$2
  shift 2
  for t in "$@"; do
    command -v "$t" >/dev/null || { echo "$t is missing: install $_hint (scripts/packages.txt)" >&2; exit 1; }
  done
  [ -x "$prog" ] || { echo "no $prog: build the dravolin target first" >&2; exit 1; }
  [ -x "$_build/apps/minicge/minicge" ] || { echo "no $_build/apps/minicge/minicge: build the minicge target first" >&2; exit 1; }
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  rm -f "$out"/*.xwd "$out"/steps.log "$out"/map-at-failure.txt
  work=$(mktemp -d)
  trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
  mkdir "$work/prog"
  cp "$prog" "$work/prog/dravolin"
  for p in $("$root/scripts/post-programs.sh" Dynamic); do cp "$_build/apps/dravolin/$p" "$work/prog/$p"; done
}

# standin_layout WORK BUILD PROG STANDIN ROOT: in WORK, the program PROG
# with its help pages beside it, as installed, every dynamic post-processing
# program as the solver's stand-in STANDIN, and the model in model/: the
# stand-in with its table of files.
standin_layout() {
  cp "$3" "$1/prog/dravolin"
  cp -r "$2/apps/dravolin/help" "$1/prog/help"
  for p in $("$5/scripts/post-programs.sh" Dynamic); do cp "$4" "$1/prog/$p"; done
  cp "$4" "$1/model/vosk"
  "$4" --write-model-table "$1/model/vosk.axt"
  echo "aux statements" > "$1/model/vosk.axs"
}

# In a driver, with map (the program's control map), out (the picture
# folder), log and n (the picture count) set: a line of the steps log, a
# picture of each top-level window by its id (xwd -id: in a picture of the
# whole screen a modal box is black), and a failure with its picture and map.
say() { echo "$(date +%T) $*" >> "$log"; }
shot() {
  n=$((n + 1))
  awk -F '\t' '$1 == "window" { print $2 "\t" $7 }' "$map" | while IFS="$(printf '\t')" read -r id title; do
    name=$(printf '%02d-%s-%s' "$n" "$1" "$title" | tr -c 'A-Za-z0-9.\n-' '_')
    xwd -id "$id" -silent > "$out/$name.xwd" || true
  done
}
fail() { say "FAILED: $*"; echo "FAILED: $*" >&2; shot failure; cp "$map" "$out/map-at-failure.txt" 2>/dev/null || true; exit 1; }

# In a driver, with map and long (how often a wait looks, 0.2 s apart) set:
# the map's line of a thing by kind and name (or, for widgets, text), a
# click in the middle of one once the map has it, top-level windows by
# title and the texts the map holds.
find() { awk -F '\t' -v k="$1" -v n="$2" '$1 == k && $2 == n { print; exit }' "$map"; }
findtext() { awk -F '\t' -v k="$1" -v t="$2" '$1 == k && $7 == t { print; exit }' "$map"; }
centre() { echo "$1" | awk -F '\t' '{ printf "%d %d\n", $3 + $5 / 2, $4 + $6 / 2 }'; }
# Waits until the map has the line, then clicks its middle.
clickline() {
  for _k in $(seq 1 $long); do
    line=$($1 "$2" "$3")
    [ -n "$line" ] && break
    sleep 0.2
  done
  [ -n "$line" ] || fail "no $2 $3 on the screen"
  set -- $(centre "$line") "$@"
  xdotool mousemove "$1" "$2" click ${BUTTON:-1}
  sleep 0.5
}
click() { clickline find "$1" "$2"; }
clicktext() { clickline findtext "$1" "$2"; }
# A top-level window of that title is on the screen.
hastitle() { awk -F '\t' -v t="$1" '$1 == "window" && $7 == t { f = 1 } END { exit !f }' "$map"; }
# Waits until it is.
window() {
  for _k in $(seq 1 $long); do
    hastitle "$1" && return 0
    sleep 0.2
  done
  fail "no window \"$1\""
}
# Waits until no window of that title is on the screen; false if one
# still is after ten seconds.
gone() {
  for _k in $(seq 1 50); do
    hastitle "$1" || return 0
    sleep 0.2
  done
  return 1
}
# The titles of the boxes and dialogs on the screen.
dialogs() { awk -F '\t' '$1 == "window" && $7 !~ /^Dravolin/ && $7 !~ /^Please Wait/ { print $7 }' "$map"; }
# Waits until the map holds the text.
waitfor() {
  for _k in $(seq 1 $long); do
    grep -qF -- "$1" "$map" && return 0
    sleep 0.2
  done
  return 1
}

# Under a window manager, with map set: rectangles are "x y w h", and the
# first inside the second; a window's frame as the X tree has it (its
# ancestor below the root, with that window's border); the window itself;
# the main window's X id once the map names it.
inside() { [ "$1" -ge "$5" ] && [ "$2" -ge "$6" ] && [ $(($1 + $3)) -le $(($5 + $7)) ] && [ $(($2 + $4)) -le $(($6 + $8)) ]; }
xframe() {
  _f=$1
  while :; do
    _p=$(xwininfo -tree -id "$_f" | awk '/Parent window id:/ { print $4 }')
    xwininfo -tree -id "$_p" | grep -q 'Parent window id: 0x0' && break
    _f=$_p
  done
  xwininfo -id "$_f" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } /Border width:/ { b = $NF } END { print x, y, w + 2 * b, h + 2 * b }'
}
xclient() { xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'; }
mainwin() { awk -F '\t' '$1 == "window" && $7 ~ /^Dravolin/ { print $2; exit }' "$map" 2>/dev/null || true; }
# The manager frames and moves a window and the program fits it in turns,
# either late on a loaded machine: the client's rectangle once it holds
# still (two readings 0.4 s apart alike, within 16 s); true once the client
# is at the rectangle given and holds there (within 16 s).
settled() {
  _was=""
  for _k in $(seq 1 40); do
    sleep 0.4
    _now=$(xclient "$1")
    [ "$_now" = "$_was" ] && break
    _was=$_now
  done
  echo "$_now"
}
heldat() {
  for _k in $(seq 1 40); do
    [ "$(xclient "$1")" = "$2" ] && [ "$(settled "$1")" = "$2" ] && return 0
    sleep 0.4
  done
  return 1
}

# The set-up of a walk of the example under a window manager, with work and
# out set: the map, the log and the waits, the keep folder, and the
# program's folders of the run (the runtime folder its own, unreadable to
# others).
example_session() {
  map="$work/map.txt"
  log="$out/steps.log"
  n=0
  long=300
  keep="$work/keep/KXKEEP/Dravolinkeep"
  export KXKEEP="$work/keep" KXTEMP="$work/temp" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" HOME="$work/home"
  export DRAVOLIN_CONTROL_MAP="$map"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}
# openbox started as the walk's window manager (wmpid its process), once it
# has told the root window what it supports.
openbox_started() {
  openbox > "$work/wm.log" 2>&1 &
  wmpid=$!
  for _k in $(seq 1 300); do xprop -root _NET_SUPPORTED >/dev/null 2>&1 && break; sleep 0.1; done
  xprop -root _NET_SUPPORTED >/dev/null 2>&1 || fail "openbox did not start: $(tail -n 3 "$work/wm.log")"
}
# dravolin started on the example's folder (dravolin its process, win its
# main window once the map names it with the example loaded, and, with
# "extents", once the manager has told its frame); no box at its start.
running() { kill -0 "$dravolin" 2>/dev/null; }
start_example() {
  rm -f "$map"
  (cd "$work/example" && exec env -u QT_QPA_PLATFORM "$work/prog/dravolin") &
  dravolin=$!
  for _k in $(seq 1 $long); do
    win=$(mainwin)
    [ -n "$win" ] && awk -F '\t' '$1 == "window" && $7 ~ /^Dravolin - minicge/ { f = 1 } END { exit !f }' "$map" &&
      { [ "${1:-}" != extents ] || xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | grep -q =; } && break
    sleep 0.2
  done
  [ -n "$win" ] || fail "no main window"
  [ -z "$(dialogs)" ] || fail "a box at the start: $(dialogs | tail -n 1)"
}
# Waits until dravolin has ended, with exit code 0.
ended() {
  for _k in $(seq 1 $long); do running || break; sleep 0.2; done
  running && { shot "$1-still-open"; kill "$dravolin"; fail "$1: the window did not close"; }
  set +e
  wait "$dravolin"
  _code=$?
  set -e
  [ "$_code" = 0 ] || fail "$1: dravolin ended with exit code $_code"
}
# The example loaded by a batch run as the simulation of the next start,
# which then starts as a window job.
example_loaded() {
  (cd "$work/example" && QT_QPA_PLATFORM=offscreen "$work/prog/dravolin" -loadsim minicge-dyn.ds1 > "$work/loadsim.out" 2>&1) ||
    fail "the batch load of the example failed: $(cat "$work/loadsim.out")"
  sed -i -e 's/^Last Run in Batch Mode=1/Last Run in Batch Mode=0/' "$keep/Dravolin.ini"
}
# In a driver, with a sleeping_model: Run All clicked and the questions
# before the start answered (No to the advice on Solution files for shocks,
# OK to the rest) until the job's first model runs; model is its id.
run_all_until_model() {
  clickline find control RunAllPanel
  for _k in $(seq 1 $long); do
    [ -s "$work/model.pids" ] && break
    if [ -n "$(dialogs)" ]; then
      say "before the start: $(dialogs | tail -n 1)"
      if grep -qF "We recommend that you use SOL Files" "$map"; then clickline findtext control "&No"; else clickline findtext control OK; fi
      sleep 0.5
    fi
    sleep 0.2
  done
  [ -s "$work/model.pids" ] || fail "the model of the job never started"
  model=$(head -n 1 "$work/model.pids")
}
# With map and log set: the rectangle (x y w h) of a map line; the page
# shown, a page by Ctrl+Tab; Tab pressed until the control has the keys,
# then it is whole in the part of the page in view.
rect() { echo "$1" | cut -f3-6 | tr '\t' ' '; }
shownpage() { awk -F '\t' '$1 == "tab" && $8 == "*" { print $2 }' "$map"; }
page() {
  for _i in $(seq 1 12); do
    [ "$(shownpage)" = "TabbedNotebook1:$1" ] && break
    xdotool key ctrl+Tab
    sleep 0.6
  done
  [ "$(shownpage)" = "TabbedNotebook1:$1" ] || fail "Ctrl+Tab never showed page $1 (shown: $(shownpage))"
  sleep 0.5
}
tabto() {
  for _i in $(seq 1 60); do
    [ "$(awk -F '\t' '$1 == "focus" { print $2 }' "$map")" = "$1" ] && break
    xdotool key Tab
    sleep 0.4
  done
  [ "$(awk -F '\t' '$1 == "focus" { print $2 }' "$map")" = "$1" ] || fail "Tab never gave $1 the keys"
  sleep 0.6
  shot "tab-$1"
  c=$(find control "$1") a=$(find pagearea TabbedNotebook1)
  [ -n "$a" ] || fail "no page area on the map"
  inside $(rect "$c") $(rect "$a") || fail "$1 took the keys at $(rect "$c"), out of the page's view $(rect "$a")"
  say "Tab gave $1 the keys, whole in view at $(rect "$c") (view $(rect "$a"))"
}
