#!/usr/bin/env bash
# The tree's own checks refuse what they are there to refuse: an include
# between solver folders that the map does not allow, a solver folder the
# map does not name, and a comment citing a section number. Each planted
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
  mkdir -p "$scratch/tree/docs" "$scratch/tree/solver/base" "$scratch/tree/solver/steps"
  cp "$root/docs/architecture.md" "$scratch/tree/docs/"
}

fresh
printf '#include "solver/base/fixed_text.h"\n' > "$scratch/tree/solver/steps/fine.h"
if ! out=$(bash "$root/scripts/check-layers.sh" "$scratch/tree" 2>&1); then
  echo "FAIL an allowed include is refused:"; echo "$out"; failed=1
else
  echo "ok   an allowed include passes"
fi

printf '#include "solver/steps/ngsim_kx.h"\n' > "$scratch/tree/solver/base/planted.h"
expect_refusal "an upward include the map does not allow" \
  'solver/base/planted.h:1: includes "solver/steps/ngsim_kx.h"' bash "$root/scripts/check-layers.sh" "$scratch/tree"

fresh
mkdir -p "$scratch/tree/solver/unmapped"
printf '#include "solver/base/fixed_text.h"\n' > "$scratch/tree/solver/unmapped/a.h"
expect_refusal "a solver folder without a row in the map" \
  'solver/unmapped has no row' bash "$root/scripts/check-layers.sh" "$scratch/tree"

# Each citation is split by '' so that this file itself cites nothing.
for planted in '// 18.106 st''ep 9: the servants start' '# see Pa''rt 7.110 for the counts' \
               '/* the prologue (18.108'' A) */' "// the store (5.101'""s form)"; do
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
