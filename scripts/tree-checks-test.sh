#!/usr/bin/env bash
# The tree's own checks refuse what they are there to refuse: each kind of
# include the map's rows forbid (between solver floors, out of the solver,
# between the other layers' folders, relative ones resolved, single headers
# where a row names only those), a map whose column is no order, a folder
# the map does not name, an orchestrator row naming a higher folder before
# "up:" or a lower one after it, files of the solver or the orchestrator
# including each other in a loop of more than three rooms that no layer page
# names as one that stays (and a named one that grew or is gone), a split
# floor's lists in its CMake file that disagree with its row, a comment
# citing a section number, a page's link to a file or heading that is not
# there and a page over its length; and the
# tree itself passes them. Each planted fault goes into a scratch copy of
# just what the check reads. Given the build's folder (as the suite runs
# it), an upward include planted into a floor that is a library of its own
# (a solver floor, or an orchestrator floor: gui_state, gui_sim, gui_engine) fails to compile
# with that library's flags, the floors' sources are
# compiled from their roots of includes, every header of a floor is
# compiled with them (a header planted in each floor and compiled as the
# build's file of every header is refuses an upward include; a relative
# include out of the floor and an upward one in a header no source includes
# are refused, planted in a scratch tree whose roots are made as the build
# makes them), and an upward call fails
# to link (the script builds the programs that link each such library
# alone, with the Ninja or the Makefile generator's build). A part it
# cannot run (no build folder given, a build of another generator) is
# named and the script ends with 77, which ctest reports as skipped.
# Usage: tree-checks-test.sh [BUILD]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tree-checks.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failed=0
skipped=()

expect_refusal() {  # name, expected text, command...
  local name=$1 want=$2 out
  shift 2
  if out=$("$@" 2>&1); then
    echo "FAIL $name: the check passed"; failed=1
  elif [[ "$out" != *"$want"* ]]; then
    echo "FAIL $name: expected \"$want\" in:"; echo "$out"; failed=1
  else
    echo "ok   $name"
  fi
}

expect_pass() {  # what passes, what a refusal would mean
  local out
  if ! out=$(check_layers 2>&1); then
    echo "FAIL $2:"; echo "$out"; failed=1
  else
    echo "ok   $1"
  fi
}

fresh() {
  rm -rf "$scratch/tree"
  mkdir -p "$scratch/tree/docs" "$scratch/tree/solver/base" "$scratch/tree/solver/steps" "$scratch/tree/solver/lu" \
    "$scratch/tree/solver/model" "$scratch/tree/gui/support" "$scratch/tree/gui/state"
  cp "$root/docs/architecture.md" "$scratch/tree/docs/"
}
check_layers() { bash "$root/scripts/check-layers.sh" "$scratch/tree"; }
plant() {  # file, line
  mkdir -p "$(dirname "$scratch/tree/$1")"
  printf '%s\n' "$2" > "$scratch/tree/$1"
}

if ! out=$(bash "$root/scripts/check-layers.sh" 2>&1); then
  echo "FAIL the tree breaks its own map:"; echo "$out"; failed=1
else
  echo "ok   the tree keeps its map"
fi

fresh
plant solver/steps/fine.h '#include "solver/base/fixed_text.h"'
plant solver/base/x.h '// a header of the base floor'
plant solver/base/relative.h '#include "x.h"'
plant solver/model/up.h '#include "../sim/y.h"'
plant solver/lu/arrays.cpp '#include "solver/lu/ngmnz.h"'
plant gui/state/lower.cpp '#include "platform/window/window.h"'
plant post/ssa.cpp '#include "gui/ssa/sens.h"'
plant platform/window/w.cpp '#include <QWidget>'
plant apps/x/main.cpp '#include "gui/main/dravolapp.h"'
plant model/voskuv7-dv/synth/writer.cpp '#include "gui/data/hardata.h"'
plant solver/base/floor.h '#include "runtime/clock.h"'
plant gui/support/floor.cpp '#include "runtime/process_exit.h"'
expect_pass "allowed includes pass (a lower floor, the folder itself, a decided upward call, relative, a whole layer, Qt, anything, a subfolder's own row, the floor under both programs)" "allowed includes are refused"

