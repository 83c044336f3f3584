#!/usr/bin/env bash
# Checks the include rules between all the layers. The build holds only the
# floors that are libraries of their own to them (kx_solver_floor and
# kx_gui_floor in cmake/ProjectOptions.cmake); `solver_upper`, the model
# programs, the rest of the orchestrator, the post programs and the
# platform compile with the tree's root as their root of includes, so only
# this check refuses their wrong includes, and it reads every file, tests
# aside. Every rule is a row
# of the map in docs/architecture.md ("## Map"): a row names its folders,
# and its "may include" column what their files may include besides
# themselves and the standard library:
#   - a row of another layer names, in backticks, whole folders (`gui/data`,
#     or `platform` for every platform folder), single headers
#     (`gui/forms/clamp_array_range.h`), `Qt` for Qt's headers or
#     `anything`; the words between the names are for the reader; the rows
#     of gui/ are floors in order, the lowest first: a folder of gui/
#     before "up:" must be a row above, and after "up:" stand the headers
#     of higher rows the row includes by decision (a row above there is
#     refused);
#   - a row of the solver names other solver floors by their short names
#     (`base`, `model/x.h` for one header): the rows are floors in
#     order, the lowest first; before "up:" floors below the row (a name
#     there that is not below it is refused: the column is an order), after
#     "up:" the higher floors it calls by decision. The solver includes
#     nothing of the other layers but what its rows name in backticks (the
#     floor under both programs, `runtime`).
# A file follows the row of the longest folder that holds it; a folder of
# solver/, model/, gui/ or platform/, or runtime/, post/ or apps/, with no
# row is refused. Relative includes count as the file they resolve to, and one
# that climbs out of the tree is refused. The lists of the floors that are
# libraries of their own, in their CMake files (kx_gui_floor's BELOW,
# kx_solver_floor's FLOORS, FILES and `runtime` in DEPS), must name what
# their rows name. Tests, fuzz targets, benchmarks
# and their support files are held only to the rule on Qt.
# Usage: check-layers.sh [ROOT] (the tree's root, by default this script's).
# Prints every offending include and exits non-zero when there is one.
set -euo pipefail
root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)
cd "$root"

# Every include of the C and C++ sources named on stdin (NUL-separated):
# "file<TAB>line<TAB>target<TAB>quoted". A quoted include that names no
# folder of the tree from its root ("x.h", "../sim/x.h") is taken relative
# to the including file, as the compiler looks first, and reported by the
# path it resolves to from the root.
includes_of_files() {
  xargs -0 -r awk '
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
        if (quoted && s !~ /^(runtime|solver|model|gui|platform|post|apps)\//) {
          dir = FILENAME; sub(/\/[^\/]*$/, "", dir)
          r = resolve(dir, s)
          if ((getline line < r) >= 0 || s ~ /\.\.\//) s = r
          close(r)
        }
        printf "%s\t%d\t%s\t%d\n", FILENAME, FNR, s, quoted
      }'
}
sources_under() {
  local d dirs=()
  for d in "$@"; do if [ -d "$d" ]; then dirs+=("$d"); fi; done
  ((${#dirs[@]})) || return 0
  find "${dirs[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.c' -o -name '*.inc' \) \
    -print0 | sort -z
}

# The map's rows: "folder<TAB>solver|other<TAB>names" for every folder a
# row names, in the order of the rows. In the folder column a name with no
# layer in front (`system/`) is a sibling of the row's first folder, and
# words in parentheses ("(with `sets/`, ...)") are for the reader; so are
# they in the "may include" column.
map_rows() {
  awk -F'|' '
    /^## Map/ { inmap = 1; next }
    /^## / { inmap = 0 }
    !inmap || NF < 6 || $2 ~ /^ *(folder|---)/ { next }
    {
      folders = $2; gsub(/\([^)]*\)/, "", folders)
      may = $5; gsub(/\([^)]*\)/, "", may)
      n = 0; parent = ""; list = ""
      while (match(folders, /`[^`]+`/)) {
        f = substr(folders, RSTART + 1, RLENGTH - 2); folders = substr(folders, RSTART + RLENGTH)
        sub(/\/$/, "", f)
        if (n++ == 0) { parent = f; sub(/\/?[^\/]*$/, "", parent) }
        else if (f !~ /^(runtime|solver|model|gui|platform|post|apps)(\/|$)/ && parent != "") f = parent "/" f
        if (f !~ /^(runtime|solver|model|gui|platform|post|apps)(\/|$)/) continue
        list = list " " f
      }
      if (list == "") next
      kind = (list ~ /^ solver\//) ? "solver" : "other"
      names = ""
      if (kind == "solver") {
        paths = ""
        while (match(may, /`[^`]+`/)) {
          paths = paths " " substr(may, RSTART + 1, RLENGTH - 2)
          may = substr(may, 1, RSTART - 1) substr(may, RSTART + RLENGTH)
        }
        up = ""
        if (match(may, /; *up:/)) { up = substr(may, RSTART + RLENGTH); may = substr(may, 1, RSTART - 1) }
        gsub(/[ `]/, "", may); gsub(/[ `]/, "", up); gsub(/,/, " ", may); gsub(/,/, " ", up)
        if (may == "nothing") may = ""
        names = may "\t" up "\t" paths
      } else {
        up = ""
        if (match(may, /; *up:/)) { up = substr(may, RSTART + RLENGTH); may = substr(may, 1, RSTART - 1) }
        while (match(may, /`[^`]+`/)) {
          names = names " " substr(may, RSTART + 1, RLENGTH - 2); may = substr(may, RSTART + RLENGTH)
        }
        ups = ""
        while (match(up, /`[^`]+`/)) {
          ups = ups " " substr(up, RSTART + 1, RLENGTH - 2); up = substr(up, RSTART + RLENGTH)
        }
        sub(/^ /, "", names); gsub(/\/ /, " ", names); sub(/\/$/, "", names)
        sub(/^ /, "", ups)
        names = names "\t" ups "\t"
      }
      k = split(list, fs, " ")
      for (i = 1; i <= k; i++) printf "%s\t%s\t%s\n", fs[i], kind, names
    }' docs/architecture.md
}

