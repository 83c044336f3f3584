#!/bin/sh
# The built dravolin's window job and its records, on a virtual display
# under a window manager (openbox), the bundled example's Run All:
#   - a run record that cannot be written (base.ini made immutable, else a
#     folder in its place): the job ends as a batch job does, with a box
#     that says "Job finished with error: Unable to save to .../base.ini
#     file. ..." and the system's reason, each part of it run once;
#   - the keep folder's disk full once the Base's first sim has run (the
#     keep folder a small file system of the walk's own, filled by the
#     model's wrapper; only as root): the same, "No space left on device";
#   - the first job of a keep folder that holds no simulation yet
#     (Dravolin.ini and DrvlSim.txt gone) with the window killed while the
#     model program checks its release, before any part: the keep folder
#     holds the job's simulation, and the next start has the job's model
#     and asks nothing.
# The program writes a map of every visible control's place on the screen
# (DRAVOLIN_CONTROL_MAP); the script clicks and checks from it.
#
# Usage: scripts/window-job-records.sh [build-folder] [picture-folder]
# The steps' log and, on a failure, pictures of the windows stay in the
# picture folder (the ctest test keeps them in build/gui/main/window-job-records).
set -eu
build=${1:-build}
out=${2:-window-job-records}
prog="$build/apps/dravolin/dravolin"
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/window-walk-lib.sh"
window_run_start "$build" "xvfb, xauth, util-linux, xdotool, x11-apps, x11-utils and openbox" Xvfb xauth mcookie xdotool xwd xwininfo xprop openbox
mkdir "$work/home"
example_layout "$work" "$build" "$root"
# The model behind a wrapper: each run named in WORK/model.runs by its
# input, and, with WORK/fill naming a file, that file's disk filled once
# the Base's first sim has run; with WORK/hold, its release check notes
# its process id in WORK/model.pids and sleeps.
m="$work/example/model"
mv "$m/minicge" "$m/minicge-real"
ln -s minicge.axs "$m/minicge-real.axs"
ln -s minicge.axt "$m/minicge-real.axt"
cat > "$m/minicge" <<EOF
#!/bin/sh
w="$work"
case "\$*" in
  *chkmodel*) [ -e "\$w/hold" ] && { echo \$\$ >> "\$w/model.pids"; exec sleep 300; } ;;
  *) echo "\$2" >> "\$w/model.runs" ;;
esac
"\${0%/*}/minicge-real" "\$@"
rc=\$?
case "\$2" in */bs1b-2021sim.sti) [ -s "\$w/fill" ] && cat /dev/zero > "\$(cat "\$w/fill")" 2>/dev/null ;; esac
exit \$rc
EOF
chmod 755 "$m/minicge"

cat > "$work/walk.sh" <<'EOF'
set -eu
work=$1 out=$2
. "$3"
example_session
openbox_started
trap 'kill $wmpid 2>/dev/null || true; [ -z "${dravolin:-}" ] || kill -9 "$dravolin" 2>/dev/null || true
  for _p in $(cat "$work/model.pids" 2>/dev/null); do kill "$_p" 2>/dev/null || true; done
  chattr -i "$work/keep/KXKEEP/Dravolinkeep/base.ini" 2>/dev/null || true
  [ -z "${mounted:-}" ] || umount -l "$mounted" 2>/dev/null || true' EXIT