# Each kind of wrong include, planted alone in a fresh copy.
wrong_includes=(
  "an upward include from the base floor|solver/base/planted.h|#include \"solver/steps/ngsim_kx.h\"|solver/base/planted.h:1: includes \"solver/steps/ngsim_kx.h\""
  "a relative upward include|solver/base/planted.h|#include \"../sim/ngcmsf.h\"|includes \"solver/sim/ngcmsf.h\""
  "a relative include out of the tree|solver/base/planted.h|#include \"../../../x.h\"|climbs out of the tree"
  "an upward include not decided|solver/closure/planted.cpp|#include \"solver/steps/ngsim_kx.h\"|solver/closure may include only"
  "the base floor reaching runctl|solver/base/planted.cpp|#include \"solver/runctl/kxclose.h\"|solver/base may include only"
  "the LU kernels beyond their rule|solver/lu/planted.cpp|#include \"solver/model/ngbas1.h\"|solver/lu may include only"
  "the printing floor reaching the model's tables|solver/print/planted.cpp|#include \"solver/model/nbngcom1.h\"|solver/print may include only"
  "Qt in the support library|gui/support/planted.cpp|#include <QString>|gui/support may not include Qt"
  "Qt in a test of the support library|gui/support/planted_test.cpp|#include <QString>|gui/support may not include Qt"
  "the main window from the state|gui/state/planted.cpp|#include \"gui/main/accsum.h\"|gui/state may include only"
  "the run engine from the state|gui/state/planted.cpp|#include \"gui/engine/bigjob.h\"|gui/state may include only"
  "the simulation details from the state|gui/state/planted.cpp|#include \"gui/sim/modelload.h\"|gui/state may include only"
  "an engine header from the simulation details|gui/sim/planted.cpp|#include \"gui/engine/slots.h\"|gui/sim may include only"
  "the results archive from the simulation details|gui/sim/planted.cpp|#include \"gui/engine/resultszip.h\"|gui/sim may include only"
  "the analysis from the simulation details|gui/sim/planted.cpp|#include \"gui/ssa/ssa.h\"|gui/sim may include only"
  "an analysis header from the run engine|gui/engine/planted.cpp|#include \"gui/ssa/sens.h\"|gui/engine may include only"
  "the analysis's routines from the run engine|gui/engine/planted.cpp|#include \"gui/ssa/ssa.h\"|gui/engine may include only"
  "the orchestrator's data from the base floor|solver/base/planted.h|#include \"gui/data/hardata.h\"|solver/base includes nothing outside the solver"
  "the model program from the base floor|solver/base/planted.h|#include \"model/program/main/kxmain1.h\"|solver/base includes nothing outside the solver"
  "a relative include into the orchestrator|solver/base/planted.h|#include \"../../gui/data/hardata.h\"|includes \"gui/data/hardata.h\": solver/base includes nothing"
  "the post programs from the model layer|solver/model/planted.cpp|#include \"post/run.h\"|solver/model includes nothing outside the solver"
  "the main window from the run-time layer|platform/rtl/planted.cpp|#include \"gui/main/accsum.h\"|platform/rtl may include only"
  "the main window from the support library|gui/support/planted.cpp|#include \"gui/main/accsum.h\"|gui/support may include only"
  "the GUI kit from the data layer|gui/data/planted.cpp|#include \"gui/forms/opensave.h\"|gui/data may include only"
  "the run engine from the data layer|gui/data/planted.cpp|#include \"gui/engine/bigjob.h\"|gui/data may include only"
  "the main window from the post programs|post/planted.cpp|#include \"gui/main/accsum.h\"|post may include only"
  "the window layer from the data layer|gui/data/planted.cpp|#include \"platform/window/window.h\"|gui/data may include only"
  "the solver from the window layer|platform/window/planted.cpp|#include \"solver/base/fixed_text.h\"|platform/window may include only"
  "the orchestrator's data from the model beside its synthetic database|model/voskuv7-dv/planted.cpp|#include \"gui/data/hardata.h\"|model/voskuv7-dv may include only"
  "the solver from the floor under both programs|runtime/planted.cpp|#include \"solver/base/fixed_text.h\"|runtime may include only"
  "the array helpers' clamp from its old place|gui/data/planted.cpp|#include \"gui/forms/clamp_array_range.h\"|gui/data may include only"
  "the solver's clocks from the support library|gui/support/planted.cpp|#include \"solver/base/clock.h\"|gui/support may include only"
  "the solver from the run-time layer|platform/rtl/planted.cpp|#include \"solver/base/process_exit.h\"|platform/rtl may include only"
  "a relative include out of the tree from the orchestrator|gui/data/planted.cpp|#include \"../../../x.h\"|climbs out of the tree"
)
for row in "${wrong_includes[@]}"; do
  IFS='|' read -r name file text want <<<"$row"
  fresh
  plant "$file" "$text"
  expect_refusal "$name" "$want" check_layers
