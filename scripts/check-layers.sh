#!/usr/bin/env bash
# Checks the include rules between layers that the build cannot see (the
# solver is one library, and a header needs no link):
#   - the solver's folders are floors, in the order of their rows in the map
#     of docs/architecture.md (the lowest first). Each folder includes, of
#     the other solver folders, only those its row's "may include" column
#     names: before "up:" floors below it (a name there that is not below it
#     is refused: the column is an order), after "up:" the higher floors it
#     calls by decision. Relative includes count as the file they resolve to.
#     Tests, fuzz targets, benchmarks and their support headers aside;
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
# A quoted include that names no folder of the tree from its root ("x.h",
# "../sim/x.h") is taken relative to the including file, as the compiler
# looks first, and reported by the path it resolves to from the root.
includes_of() {
  [ -d "$1" ] || return 0
  find "$1" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.c' -o -name '*.inc' \) \
    -print0 | sort -z | xargs -0 -r awk '
      function resolve(dir, rel,   n, parts, out, k, i, p) {
        n = split(dir "/" rel, parts, "/"); k = 0
        for (i = 1; i <= n; i++) {
          p = parts[i]
          if (p == "" || p == ".") continue
          if (p == "..") { if (k > 0) k--; else return "../" rel; continue }
          out[++k] = p
        }
        p = out[1]; for (i = 2; i <= k; i++) p = p "/" out[i]
        return p
      }
      match($0, /^[ \t]*#[ \t]*include[ \t]*[<"][^>"]+[>"]/) {
        s = substr($0, RSTART, RLENGTH); quoted = (s ~ /"/)
        sub(/^[^<"]*[<"]/, "", s); sub(/[>"]$/, "", s)
        if (quoted && s !~ /^(solver|model|gui|platform|post|apps)\//) {
          dir = FILENAME; sub(/\/[^\/]*$/, "", dir)
          r = resolve(dir, s)
          if ((getline line < r) >= 0 || s ~ /\.\.\//) s = r
          close(r)
        }
        printf "%s\t%d\t%s\n", FILENAME, FNR, s
      }'
}

# Files that only tests, fuzz targets and benchmarks compile.
test_side='(_test\.cpp|_fuzz\.cpp|_benchmark\.cpp|test_support\.(h|cpp))$'

# The solver's floors, as the map in docs/architecture.md writes them:
# "folder<TAB>below ...<TAB>up ..." for every row whose folder is
# solver/<name>, in the order of the rows.
solver_rules() {
  awk -F'|' '
    $2 ~ /^ *`solver\/[a-z]+\// {
      f = $2; sub(/^ *`solver\//, "", f); sub(/\/.*/, "", f)
      col = $5; up = ""
      if (match(col, /; *up:/)) { up = substr(col, RSTART + RLENGTH); col = substr(col, 1, RSTART - 1) }
      gsub(/[ `]/, "", col); gsub(/[ `]/, "", up); gsub(/,/, " ", col); gsub(/,/, " ", up)
      if (col == "nothing") col = ""
      printf "%s\t%s\t%s\n", f, col, up
    }' docs/architecture.md
}
declare -A solver_may=() floor_of=()
floors=0
while IFS=$'\t' read -r folder below up; do
  floor_of[$folder]=$floors; floors=$((floors + 1))
  solver_may[$folder]=" $folder $below $up "
  for name in $below; do
    if [[ -z "${floor_of[$name]+x}" ]]; then
      report docs/architecture.md 0 "-" "the row of solver/$folder names \"$name\" as a floor below it, which is not a row above it (the column is an order; a higher floor goes after \"up:\")"
    fi
  done
  for name in $up; do
    if [[ -n "${floor_of[$name]+x}" ]]; then
      report docs/architecture.md 0 "-" "the row of solver/$folder names \"$name\" after \"up:\", which is a floor below it"
    fi
  done
done < <(solver_rules)
if ((floors == 0)); then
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
    if [[ "$target" == ../* ]]; then
      report "$file" "$line" "$target" "a relative include that climbs out of the tree"
      continue
    fi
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
