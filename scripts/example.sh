#!/usr/bin/env bash
# Installs what is missing, builds, and runs the solver on the bundled example.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
work=$(mktemp -d)
cd "$work"
echo "Running in $work"
"${BUILD_DIR:-$root/build}/apps/voskuv7-dv/voskuv7-dv" "$@" && status=0 || status=$?
echo "voskuv7-dv ended with exit code $status"
# A run driven as the orchestrator drives the solver: answers from a
# stored-input file, everything said in a log, the outcome in a report file.
cp "$root/apps/kx-run-demo/run.sti" "$work/run.sti"
echo "Running: kx-run-demo -sti run.sti -los run.log"
"${BUILD_DIR:-$root/build}/apps/kx-run-demo/kx-run-demo" -sti run.sti -los run.log && demo=0 || demo=$?
echo "kx-run-demo ended with exit code $demo"
for f in "$work"/*; do [ -f "$f" ] && { echo "---- $(basename "$f")"; cat "$f"; }; done
exit "$status"
