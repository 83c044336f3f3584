#!/usr/bin/env bash
# Installs what is missing, checks the include rules between layers and that
# no text cites a section number, builds
# and runs the whole test suite; prints the wall time of the build and of
# the tests at the end.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/check-layers.sh"
"$root/scripts/check-references.sh"
build_start=$SECONDS
"$root/scripts/build.sh" -DKX_WERROR=ON
build_secs=$((SECONDS - build_start))
cd "${BUILD_DIR:-$root/build}"
# Tests name their scratch folders after their process id; a temporary folder
# of this run's own keeps them apart from other runs sharing the machine's /tmp.
TMPDIR=$(mktemp -d "${TMPDIR:-/tmp}/kx-tests.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
test_start=$SECONDS
status=0
# Most tests spend their time waiting for the programs they start; two tests
# a core keep the cores busy (on 2 cores the suite takes two thirds of the
# time it takes with one a core).
ctest --output-on-failure --parallel "$(($(nproc) * 2))" --timeout 900 || status=$?
test_secs=$((SECONDS - test_start))
printf 'Wall time: build %dm%02ds, tests %dm%02ds (%d cores)\n' \
  $((build_secs / 60)) $((build_secs % 60)) $((test_secs / 60)) $((test_secs % 60)) "$(nproc)"
exit "$status"
