#!/usr/bin/env bash
# Runs the bundled dynamic example (docs/dynamic-job.md) as a user runs a
# whole job from a script: `dravolin all all minicge-dyn.ds1` without a
# screen, in a fresh folder that holds the simulation's files and the model
# in model/, with keep and temporary folders of its own. Then shows the end
# of the batch jobs log, a table of results per period and where the rest
# is. Expects a build (scripts/build.sh; BUILD_DIR names another one).
#
#   example-dynamic.sh [sol-file-shocks] [FOLDER]
#
# "sol-file-shocks" makes the shocks that let the Rerun and the Policy
# follow the Base from the Base's results file (option "Sol File Shocks")
# instead of listing their values; FOLDER (new or empty) is used in place
# of a fresh temporary one.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin="${BUILD_DIR:-$root/build}/apps"
solfileshocks=0
if [ "${1:-}" = sol-file-shocks ]; then
  solfileshocks=1
  shift
fi
if [ -n "${1:-}" ]; then
  top=$1
  mkdir -p "$top"
  if [ -n "$(ls -A "$top")" ]; then
    echo "example-dynamic.sh: $top is not empty" >&2
    exit 2
  fi
  top=$(cd "$top" && pwd)
else
  top=$(mktemp -d)
fi
work="$top/minicge-dyn"
mkdir -p "$work/model" "$top/keep" "$top/temp" "$top/run" "$top/config"
chmod 700 "$top/keep" "$top/temp" "$top/run"
cp "$root"/model/minicge/dynamic/* "$work/"
cp "$bin/minicge/basedata.har" "$bin/minicge/params.har" "$work/"
cp "$bin/minicge/minicge" "$bin/minicge/minicge.axs" "$bin/minicge/minicge.axt" "$work/model/"
cd "$work"
if [ "$solfileshocks" = 1 ]; then
  sed -i 's/^Sol File Shocks=0/Sol File Shocks=1/' minicge-dyn.ds1
fi
echo "Running in $work: dravolin all all minicge-dyn.ds1"
KXKEEP="$top/keep" KXTEMP="$top/temp" XDG_RUNTIME_DIR="$top/run" XDG_CONFIG_HOME="$top/config" \
  QT_QPA_PLATFORM=offscreen "$bin/dravolin/dravolin" all all minicge-dyn.ds1 > "$top/dravolin.out" 2>&1 && status=0 || status=$?
echo "dravolin ended with exit code $status"
echo
log=$(find "$top" -name BatchJobs.log | head -n 1)
echo "---- the last block of $log"
if [ -n "$log" ]; then
  tr -d '\r' < "$log" | awk '/^[+]+$/ && length($0) > 40 { block = "" } { block = block $0 "\n" } END { printf "%s", block }'
fi
echo
# Per period: y and a("agr") of each sim type (year-on-year percentage
# changes) and the Policy's deviation of y from the Rerun, accumulated over
# the periods. A column of a CSV file is named after the period's Solution
# file, which ends in the period's year.
table_row() {  # label file variable
  awk -F, -v label="$1" -v name="$3" '
    NR == 1 { for (i = 2; i <= NF; i++) { n = split($i, part, "-"); year[i] = part[n] } next }
    $1 == name || $1 == "\"" name "\"" { for (i = 2; i <= NF; i++) value[year[i]] = $i }
    END {
      printf "%-24s", label
      for (y = 2021; y <= 2023; y++) if (y in value) printf " %12.6f", value[y]; else printf " %12s", "-"
      printf "\n"
    }' "$2"
}
if ls BS1B-ssy.csv BS1B-BR1R-ssy.csv BS1B-BR1R-PL1P-ssy.csv BS1B-BR1R-PL1P-devc.csv > /dev/null 2>&1; then
  echo "---- results per period (percentage changes)"
  printf '%-24s %12s %12s %12s\n' "" 2021 2022 2023
  table_row "Base y" BS1B-ssy.csv y
  table_row "Base a(agr)" BS1B-ssy.csv 'a(agr)'
  table_row "Rerun y" BS1B-BR1R-ssy.csv y
  table_row "Rerun a(agr)" BS1B-BR1R-ssy.csv 'a(agr)'
  table_row "Policy y" BS1B-BR1R-PL1P-ssy.csv y
  table_row "Policy a(agr)" BS1B-BR1R-PL1P-ssy.csv 'a(agr)'
  table_row "Policy w(lab)" BS1B-BR1R-PL1P-ssy.csv 'w(lab)'
  table_row "Deviation of y (cum.)" BS1B-BR1R-PL1P-devc.csv y
  echo
fi
echo "---- where the rest is"
echo "  the simulation and its results (Solution files, CSV files): $work"
echo "  the jobs logs and run records: $top/keep"
echo "  what dravolin printed: $top/dravolin.out"
exit "$status"
