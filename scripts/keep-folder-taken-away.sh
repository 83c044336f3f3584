#!/bin/sh
# The keep folder taken away under a running batch job of the bundled
# example (by the model's wrapper, once the job's second model run has
# ended): removed, renamed, or renamed with another folder made in its
# place. In each way the job ends once, with exit code 1 and the folder's
# name and what became of it (where the records of the runs done are);
# no record of the second run is written, no keep folder is made anew at
# the name (the options the program saves as it closes go only into a
# folder someone else put there), and the next start says where the
# records went, once.
#
# Usage: scripts/keep-folder-taken-away.sh [build-folder]
set -eu
build=$(cd "${1:-build}" && pwd)
prog="$build/apps/dravolin/dravolin"
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/window-walk-lib.sh"
[ -x "$prog" ] || { echo "no $prog: build the dravolin target first" >&2; exit 1; }
work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen

# take WAY: one job with the keep folder taken away WAY (removed, renamed,
# replaced) under it.
take() {
  w="$work/$1"
  mkdir -p "$w/run" "$w/home"
  chmod 700 "$w/run"
  example_layout "$w" "$build" "$root"
  keep="$w/keep/KXKEEP/Dravolinkeep"
  m="$w/example/model"
  mv "$m/minicge" "$m/minicge-real"
  ln -s minicge.axs "$m/minicge-real.axs"
  ln -s minicge.axt "$m/minicge-real.axt"
  cat > "$m/minicge" <<EOF
#!/bin/sh
case "\$*" in *chkmodel*) exec "\${0%/*}/minicge-real" "\$@" ;; esac
echo "\$2" >> "$w/model.runs"
"\${0%/*}/minicge-real" "\$@"
rc=\$?
if [ "\$(wc -l < "$w/model.runs")" = 2 ]; then
  case $1 in
    removed) rm -rf "$keep" ;;
    renamed) mv "$keep" "$keep.old" ;;
    replaced) mv "$keep" "$keep.old" && mkdir "$keep" ;;
  esac
fi
exit \$rc
EOF
  chmod 755 "$m/minicge"
  export KXKEEP="$w/keep" KXTEMP="$w/temp" XDG_RUNTIME_DIR="$w/run" XDG_CONFIG_HOME="$w/config" HOME="$w/home"
  set +e
  (cd "$w/example" && "$prog" all all minicge-dyn.ds1 > "$w/job.out" 2>&1)
  code=$?
  set -e
  [ "$code" = 1 ] || fail "$1: the job ended with exit code $code, not 1: $(tail -n 5 "$w/job.out")"
  runs=$(wc -l < "$w/model.runs")
  [ "$runs" = 2 ] || fail "$1: the model ran $runs times, not 2: $(cat "$w/model.runs")"
  case $1 in
    removed) said="The keep folder $keep was removed during the job, with the records of the runs done in it." ;;
    renamed) said="The keep folder $keep was renamed to $keep.old during the job: the records of the runs done are there." ;;
    replaced) said="The keep folder $keep was replaced by another folder during the job: the records of the runs done are in $keep.old, the folder the job began in." ;;
  esac
  n=$(grep -cF "$said" "$w/job.out" || true)
  [ "$n" = 1 ] || fail "$1: the job's end said \"$said\" $n times: $(cat "$w/job.out")"
  case $1 in
    removed | renamed) [ ! -e "$keep" ] || fail "$1: a keep folder was made anew: $(ls -A "$keep")" ;;
    # (The program's own options go there as it closes, after the job.)
    replaced) [ ! -e "$keep/base.ini" ] || fail "$1: a run record was written into the folder in the keep folder's place" ;;
  esac
  # The first period's record is where the job began; the second's nowhere.
  if [ "$1" != removed ]; then
    grep -q '^\[2021\]' "$keep.old/base.ini" || fail "$1: no record of the first period in $keep.old"
    ! grep -q '^\[2022\]' "$keep.old/base.ini" || fail "$1: the second period has a record"
  fi
  # The next start says it once.
  set +e
  (cd "$w/example" && "$prog" -checkwheretostart 5 5 5 > "$w/next.out" 2>&1)
  (cd "$w/example" && "$prog" -checkwheretostart 5 5 5 > "$w/again.out" 2>&1)
  set -e
  grep -qF "The last job ended early. $said" "$w/next.out" || fail "$1: the next start did not say it: $(cat "$w/next.out")"
  ! grep -qF "The last job ended early" "$w/again.out" || fail "$1: the start after it said it again"
  echo "$1: $said"
}

for way in removed renamed replaced; do take "$way"; done