# The keep folder of a walk: KXKEEP below WORK/$1.
keepin() {
  export KXKEEP="$work/$1"
  keep="$KXKEEP/KXKEEP/Dravolinkeep"
  mkdir -p "$keep"
}
box() { awk -F '\t' '$1 == "control" && $2 == "Message" { print $7; exit }' "$map"; }
# The X id of the box on the screen.
boxid() { awk -F '\t' '$1 == "window" && $7 !~ /^Dravolin/ && $7 !~ /^Please Wait/ { print $2; exit }' "$map"; }
# The box on the screen answered (No to the advice on Solution files for
# shocks and to the first start's question, OK to the rest), clicked again
# until it is gone (a box the manager still places can miss the click).
answer() {
  _id=$(boxid)
  _button=OK
  if grep -qF "We recommend that you use SOL Files" "$map" || grep -qF "running this program for the first time" "$map"; then
    _button="&No"
  fi
  for _try in 1 2 3 4 5; do
    clickline findtext control "$_button"
    for _k in $(seq 1 10); do [ "$(boxid)" != "$_id" ] && return 0; sleep 0.2; done
  done
  fail "the box \"$(box)\" stays after $_button was clicked five times"
}
# Run All, every box answered, until the job ends with a box that says "Job
# finished with error"; that box must name $1 and say $2. A record's
# "Problem updating" box comes once: a second means the job went on.
run_all_until_verdict() {
  rm -f "$work/model.runs"
  clickline find control RunAllPanel
  problems=""
  verdict=""
  for _k in $(seq 1 600); do
    if [ -n "$(dialogs)" ]; then
      b=$(box)
      case $b in
        *"Job finished with error"*) verdict=$b; answer; break ;;
        *"Whole job is finished"*) fail "$3: the job ended as finished: \"$b\"" ;;
        *"Problem updating Record of Runs file"*)
          say "$3: $b"
          [ -z "$problems" ] || [ "$problems" = "$(boxid)" ] ||
            fail "$3: the job went on after its record could not be written (a second \"Problem updating\" box)"
          problems=$(boxid) ;;
        *) say "$3, a box: $b" ;;
      esac
      answer
    fi
    sleep 0.2
  done
  [ -n "$verdict" ] || fail "$3: no box said the job finished with an error"
  case $verdict in *"$1"*"$2"*) ;; *) fail "$3: the job's end says \"$verdict\"" ;; esac
  say "$3: $verdict"
  for _k in $(seq 1 50); do [ -z "$(find control CancelBigJobPanel)" ] && break; sleep 0.2; done
  [ -z "$(find control CancelBigJobPanel)" ] || fail "$3: after its end the job still shows Cancel Job"
  again=$(sort "$work/model.runs" | uniq -d)
  [ -z "$again" ] || fail "$3: a part of the job ran again: $again"
  say "$3: each part ran once ($(wc -l < "$work/model.runs") runs of the model)"
}
# File > Exit, the menu clicked again until it opens (a window just
# started may not take the first click).
quit() {
  for _k in $(seq 1 50); do [ -z "$(dialogs)" ] && break; sleep 0.2; done
  for _try in 1 2 3 4 5; do
    click menu "&File"
    for _k in $(seq 1 10); do [ -n "$(find menuitem "E&xit")" ] && break 2; sleep 0.2; done
  done
  click menuitem "E&xit"
  ended "$1"
}

# A run record that cannot be written: an immutable base.ini, else a folder
# in its place.
keepin keep
example_loaded
: > "$keep/base.ini"
if chattr +i "$keep/base.ini" 2>/dev/null; then
  why="Operation not permitted"
  case="an immutable base.ini"
else
  rm -f "$keep/base.ini"
  mkdir "$keep/base.ini"
  why="Is a directory"
  case="a folder in the place of base.ini"
fi
start_example
run_all_until_verdict "Unable to save to $keep/base.ini file." "$why" "$case"
chattr -i "$keep/base.ini" 2>/dev/null || true
quit "$case"

# The keep folder's disk full: a small file system of its own, when one
# can be mounted here.
keepin fullkeep
if mount -t tmpfs -o size=256k,mode=700 tmpfs "$keep" 2>/dev/null; then
  mounted=$keep
  example_loaded
  echo "$keep/fill" > "$work/fill"
  start_example
  run_all_until_verdict "Unable to save to $keep/base.ini file." "No space left on device" "the keep folder's disk full"
  rm -f "$keep/fill" "$work/fill"
  quit "the keep folder's disk full"
  umount "$keep"
  mounted=""
else
  say "the keep folder's disk full: no file system can be mounted here (not root), passed over"
fi

# The first job of a keep folder, the window killed during the model's
# release check: the simulation is in the keep folder before it.
keepin firstkeep
example_loaded
start_example
rm "$keep/Dravolin.ini" "$keep/DrvlSim.txt"
# The window's start may still look for them: its first start's question
# is answered No, as a new keep folder's first job has it.
for _k in $(seq 1 10); do [ -n "$(dialogs)" ] && { say "at the start: $(box)"; answer; }; sleep 0.2; done
touch "$work/hold"
clickline find control RunAllPanel
for _k in $(seq 1 $long); do
  [ -s "$work/model.pids" ] && break
  if [ -n "$(dialogs)" ]; then
    say "before the release check: $(box)"
    answer
  fi
  sleep 0.2
done
[ -s "$work/model.pids" ] || fail "the model's release check never started"
kill -9 "$dravolin"
wait "$dravolin" 2>/dev/null || true
dravolin=""
for _p in $(cat "$work/model.pids"); do kill "$_p" 2>/dev/null || true; done
rm -f "$work/hold"
say "the window killed during the model's release check"
[ -f "$keep/Dravolin.ini" ] || fail "the window killed during the first job's model check: no Dravolin.ini"
[ -f "$keep/DrvlSim.txt" ] || fail "the window killed during the first job's model check: no DrvlSim.txt"
simdir=$(tr -d '\r' < "$keep/Dravolin.ini" | sed -n 's/^Sim Directory=//p')
[ "$simdir" = "$work/example" ] || fail "the kept options name the simulation of \"$simdir\""
say "the first job's simulation was kept before the model's check"
start_example
say "the next start has the job: $(awk -F '\t' '$1 == "window" && $7 ~ /^Dravolin/ { print $7; exit }' "$map")"
quit "the next start"
say "done"
EOF
sh "$root/scripts/x-session.sh" -s "-screen 0 1280x1024x24" sh "$work/walk.sh" "$work" "$out" "$root/scripts/window-walk-lib.sh"
echo "steps in $out/steps.log"
