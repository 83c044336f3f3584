#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
cd "${BUILD_DIR:-$root/build}"
# Tests name their scratch folders after their process id; a temporary folder
# of this run's own keeps them apart from other runs sharing the machine's /tmp.
TMPDIR=$(mktemp -d "${TMPDIR:-/tmp}/kx-tests.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
ctest --output-on-failure --parallel "$(nproc)" --timeout 900