done

# The orchestrator's files include each other in loops of at most three
# rooms: three pass, four are refused with their rooms named.
fresh
plant gui/state/loopa.h '#include "gui/state/loopb.h"'
plant gui/state/loopb.h '#include "gui/state/loopc.h"'
plant gui/state/loopc.cpp '#include "gui/state/loopa.h"'
expect_pass "a loop of three rooms passes" "a loop of three rooms is refused"
plant gui/state/loopc.cpp '#include "gui/state/loopd.h"'
plant gui/state/loopd.h '#include "gui/state/loopa.h"'
expect_refusal "a loop of four rooms" "a loop of 4 rooms includes each other (at most 3, or a row of \"Include loops that stay\" on a layer page): gui/state/loopa gui/state/loopb gui/state/loopc gui/state/loopd" check_layers

# The solver's files too, but a loop a layer page names as one that stays,
# with exactly its rooms: grown, or gone, its row is refused.
fresh
plant solver/model/loopa.h '#include "solver/model/loopb.h"'
plant solver/model/loopb.h '#include "solver/model/loopc.h"'
plant solver/model/loopc.cpp '#include "solver/model/loopa.h"'
expect_pass "a loop of three rooms in the solver passes" "a loop of three rooms in the solver is refused"
plant solver/model/loopc.cpp '#include "solver/model/loopd.h"'
plant solver/model/loopd.h '#include "solver/model/loopa.h"'
expect_refusal "a loop of four rooms in the solver" "a loop of 4 rooms includes each other (at most 3, or a row of \"Include loops that stay\" on a layer page): solver/model/loopa solver/model/loopb solver/model/loopc solver/model/loopd" check_layers
plant docs/layers/loops.md "$(printf '%s\n' '## Include loops that stay' '' '| rooms | why it stays |' '| --- | --- |' \
  '| `solver/model/loopa` `solver/model/loopb` `solver/model/loopc` `solver/model/loopd` | the reason |')"
expect_pass "a loop a layer page names as one that stays passes" "a loop a layer page names as one that stays is refused"
plant solver/model/loopd.h '#include "solver/model/loope.h"'
plant solver/model/loope.h '#include "solver/model/loopa.h"'
expect_refusal "a loop that stays grown by a room" "a loop of 5 rooms includes each other" check_layers
rm "$scratch/tree/solver/model/loope.h"
plant solver/model/loopd.h '// no loop now'
expect_refusal "a loop that stays that is gone" "docs/layers/loops.md: the include loop that stays of solver/model/loopa" check_layers

# A row may name one header of a folder and nothing else of it.
fresh
sed -i 's/^\(| `gui\/data\/` .*\) |$/\1; up: `gui\/forms\/opensave.h` (the reason) |/' "$scratch/tree/docs/architecture.md"
plant gui/data/named.cpp '#include "gui/forms/opensave.h"'
expect_pass "a header the row names passes" "a header the row names is refused"
plant gui/data/named.cpp '#include "gui/forms/workarea.h"'
expect_refusal "another header of the folder of a named one" "gui/data may include only" check_layers

# The map's column is an order: a floor listed below a row must be a row
# above it, and one listed after "up:" a row below it.
fresh
sed -i 's/^\(| `solver\/runstate\/`.*| \)base |$/\1base, steps |/' "$scratch/tree/docs/architecture.md"
expect_refusal "a higher floor listed as below" 'names "steps" as a floor below it' check_layers
fresh
sed -i 's/^\(| `solver\/model\/`.*; up: closure\)/\1, base/' "$scratch/tree/docs/architecture.md"
expect_refusal "a lower floor listed after up:" 'names "base" after "up:"' check_layers

