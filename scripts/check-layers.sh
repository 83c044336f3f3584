#!/usr/bin/env bash
# Checks the include rules between layers that the build cannot see (the
# solver is one library, and a header needs no link):
#   - each solver folder includes, of the other solver folders, only those
#     in its row's "may include" column of the map in docs/architecture.md
#     (tests, fuzz targets, benchmarks and their support headers aside);
#   - solver/lu holds the sparse LU kernels: its files include, of the other
#     solver folders, only solver/base, solver/manref and solver/runctl, and
#     of the model layer only the nonzero arrays the kernels factorise in
#     place (ngmnz.h), the allocation log their growth writes (alloc_protocol.h)
#     and the run's debug switches (ngdebg.h);
#   - gui/support and gui/data include neither Qt nor the window layer
#     (platform/window);
#   - the orchestrator's layers below its main window (gui/state, gui/sim,
#     gui/engine, gui/ssa) include nothing of the window's folder gui/main:
#     the window's calls go through dravol::IDravolinForm (gui/state/dravol.h).
#     Tests, fuzz targets and benchmarks, and their support headers, may;
#   - the application state (gui/state) includes nothing of the run engine
#     or the sensitivity analysis, which sit above it.
# Prints every offending include and exits non-zero when there is one.
set -euo pipefail
root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)
cd "$root"

bad=0
report() {  # file line include reason
  printf '%s:%s: includes "%s": %s\n' "$1" "$2" "$3" "$4"
  bad=1
}

# Every include of the C and C++ sources under a folder: "file<TAB>line<TAB>target".
includes_of() {
  [ -d "$1" ] || return 0
  find "$1" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.c' -o -name '*.inc' \) \
    -print0 | sort -z | xargs -0 -r awk '
      match($0, /^[ \t]*#[ \t]*include[ \t]*[<"][^>"]+[>"]/) {
        s = substr($0, RSTART, RLENGTH); sub(/^[^<"]*[<"]/, "", s); sub(/[>"]$/, "", s)
        printf "%s\t%d\t%s\n", FILENAME, FNR, s
      }'
}

# Files that only tests, fuzz targets and benchmarks compile.
test_side='(_test\.cpp|_fuzz\.cpp|_benchmark\.cpp|test_support\.(h|cpp))$'

# The solver's folder order, as the map in docs/architecture.md writes it:
# "folder<TAB>allowed folder ..." for every row whose folder is solver/<name>.
solver_rules() {
  awk -F'|' '
    $2 ~ /^ *`solver\/[a-z]+\// {
      f = $2; sub(/^ *`solver\//, "", f); sub(/\/.*/, "", f)
      allowed = $5; gsub(/[ `]/, "", allowed); gsub(/,/, " ", allowed)
      printf "%s\t%s\n", f, allowed
    }' docs/architecture.md
}
declare -A solver_may=()
while IFS=$'\t' read -r folder allowed; do solver_may[$folder]=" $allowed "; done < <(solver_rules)
if ((${#solver_may[@]} == 0)); then
  echo "check-layers: no solver rows in the map of docs/architecture.md" >&2
  exit 1
fi
for dir in solver/*/; do
  folder=$(basename "$dir")
  if [[ -z "${solver_may[$folder]+x}" ]]; then
    report "$dir" 0 "-" "solver/$folder has no row in the map of docs/architecture.md"
    continue
  fi
  while IFS=$'\t' read -r file line target; do
    [[ "$file" =~ $test_side || "$file" =~ /testsupport/ ]] && continue
    [[ "$target" =~ ^solver/([a-z]+)/ ]] || continue
    to=${BASH_REMATCH[1]}
    if [[ "${solver_may[$folder]}" != *" $to "* ]]; then
      report "$file" "$line" "$target" "solver/$folder may include only:${solver_may[$folder]}(docs/architecture.md)"
    fi
  done < <(includes_of "$dir")
done

lu_allowed_folder='^solver/(base|lu|manref|runctl)/'
lu_allowed_header='^solver/model/(ngmnz|alloc_protocol|ngdebg)\.h$'
while IFS=$'\t' read -r file line target; do
  case "$target" in
    solver/*)
      if ! [[ "$target" =~ $lu_allowed_folder || "$target" =~ $lu_allowed_header ]]; then
        report "$file" "$line" "$target" "solver/lu may include only solver/base, solver/manref, solver/runctl and the model's nonzero arrays"
      fi ;;
  esac
done < <(includes_of solver/lu)

for folder in gui/support gui/data; do
  while IFS=$'\t' read -r file line target; do
    if [[ "$target" =~ ^Q[A-Za-z] ]]; then
      report "$file" "$line" "$target" "$folder may not include Qt"
    elif [[ "$target" =~ ^platform/window/ ]]; then
      report "$file" "$line" "$target" "$folder may not include the window layer"
    fi
  done < <(includes_of "$folder")
done

for folder in gui/state gui/sim gui/engine gui/ssa; do
  while IFS=$'\t' read -r file line target; do
    [[ "$file" =~ $test_side ]] && continue
    if [[ "$target" =~ ^gui/main/ ]]; then
      report "$file" "$line" "$target" "$folder may not include the main window (gui/main); call it through IDravolinForm"
    fi
  done < <(includes_of "$folder")
done
while IFS=$'\t' read -r file line target; do
  [[ "$file" =~ $test_side ]] && continue
  if [[ "$target" =~ ^gui/(engine|ssa)/ ]]; then
    report "$file" "$line" "$target" "gui/state may not include the run engine or the sensitivity analysis"
  fi
done < <(includes_of gui/state)

if ((bad)); then
  echo "check-layers: include rules broken (see docs/architecture.md)" >&2
  exit 1
fi
echo "check-layers: include rules hold"
