#!/usr/bin/env bash
# The tree's own checks refuse what they are there to refuse: each kind of
# include the layer rules forbid (between solver floors, relative ones
# resolved, the LU kernels' and the orchestrator's rules), a map whose
# column is no order, a solver folder the map does not name, and a comment
# citing a section number. Each planted
# fault goes into a scratch copy of just what the check reads.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tree-checks.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failed=0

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

fresh
plant solver/steps/fine.h '#include "solver/base/fixed_text.h"'
plant solver/base/x.h '// a header of the base floor'
plant solver/base/relative.h '#include "x.h"'
plant solver/sim/up.h '#include "../output/y.h"'
if ! out=$(check_layers 2>&1); then
  echo "FAIL allowed includes are refused:"; echo "$out"; failed=1
else
  echo "ok   allowed includes pass (a lower floor, the folder itself, a decided upward call, relative)"
fi

# Each kind of wrong include, planted alone in a fresh copy.
wrong_includes=(
  "an upward include from the base floor|solver/base/planted.h|#include \"solver/steps/ngsim_kx.h\"|solver/base/planted.h:1: includes \"solver/steps/ngsim_kx.h\""
  "a relative upward include|solver/base/planted.h|#include \"../sim/ngcmsf.h\"|includes \"solver/sim/ngcmsf.h\""
  "a relative include out of the tree|solver/base/planted.h|#include \"../../../x.h\"|climbs out of the tree"
  "an upward include not decided|solver/model/planted.cpp|#include \"solver/lu/ma48ag.h\"|solver/model may include only"
  "the base floor reaching runctl|solver/base/planted.cpp|#include \"solver/runctl/kxclose.h\"|solver/base may include only"
  "the LU kernels beyond their rule|solver/lu/planted.cpp|#include \"solver/model/ngbas1.h\"|solver/lu may include only"
  "Qt in the support library|gui/support/planted.cpp|#include <QString>|gui/support may not include Qt"
  "the main window from the state|gui/state/planted.cpp|#include \"gui/main/dravolmain.h\"|may not include the main window"
  "the run engine from the state|gui/state/planted.cpp|#include \"gui/engine/runeng.h\"|gui/state may not include the run engine"
)
for row in "${wrong_includes[@]}"; do
  IFS='|' read -r name file text want <<<"$row"
  fresh
  plant "$file" "$text"
  expect_refusal "$name" "$want" check_layers
done

# The map's column is an order: a floor listed below a row must be a row
# above it, and one listed after "up:" a row below it.
fresh
sed -i 's/^\(| `solver\/runstate\/`.*| \)base |$/\1base, steps |/' "$scratch/tree/docs/architecture.md"
expect_refusal "a higher floor listed as below" 'names "steps" as a floor below it' check_layers
fresh
sed -i 's/^\(| `solver\/closure\/`.*\); up: output |$/\1; up: output, base |/' "$scratch/tree/docs/architecture.md"
expect_refusal "a lower floor listed after up:" 'names "base" after "up:"' check_layers

fresh
mkdir -p "$scratch/tree/solver/unmapped"
printf '#include "solver/base/fixed_text.h"\n' > "$scratch/tree/solver/unmapped/a.h"
expect_refusal "a solver folder without a row in the map" \
  'solver/unmapped has no row' check_layers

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
exit "$failed"