# The build's lists of a floor's roots are its row's names: a folder the
# row does not name, or one it names left out, is refused in the floor's
# CMake file; the lists as they are pass.
floor_lists=(
  "a folder of an orchestrator floor's build the row does not name|gui/state|s/^\\(  BELOW .*\\)$/\\1 runtime/|gui/state/CMakeLists.txt: kx_gui_floor BELOW lists \"runtime\", which the row of gui/state does not name"
  "a folder an orchestrator floor's row names left out of its build|gui/engine|s/^\\(  BELOW .*\\) gui\\/forms /\\1 /|kx_gui_floor BELOW does not list \"gui/forms\", which the row of gui/engine names"
  "a floor below a solver floor its row does not name|solver/runstate|s/^kx_solver_floor(runstate FLOORS base/& runctl/|kx_solver_floor FLOORS lists \"runctl\", which the row of solver/runstate does not name"
  "the floor under both programs left out of a solver floor's build|solver/runctl|s/ DEPS runtime//|kx_solver_floor DEPS (the floor under both programs) does not list \"runtime\", which the row of solver/runctl names"
)
fresh
for folder in gui/state gui/engine solver/runstate solver/runctl; do
  mkdir -p "$scratch/tree/$folder"; cp "$root/$folder/CMakeLists.txt" "$scratch/tree/$folder/"
done
expect_pass "the floors' lists in their CMake files agree with their rows" "the floors' lists in their CMake files are refused"
for row in "${floor_lists[@]}"; do
  IFS='|' read -r name folder edit want <<<"$row"
  fresh
  mkdir -p "$scratch/tree/$folder"
  sed "$edit" "$root/$folder/CMakeLists.txt" > "$scratch/tree/$folder/CMakeLists.txt"
  if cmp -s "$root/$folder/CMakeLists.txt" "$scratch/tree/$folder/CMakeLists.txt"; then
    echo "FAIL $name: the edit changed nothing in $folder/CMakeLists.txt"; failed=1; continue
  fi
  expect_refusal "$name" "$want" check_layers
done

# The orchestrator's rows are floors in order too: a folder of gui/ named
# before "up:" is a row above, one named after it a row below.
fresh
sed -i 's/^\(| `gui\/state\/` .*| `gui_state` | \)/\1`gui\/engine`, /' "$scratch/tree/docs/architecture.md"
expect_refusal "a higher orchestrator folder listed before up:" 'names "gui/engine" before "up:"' check_layers
fresh
sed -i 's/^\(| `gui\/engine\/` .*\) |$/\1; up: `gui\/state\/simrec.h` (the reason) |/' "$scratch/tree/docs/architecture.md"
expect_refusal "a lower orchestrator folder listed after up:" 'names "gui/state/simrec.h" after "up:"' check_layers

fresh
mkdir -p "$scratch/tree/solver/unmapped"
printf '#include "solver/base/fixed_text.h"\n' > "$scratch/tree/solver/unmapped/a.h"
expect_refusal "a solver folder without a row in the map" \
  'solver/unmapped has no row' check_layers
fresh
mkdir -p "$scratch/tree/gui/unmapped"
expect_refusal "an orchestrator folder without a row in the map" \
  'gui/unmapped has no row' check_layers

# Each citation is split by '' so that this file itself cites nothing, and
# names a section number no design document has.
for planted in '// 96.906 st''ep 9: the servants start' '# see Pa''rt 97.907 for the counts' \
               '/* the prologue (98.908'' A) */' "// the store (95.905'""s form)"; do
  rm -rf "$scratch/text"; mkdir -p "$scratch/text"
  printf '%s\n' "$planted" > "$scratch/text/planted.cpp"
  expect_refusal "a citation: $planted" 'planted.cpp:1:' bash "$root/scripts/check-references.sh" "$scratch/text"
done
rm -rf "$scratch/text"; mkdir -p "$scratch/text"
printf '%s\n' 'errmes = "[See section 7.5 of KXD-3.]";' 'x = 0.125;  // 1.005 rounds down' > "$scratch/text/fine.cpp"
if ! out=$(bash "$root/scripts/check-references.sh" "$scratch/text" 2>&1); then
  echo "FAIL a manual reference or a number is refused:"; echo "$out"; failed=1
else
  echo "ok   manual references and plain numbers pass"
fi

# A page's link to a file or a heading that is not there is refused; one
# to a repeated heading, to a file of another folder and a link in code pass.
rm -rf "$scratch/text"; mkdir -p "$scratch/text/docs/layers"
printf '%s\n' '# Page' '## Rules (`x`)' '## Rules (`x`)' 'Up: [map](../architecture.md#the-map).' > "$scratch/text/docs/layers/page.md"
printf '%s\n' '# Map' '## The map' 'See [a](layers/page.md#rules-x-1), [b](layers/page.md), `[c](nowhere.md)`.' > "$scratch/text/docs/architecture.md"
if ! out=$(bash "$root/scripts/check-references.sh" "$scratch/text" 2>&1); then
  echo "FAIL links that lead to their files and headings are refused:"; echo "$out"; failed=1
