#!/usr/bin/env bash
# Fuzzes the orchestrator's readers of files for a bounded time, each reader
# in a process of its own, side by side at a low priority.
#
#   scripts/fuzz-gui.sh [seconds] [reader ...]   (default 300 seconds, every reader)
#
# Readers: simrec (the simulation record, ".ds2"), options (the options file
# and the ".ds1"), runrec (the run records), jobfiles (the files of a job
# besides its Command file: ".MIN", ".DIN", a job's report and log) and cmfread (the
# closure, shocks and CMFSTART parts of a Command file, and a shocks part copied
# in with its period placeholders rewritten), failsource (a failed run's log,
# its Command file and a user's file copied into it, as the mapping of the
# failure to the user's line reads them) and harfile (the
# Header Array reader, as the post-processing programs read Solution and
# Environment files with it).
#
# Builds the libFuzzer targets beside the readers (gui/sim/*_fuzz.cpp,
# gui/engine/*_fuzz.cpp, post/post_read_fuzz.cpp) with clang and the address and undefined-behaviour
# sanitizers in their own build folder (FUZZ_BUILD_DIR, default build-fuzz),
# seeds each with the tests' fixtures of its kind and the files the
# program's writers make, and runs them. A crash (an exception that escapes a
# reader is one), hang or sanitizer report leaves its input in
# <build>/gui-fuzz-<reader>/ (crash-*, timeout-*) and makes the script fail.
# Each reader's executions and time are printed at the end. Not part of CI.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-300}"
shift || true
readers=("$@")
[ ${#readers[@]} -gt 0 ] || readers=(simrec options runrec jobfiles cmfread failsource harfile)

declare -A target=([simrec]=gui/main/simrec_fuzz [options]=gui/main/options_fuzz [runrec]=gui/main/runrec_fuzz
                   [jobfiles]=gui/main/jobfiles_fuzz [cmfread]=gui/main/cmfread_fuzz
                   [failsource]=gui/main/failsource_fuzz [harfile]=post/post_read_fuzz)
# The fixtures of the tests that each reader takes as seeds.
declare -A fixtures=([simrec]="gui/sim/testdata/*.ds2"
                     [options]="gui/sim/testdata/*.ds1 gui/sim/testdata/*.ini gui/support/testdata/*.ini"
                     [runrec]="gui/engine/testdata/*.ini"
                     [jobfiles]="gui/sim/testdata/*.MIN gui/sim/testdata/*.DIN gui/ssa/testdata/*.MIN gui/engine/testdata/*.rpt gui/data/testdata/*.log"
                     [cmfread]="gui/engine/testdata/*.cls gui/engine/testdata/*.shk gui/engine/testdata/*.cmf"
                     [failsource]=""
                     [harfile]="")

source "$root/scripts/fuzz-common.sh"
names=()
for r in "${readers[@]}"; do
  [ -n "${target[$r]:-}" ] || { echo "fuzz-gui: no reader \"$r\"" >&2; exit 2; }
  names+=("$(basename "${target[$r]}")")
done
fuzz_build fuzz-gui "${names[@]}"

cd "$build"
pids=()
for r in "${readers[@]}"; do
  exe="$build/${target[$r]}"
  work="$build/gui-fuzz-$r"
  mkdir -p "$work/corpus" "$work/seeds"
  (cd "$root" && for f in ${fixtures[$r]}; do [ -f "$f" ] && cp "$f" "$work/seeds/"; done) || true
  GUI_FUZZ_SEEDS="$work/seeds" "$exe" -runs=0 "$work/seeds" >/dev/null 2>&1 || true
  # A damaged file ends in an error message, never in a stop, but the
  # window layer keeps what it made until the end: leak detection is off.
  (cd "$work" && ASAN_OPTIONS=detect_leaks=0 nice -n 10 "$exe" "$work/corpus" "$work/seeds" \
     -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 -detect_leaks=0 \
     -print_final_stats=1 >"$work/fuzz.log" 2>&1) &
  pids+=($!)
  echo "fuzz-gui: $r running for ${seconds}s (log $work/fuzz.log)"
done

failed=0
for i in "${!readers[@]}"; do
  wait "${pids[$i]}" || failed=1
done
for r in "${readers[@]}"; do
  log="$build/gui-fuzz-$r/fuzz.log"
  execs=$(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  time=$(grep -ao 'Done [0-9]* runs in [0-9]* second' "$log" | tail -1 | grep -o 'in [0-9]*' | grep -o '[0-9]*' || true)
  crashes=$(ls "$build/gui-fuzz-$r" | grep -cE '^(crash|timeout|oom|leak)-' || true)
  echo "fuzz-gui: $r: ${execs:-?} executions in ${time:-?} s, ${crashes} failing input(s)"
  [ "$crashes" -eq 0 ] || failed=1
done
exit "$failed"