# Files that only tests, fuzz targets and benchmarks compile.
test_side='(_test\.cpp|_fuzz\.cpp|_benchmark\.cpp|test_support\.(h|cpp)|_fixtures?\.h)$|/testsupport/'

rows=$(map_rows)
if ! grep -q $'\tsolver\t' <<<"$rows"; then
  echo "check-layers: no solver rows in the map of docs/architecture.md" >&2
  exit 1
fi

listing=$(sources_under runtime solver model gui platform post apps | includes_of_files)
# The folders that must have a row.
folders=$(for d in solver model gui platform; do if [ -d "$d" ]; then find "$d" -mindepth 1 -maxdepth 1 -type d; fi; done | sort
          for d in runtime post apps; do if [ -d "$d" ]; then echo "$d"; fi; done)

awk -F'\t' -v test_side="$test_side" '
  # What a row allows: "name" entries of may[folder], each a folder or one
  # header of the tree ("*" for anything, "Qt" for Qt); a solver short name
  # is the solver folder of that name.
  $1 == "row" {
    $0 = substr($0, 5); folder = $1; kind[folder] = $2; nrows++
    if ($2 == "solver") {
      short = folder; sub(/^solver\//, "", short); sub(/\/.*/, "", short)
      floor_of[short] = nrows
      text = " " folder; shown[folder] = " " short
      nb = split($3, below, " "); nu = split($4, up, " ")
      for (i = 1; i <= nb; i++) {
        f = below[i]; sub(/\/.*/, "", f)
        if (!(f in floor_of) || floor_of[f] == nrows)
          bad("docs/architecture.md", 0, "-", "the row of " folder " names \"" f "\" as a floor below it, which is not a row above it (the column is an order; a higher floor goes after \"up:\")")
        text = text " solver/" below[i]; shown[folder] = shown[folder] " " below[i]
      }
      for (i = 1; i <= nu; i++) {
        if (up[i] in floor_of && floor_of[up[i]] < nrows)
          bad("docs/architecture.md", 0, "-", "the row of " folder " names \"" up[i] "\" after \"up:\", which is a floor below it")
        text = text " solver/" up[i]; shown[folder] = shown[folder] " " up[i]
      }
      np = split($5, paths, " ")
      for (i = 1; i <= np; i++) { text = text " " paths[i]; shown[folder] = shown[folder] " " paths[i] }
      may[folder] = text " "; shown[folder] = shown[folder] " "
    } else {
      n = split($3, names, " "); text = " " folder
      for (i = 1; i <= n; i++) {
        text = text " " (names[i] == "anything" ? "*" : names[i])
        # The rows of gui/ are floors in order too: a folder of gui/ before
        # "up:" is a row above, one after it a row below.
        g = (match(names[i], /^gui\/[^\/]+/) ? substr(names[i], 1, RLENGTH) : "")
        if (folder ~ /^gui\// && g != "" && g != folder && !(g in gui_row))
          bad("docs/architecture.md", 0, "-", "the row of " folder " names \"" names[i] "\" before \"up:\", which is not a row above it (a higher folder goes after \"up:\", each header with its reason)")
      }
      nu = split($4, up, " ")
      for (i = 1; i <= nu; i++) {
        g = (match(up[i], /^gui\/[^\/]+/) ? substr(up[i], 1, RLENGTH) : "")
        if (g != "" && g in gui_row)
          bad("docs/architecture.md", 0, "-", "the row of " folder " names \"" up[i] "\" after \"up:\", which is a row above it")
        text = text " " up[i]
      }
      if (folder ~ /^gui\//) gui_row[folder]
      may[folder] = text " "; shown[folder] = " " $3 (nu ? "; up: " $4 : "") " "
    }
    next
  }
  $1 == "folder" {  # the folders that need a row
    if (row_of($2 "/x") == "") bad($2, 0, "-", $2 " has no row in the map of docs/architecture.md")
    next
  }
  function bad(file, line, target, why) {
    printf "%s:%s: includes \"%s\": %s\n", file, line, target, why; broken = 1
  }
  function row_of(file,   p) {
    p = file
    while (sub(/\/[^\/]*$/, "", p)) if (p in may) return p
    return ""
  }
  function allows(row, target,   p) {
    if (index(may[row], " * ")) return 1
    p = target
    if (index(may[row], " " p " ")) return 1
    while (sub(/\/[^\/]*$/, "", p)) if (index(may[row], " " p " ")) return 1
    return 0
  }
  $1 == "include" {
    file = $2; line = $3; target = $4; quoted = $5
    row = row_of(file)
    if (row == "") { if (!(file in unmapped)) bad(file, 0, "-", "the folder of " file " has no row in the map of docs/architecture.md"); unmapped[file]; next }
    if (!quoted && target ~ /^Q[A-Za-z]/) {
      if (!index(may[row], " Qt ") && !index(may[row], " * ")) bad(file, line, target, row " may not include Qt (docs/architecture.md)")
      next
    }
    if (file ~ test_side) next
    if (target ~ /^\.\.\//) { bad(file, line, target, "a relative include that climbs out of the tree"); next }
    if (target !~ /^(runtime|solver|model|gui|platform|post|apps)\//) next
    if (allows(row, target)) next
    if (kind[row] == "solver" && target !~ /^solver\//)
      bad(file, line, target, row " includes nothing outside the solver but the standard library (docs/architecture.md)")
    else
      bad(file, line, target, row " may include only:" shown[row] "(docs/architecture.md)")
  }
  END { exit broken }
' <(printf '%s\n' "$rows" | sed '/^$/d; s/^/row\t/'
    printf '%s\n' "$folders" | sed '/^$/d; s/^/folder\t/'
    printf '%s\n' "$listing" | sed '/^$/d; s/^/include\t/') && ok=1 || ok=0

# The build's lists of what a floor that is a library of its own may
# include (kx_gui_floor's BELOW, kx_solver_floor's FLOORS, FILES and, for
# the floor under both programs, DEPS) are its row's names, written again
# where the build reads them: each must name what the row names, no more
# and no less, so that the build and this check allow the same includes.
printf '%s\n' "$rows" | python3 -c '
import glob, re, sys
rows = {}
for line in sys.stdin:
    parts = line.rstrip("\n").split("\t")
    if len(parts) >= 4: rows[parts[0]] = parts
def words(text): return [w for w in text.split() if w]
def args(text, call):
    m = re.search(r"^\s*" + call + r"\(([^)]*)\)", text, re.M)
    if not m: return None
    lists, key = {"": []}, ""
    for w in re.sub(r"#[^\n]*", "", m.group(1)).split():
        if re.fullmatch(r"[A-Z]+", w): key = w; lists.setdefault(key, [])
        else: lists[key].append(w)
    return lists
bad = []
def compare(cmake, what, listed, row, named):
    for w in sorted(set(listed) - set(named)):
        bad.append("%s: %s lists \"%s\", which the row of %s does not name (docs/architecture.md)" % (cmake, what, w, row))
    for w in sorted(set(named) - set(listed)):
        bad.append("%s: %s does not list \"%s\", which the row of %s names (docs/architecture.md)" % (cmake, what, w, row))
for cmake in sorted(glob.glob("gui/*/CMakeLists.txt") + glob.glob("solver/*/CMakeLists.txt")):
    text = open(cmake).read()
    folder = cmake[: -len("/CMakeLists.txt")]
    gui = args(text, "kx_gui_floor")
    if gui is not None:
        if folder not in rows: continue  # the check of rows names it
        names = words(rows[folder][2]) + words(rows[folder][3])
        compare(cmake, "kx_gui_floor BELOW", gui.get("BELOW", []), folder, names)
    solver = args(text, "kx_solver_floor")
    if solver is not None:
        row = "solver/" + solver[""][0]
        if row not in rows: continue
        below = words(rows[row][2]) + words(rows[row][4] if len(rows[row]) > 4 else "")
        compare(cmake, "kx_solver_floor FLOORS", solver.get("FLOORS", []), row, [w for w in below if "/" not in w and w != "runtime"])
        compare(cmake, "kx_solver_floor FILES", solver.get("FILES", []), row, [w for w in below if "/" in w])
        compare(cmake, "kx_solver_floor DEPS (the floor under both programs)",
                [w for w in solver.get("DEPS", []) if w == "runtime"], row, [w for w in below if w == "runtime"])
        if words(rows[row][3]):
            bad.append("%s: the row of %s calls higher floors (up: %s), which a library of its own cannot (docs/architecture.md)" % (cmake, row, rows[row][3]))
for b in bad: print(b)
sys.exit(1 if bad else 0)
' || ok=0

# The files of each half of the tree, the solver and the orchestrator, may
# include each other in a loop of at most three rooms (a room: a header and
# its source); a longer loop is refused with its rooms named, so a tangle
# cannot grow back between the floors or inside one. A loop that stays by
# decision is a row of a table headed "Include loops that stay" on a layer
# page (docs/layers/*.md): its rooms in backticks in the first column, the
# reason in the second. It passes with exactly those rooms; grown, shrunk or
# gone, its row is refused until it is written again.
max_loop_rooms=3
printf '%s\n' "$listing" | python3 -c '
import glob, os, re, sys
limit = int(sys.argv[1]); test_side = re.compile(sys.argv[2])
edges = {}
for line in sys.stdin:
    parts = line.rstrip("\n").split("\t")
    if len(parts) < 3: continue
    f, t = parts[0], parts[2]
    half = f.split("/")[0]
    if half not in ("gui", "solver") or t.split("/")[0] != half or test_side.search(f) or test_side.search(t): continue
    a, b = os.path.splitext(f)[0], os.path.splitext(t)[0]
    if a != b: edges.setdefault(a, set()).add(b)
# The loops that stay, by the page that names them.
named = {}
for page in sorted(glob.glob("docs/layers/*.md")):
    heading = False
    for line in open(page, encoding="utf-8"):
        if line.startswith("#"):
            heading = "include loops that stay" in line.lower()
            continue
        if not heading or not line.startswith("|") or re.match(r"^\|\s*(rooms|---)", line): continue
        cells = line.strip().strip("|").split("|")
        rooms = frozenset(re.findall(r"`([^`]+)`", cells[0]))
        if rooms: named[rooms] = page
sys.setrecursionlimit(100000)
index, low, stack, on, loops, n = {}, {}, [], set(), [], [0]
def visit(v):
    index[v] = low[v] = n[0]; n[0] += 1; stack.append(v); on.add(v)
    for w in sorted(edges.get(v, ())):
        if w not in index: visit(w); low[v] = min(low[v], low[w])
        elif w in on: low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        comp = []
        while True:
            w = stack.pop(); on.discard(w); comp.append(w)
            if w == v: break
        if len(comp) > limit: loops.append(sorted(comp))
for v in sorted(edges):
    if v not in index: visit(v)
broken = False
for comp in loops:
    if frozenset(comp) in named: continue
    print("a loop of %d rooms includes each other (at most %d, or a row of \"Include loops that stay\" on a layer page): %s" % (len(comp), limit, " ".join(comp)))
    broken = True
found = {frozenset(c) for c in loops}
for rooms, page in sorted(named.items(), key=lambda x: x[1]):
    if rooms not in found:
        print("%s: the include loop that stays of %s is no loop of these rooms now (write its row again, or take it out)" % (page, " ".join(sorted(rooms))))
        broken = True
sys.exit(1 if broken else 0)
' "$max_loop_rooms" "$test_side" || ok=0
if ((!ok)); then
  echo "check-layers: include rules broken (see docs/architecture.md)" >&2
  exit 1
fi
echo "check-layers: include rules hold"
