#!/usr/bin/env bash
# Installs what is missing, builds, and runs the bundled example model
# (docs/example.md) as the orchestrator runs a solver: in a fresh folder,
# answers from the stored-input file minicge.sti, everything said in the log
# minicge.log, the outcome in the report file minicge.rpt. Then shows the
# report, the accuracy summary of the log and the cumulative results; then
# runs the dynamic example (scripts/example-dynamic.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
bin="${BUILD_DIR:-$root/build}/apps/minicge"
work=$(mktemp -d)
cp "$bin/minicge.cmf" "$bin/basedata.har" "$bin/params.har" "$root/model/minicge/minicge.sti" "$work/"
cd "$work"
echo "Running in $work: minicge -sti minicge.sti -los %sti"
"$bin/minicge" -sti minicge.sti -los %sti > /dev/null && status=0 || status=$?
echo "minicge ended with exit code $status"
echo
echo "---- minicge.rpt"
cat minicge.rpt
echo
echo "---- accuracy summary (minicge.log)"
sed -n '/ACCURACY SUMMARY FOR OVERALL RESULTS/,/END OF ACCURACY SUMMARY FOR OVERALL DATA/p' minicge.log
echo
if [ -f minicge.sl4 ]; then
  echo "---- cumulative results (percentage changes; d_slack an ordinary change)"
  "$bin/minicge-results" minicge.sl4
else
  echo "---- the last lines of minicge.log"
  tail -n 20 minicge.log
fi
if [ "$status" != 0 ]; then
  exit "$status"
fi
echo
echo "==== the dynamic example (docs/dynamic-job.md)"
BUILD_DIR="${BUILD_DIR:-$root/build}" "$root/scripts/example-dynamic.sh"