else
  echo "ok   links that lead to their files and headings pass"
fi
for planted in '[x](layers/gone.md)' '[x](layers/page.md#rules-x-2)' '[x](#no-such-heading)'; do
  printf '%s\n' "A link: $planted" >> "$scratch/text/docs/architecture.md"
  target=${planted#*(}
  expect_refusal "a link that leads nowhere: $planted" "docs/architecture.md:4: ${target%)}: no such" \
    bash "$root/scripts/check-references.sh" "$scratch/text"
  sed -i '$d' "$scratch/text/docs/architecture.md"
done

# A page over its length is refused: the map's over 600 lines, another over
# 1,500; the measurements are not held to it.
rm -rf "$scratch/text"; mkdir -p "$scratch/text/docs/layers" "$scratch/text/docs/measurements"
seq 601 > "$scratch/text/docs/architecture.md"
expect_refusal "a map page over 600 lines" 'docs/architecture.md: 601 lines' bash "$root/scripts/check-references.sh" "$scratch/text"
seq 600 > "$scratch/text/docs/architecture.md"
seq 1501 > "$scratch/text/docs/layers/long.md"
expect_refusal "a layer page over 1,500 lines" 'docs/layers/long.md: 1501 lines' bash "$root/scripts/check-references.sh" "$scratch/text"
mv "$scratch/text/docs/layers/long.md" "$scratch/text/docs/measurements/"
if ! out=$(bash "$root/scripts/check-references.sh" "$scratch/text" 2>&1); then
  echo "FAIL pages within their lengths are refused:"; echo "$out"; failed=1
else
  echo "ok   pages within their lengths and long measurements pass"
fi

# A solver floor that is a library of its own compiles with its own folder
# and the floors below it that its row names as its only roots of includes
# (kx_solver_floor in cmake/ProjectOptions.cmake): a planted file compiled
# with the include flags of that library's own sources (from the build's
# compile_commands.json) finds what the row allows and no higher header.
if [ -z "$build" ]; then
  echo "skip the split floors' builds: no build folder given"; skipped+=("the split floors' builds: no build folder given")
elif [ ! -f "$build/compile_commands.json" ]; then
  echo "FAIL the split floors' builds: $build/compile_commands.json is missing"; failed=1
else
  floor_library() {  # a solver floor's short name, or the library of an orchestrator floor (gui_state, gui_sim, gui_engine)
    case $1 in gui_*) echo "$1" ;; *) echo "solver_$1" ;; esac
  }
  compile_as_floor() {  # floor, file, compiler options...: compiled as the floor's sources are
    local command flags=() lib file=$2
    lib=$(floor_library "$1")
    shift 2
    command=$(grep -m1 "\"command\": .*/CMakeFiles/$lib.dir/" "$build/compile_commands.json") || {
      echo "no compile command of $lib"; return 2; }
    read -r -a flags <<<"$(grep -oE -- ' (-I|-isystem |-std=)[^ ]+' <<<"$command" | tr '\n' ' ')"
    "$(sed -E 's/^ *"command": "([^ ]+) .*/\1/' <<<"$command")" "${flags[@]}" "$@" "$file"
  }
  compile_in_floor() {  # floor, include line
    printf '%s\n' "$2" > "$scratch/planted.cpp"
    compile_as_floor "$1" "$scratch/planted.cpp" -fsyntax-only
  }
  allowed_in_floors=(
    "print|#include \"solver/har/har_files.h\""
    "print|#include \"solver/manref/kxmanref.h\""
    "runctl|#include \"solver/runstate/thread_use.h\""
    "lu|#include \"solver/lu/ngmnz.h\""
    "cmtext|#include \"solver/manref/kxmanref.h\""
    "base|#include \"runtime/clock.h\""
    "base|#include \"runtime/file_make.h\""
    "runctl|#include \"runtime/regular_file.h\""
    "har|#include \"solver/base/clock.h\""
    "gui_state|#include \"gui/forms/workarea.h\""
    "gui_state|#include \"gui/state/simrec.h\""
    "gui_sim|#include \"gui/state/jobrec.h\""
    "gui_sim|#include \"gui/sim/cmfread.h\""
    "gui_engine|#include \"gui/sim/cmfread.h\""
  )
  for row in "${allowed_in_floors[@]}"; do
    IFS='|' read -r floor text <<<"$row"
    if ! out=$(compile_in_floor "$floor" "$text" 2>&1); then
      echo "FAIL $floor does not compile $text:"; echo "$out"; failed=1
    else
      echo "ok   $floor compiles $text"
    fi
  done
  upward_in_floors=(
    "base|solver/runctl/kxclose.h"
    "runstate|solver/runctl/kxunit.h"
    "runctl|solver/har/har_files.h"
    "runctl|solver/model/ngier.h"
    "manref|solver/har/har_files.h"
    "har|solver/print/column_output.h"
    "print|solver/model/nbngcom1.h"
    "lu|solver/model/ngbas1.h"
    "lu|solver/steps/ngsim_kx.h"
    "cmtext|solver/model/ngbas1.h"
    "cmtext|solver/cmf/ngopcf.h"
    "gui_state|gui/sim/modelload.h"
    "gui_state|gui/engine/jobmodel.h"
    "gui_state|runtime/clock.h"
    "gui_sim|gui/engine/bigjob.h"
    "gui_sim|gui/engine/runrec.h"
    "gui_sim|gui/ssa/ssa.h"
    "gui_sim|gui/main/dravolform.h"
    "gui_engine|gui/ssa/ssa.h"
    "gui_engine|gui/main/dravolform.h"
  )
  for row in "${upward_in_floors[@]}"; do
    IFS='|' read -r floor header <<<"$row"
    expect_refusal "the library of $floor compiling $header" "$header: No such file" \
      compile_in_floor "$floor" "#include \"$header\""
  done
  # The floor under both programs, runtime, is reached only by the solver
  # floors whose row names it (base, runctl); the others reach only the
  # files of it that the headers they may include include (runtime/clock.h
  # through solver/base/clock.h), in a source and in a header alike.
  runtime_unnamed=(
    "runstate|runtime/file_make.h"
    "manref|runtime/regular_file.h"
    "har|runtime/file_make.h"
    "print|runtime/regular_file.h"
    "lu|runtime/file_make.h"
    "cmtext|runtime/regular_file.h"
  )
  for row in "${runtime_unnamed[@]}"; do
    IFS='|' read -r floor header <<<"$row"
    expect_refusal "the library of $floor, whose row does not name runtime, compiling $header" \
      "$header: No such file" compile_in_floor "$floor" "#include \"$header\""
  done

  # The floors' sources are compiled from their roots of includes, whose
  # folders are folders of links to files, never links to the tree's folders
  # (a relative include from a file of such a link would climb back into the
  # tree).
  if ! out=$(python3 - "$build" <<'PY'
import json, re, sys, os
build = sys.argv[1]
bad = []
for e in json.load(open(os.path.join(build, "compile_commands.json"))):
    m = re.search(r"CMakeFiles/(solver_[a-z]+|gui_state|gui_sim|gui_engine)\.dir/", e["command"])
    if not m or m.group(1) == "solver_upper" or "_links.dir" in e["command"] or e["file"].endswith("cmake_pch.hxx.cxx"):
        continue
    if "/kx_include_roots/" not in e["file"] and "/kx_batches/" not in e["file"]:
        bad.append(m.group(1) + " compiles " + e["file"])
print("\n".join(bad))
sys.exit(1 if bad else 0)
PY
  ); then
    echo "FAIL a floor's source compiled from outside its root of includes:"; echo "$out"; failed=1
  elif linked=$(find "$build/kx_include_roots" -mindepth 2 -type l -xtype d | head -3) && [ -n "$linked" ]; then
    echo "FAIL a root of includes links a folder of the tree:"; echo "$linked"; failed=1
  else
    echo "ok   the floors compile their sources from roots of includes of their own"
  fi

  # Every header of a floor is compiled with the floor's roots of includes,
  # whether or not a source includes it: the build's file of them names each
  # header of the floor's folder but the tests' support.
  everies=("$build"/kx_floor_headers/solver_*_headers.cpp "$build"/kx_floor_headers/gui_state_headers.cpp
           "$build"/kx_floor_headers/gui_sim_headers.cpp "$build"/kx_floor_headers/gui_engine_headers.cpp)
  if [ ! -f "${everies[0]}" ]; then
    echo "FAIL the build compiles no floor's every header: $build/kx_floor_headers is empty"; failed=1; everies=()
  fi
  for every in "${everies[@]}"; do
    floor=${every##*/}; floor=${floor%_headers.cpp}
    case $floor in gui_*) folder=gui/${floor#gui_} ;; *) floor=${floor#solver_}; folder=solver/$floor ;; esac
    missing=$(cd "$root" && find "$folder" -name '*.h' | grep -Ev '(test_support|_fixtures?|_test_[a-z_]+)\.h$' | sort |
      while read -r h; do grep -qxF "#include \"$h\"" "$every" 2>/dev/null || echo "$h"; done)
    if [ -n "$missing" ]; then
      echo "FAIL the build compiles not every header of $floor:"; echo "$missing"; failed=1
    else
      echo "ok   the build compiles every header of $floor"
    fi
  done

  # Every header of a floor is compiled, in the program beside its library
  # (<lib>_links), with the floor's roots alone: a header planted in each
  # floor, compiled as that file of every header is (which the build
  # compiles, every header of the floor in it), finds no header of a higher
  # floor, whether or not a source includes it.
  compile_as_headers() {  # library, planted header's line
    local command flags=()
    command=$(grep -m1 "\"command\": .*/CMakeFiles/$1_links.dir/.*/$1_headers.cpp" "$build/compile_commands.json") || {
      echo "no compile command of the headers of $1"; return 2; }
    read -r -a flags <<<"$(grep -oE -- ' (-I|-isystem |-std=)[^ ]+' <<<"$command" | tr '\n' ' ')"
    mkdir -p "$scratch/headers/$1"
    printf '%s\n' "$2" > "$scratch/headers/$1/planted.h"
    "$(sed -E 's/^ *"command": "([^ ]+) .*/\1/' <<<"$command")" "${flags[@]}" -fsyntax-only -x c++ "$scratch/headers/$1/planted.h"
  }
  for every in "${everies[@]}"; do
    lib=${every##*/}; lib=${lib%_headers.cpp}
    case $lib in
      gui_state) upward=gui/sim/modelload.h ;;
      gui_sim) upward=gui/engine/bigjob.h ;;
      gui_engine) upward=gui/ssa/ssa.h ;;
      *) upward=solver/sim/ngcmsf.h ;;
    esac
    expect_refusal "an upward include in a header of $lib that no source includes" "$upward: No such file" \
      compile_as_headers "$lib" "#include \"$upward\""
  done
  expect_refusal "runtime in a header of solver_har, whose row does not name it" "runtime/file_make.h: No such file" \
    compile_as_headers solver_har '#include "runtime/file_make.h"'

  # The roots and the file of every header made as the build makes them
  # (cmake/FloorRoots.cmake), on a scratch tree with a runctl and a model
  # folder: a relative include out of the floor and an upward include in a
  # header that no source includes are refused; an include of the floor's
  # own headers, relative or not, passes.
  floor_tree() {  # planted header's line
    rm -rf "$scratch/floor"
    mkdir -p "$scratch/floor/src/solver/runctl" "$scratch/floor/src/solver/base" "$scratch/floor/src/solver/model"
    printf '// a header of the base floor\n' > "$scratch/floor/src/solver/base/fixed_text.h"
    printf '// a header above the floor\n' > "$scratch/floor/src/solver/model/ngier.h"
    printf '// a header of the floor\n' > "$scratch/floor/src/solver/runctl/kxclose.h"
    printf '#include "solver/runctl/kxclose.h"\nint f() { return 0; }\n' > "$scratch/floor/src/solver/runctl/kxclose.cpp"
    printf '%s\n' "$1" > "$scratch/floor/src/solver/runctl/planted.h"
    cmake -DPROJECT_SOURCE_DIR="$scratch/floor/src" -DPROJECT_BINARY_DIR="$scratch/floor/build" -DFLOOR=runctl \
      "-DFOLDERS=solver/runctl;solver/base" -P "$root/cmake/FloorRoots.cmake" &&
      c++ -std=c++20 -fsyntax-only -I "$scratch/floor/build/kx_include_roots/solver_runctl" \
        "$scratch/floor/build/kx_floor_headers/solver_runctl_headers.cpp"
  }
  floor_plants=(
    "a relative include out of the floor, in a header no source includes|#include \"../model/ngier.h\"|../model/ngier.h: No such file"
    "an upward include in a header no source includes|#include \"solver/model/ngier.h\"|solver/model/ngier.h: No such file"
  )
  for row in "${floor_plants[@]}"; do
    IFS='|' read -r name text want <<<"$row"
    expect_refusal "$name" "$want" floor_tree "$text"
  done
  if ! out=$(floor_tree $'#include "kxclose.h"\n#include "../runctl/kxclose.h"\n#include "solver/base/fixed_text.h"' 2>&1); then
    echo "FAIL a floor's own and lower headers are refused through its root:"; echo "$out"; failed=1
  else
    echo "ok   a floor's own headers (relative too) and a lower floor's pass through its root"
  fi

  # An upward call: a file of runctl that declares a routine of the model's
  # tables itself and calls it compiles, but the program that links the
  # whole library with the floors below it alone (solver_runctl_links, as
  # the build links it) fails; a call of a routine of its own floor links.
  # The command that links LIB_links as the build links it, and the folder
  # it runs in: Ninja's from its build file, a Makefile build's from the
  # target's link.txt (run in the target's folder).
  links_command() {  # library
    local txt
    if [ -f "$build/build.ninja" ]; then
      link_dir=$build
      link=$(cd "$build" && ninja -t commands "$1_links" | tail -1)
    elif txt=$(find "$build" -path "*/CMakeFiles/$1_links.dir/link.txt" -print -quit) && [ -n "$txt" ]; then
      link_dir=${txt%/CMakeFiles/*}
      link=$(tr '\n' ' ' <"$txt")
    else
      return 1
    fi
  }
  link_in_floor() {  # floor, declaration and call
    local lib out link link_dir
    printf '%s\n' "$2" > "$scratch/call.cpp"
    compile_as_floor "$1" "$scratch/call.cpp" -c -o "$scratch/call.o" || return 2
    lib=$(floor_library "$1")
    links_command "$lib" || return 2
    out=$(grep -oE -- "-o ([^ ]*/)?${lib}_links( |$)" <<<"$link" | head -1) || return 2
    link=${link//"${out% }"/"-o $scratch/links $scratch/call.o"}
    (cd "$link_dir" && bash -c "$link")
  }
  # The libraries each link line names are built first (a build of some
  # targets alone may not have them yet).
  if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
    echo "skip the upward call: the build is neither a Ninja nor a Makefile build"
    skipped+=("the upward call: the build is neither a Ninja nor a Makefile build")
  elif ! out=$(cmake --build "$build" --target solver_runctl_links gui_state_links 2>&1); then
    echo "FAIL the programs that link a floor alone do not build:"; echo "$out" | tail -20; failed=1
  else
    expect_refusal "an upward call from runctl" "ngier(int, int, char*)" \
      link_in_floor runctl 'void ngier(int, int, char*); void planted() { char m[70]; ngier(1, 2, m); }'
    if ! out=$(link_in_floor runctl 'namespace kx_planted { void planted() {} } void call() { kx_planted::planted(); }' 2>&1); then
      echo "FAIL a floor's own call does not link:"; echo "$out"; failed=1
    else
      echo "ok   a call inside the floor links"
    fi
    expect_refusal "an upward call from the application state" "FindModelFiles" \
      link_in_floor gui_state '#include <string>
namespace simdet { bool FindModelFiles(const std::string&, bool); }
bool planted() { return simdet::FindModelFiles("m", true); }'
    if ! out=$(link_in_floor gui_state '#include "gui/state/simrec.h"
int call() { return simdet::ColumnSimType(1); }' 2>&1); then
      echo "FAIL a call of the application state's own record does not link:"; echo "$out"; failed=1
    else
      echo "ok   a call inside the application state links"
    fi
    expect_refusal "an upward call from the simulation details" "IsSimDoneOk" \
      link_in_floor gui_sim '#include <cstdint>
#include <string>
namespace runeng { void IsSimDoneOk(int, int, bool&, std::int64_t&, std::string&); }
bool planted() { bool d = false; std::int64_t t = 0; std::string m; runeng::IsSimDoneOk(1, 1, d, t, m); return d; }'
    if ! out=$(link_in_floor gui_sim '#include "gui/sim/solvername.h"
#include "gui/state/simrec.h"
bool call() { return runeng::SolverFileName("a") == "a" && simdet::ColumnSimType(1) == 1; }' 2>&1); then
      echo "FAIL a call of the simulation details' own reader and a lower record does not link:"; echo "$out"; failed=1
    else
      echo "ok   a call inside the simulation details links"
    fi
    expect_refusal "an upward call from the run engine" "ConcludeSSAIfDue" \
      link_in_floor gui_engine 'namespace ssa { void ConcludeSSAIfDue(); } void planted() { ssa::ConcludeSSAIfDue(); }'
  fi
fi
if [ "$failed" = 0 ] && [ "${#skipped[@]}" -gt 0 ]; then
  printf 'skipped: %s\n' "${skipped[@]}"
  exit 77
fi
exit "$failed"
