#!/usr/bin/env bash
# Installs the built system into a scratch prefix and checks that the pages
# it installs as the program's help (PREFIX/share/dravolin/help) speak of the
# installed system, which is all their reader has:
#
#   - every path a page names as PREFIX/... exists in the prefix;
#   - every page a page links to is installed beside it;
#   - no page names a file of the source tree: a path under one of the
#     tree's top folders that the installation does not hold (`scripts/...`,
#     `docs/...`; `model/minicge` is the installed example's program), a
#     source or script file (.cpp, .h, .py, .sh), a test or test program.
#
# Then, so that the check is known to refuse what it is for, each kind of
# fault is planted in a copy of the installed pages and must be refused.
#
#   check-installed-pages.sh BUILD-FOLDER
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:?usage: check-installed-pages.sh BUILD-FOLDER}" && pwd)
top=$(mktemp -d "${TMPDIR:-/tmp}/kx-pages.XXXXXX")
[ -n "${KEEP:-}" ] || trap 'rm -rf "$top"' EXIT
prefix="$top/prefix"
cmake --install "$build" --prefix "$prefix" > "$top/install.log" || {
  cat "$top/install.log" >&2
  echo "check-installed-pages.sh: cmake --install failed" >&2
  exit 1
}
# The tests' names, which a page for the installed system has no use for.
ctest --test-dir "$build" -N 2> /dev/null | sed -n 's/^ *Test *#[0-9]*: *//p' > "$top/tests.txt"

check() {
  python3 - "$root" "$prefix" "$1" "$top/tests.txt" << 'EOF'
import os, re, sys

root, prefix, pages, tests_file = sys.argv[1:5]
share = os.path.join(prefix, "share", "dravolin")
example = os.path.join(share, "example")
# Where a relative path a page names may lie in the installation: beside
# the pages, in the examples (a job's working folder), under the prefix.
bases = [pages, os.path.join(example, "minicge-dyn"), os.path.join(example, "minicge"), example, share, prefix]
tops = sorted(d for d in os.listdir(root) if os.path.isdir(os.path.join(root, d)) and not d.startswith("."))
tests = {t.strip() for t in open(tests_file) if t.strip()}
suites = {t.split(".")[0] for t in tests if "." in t and len(re.findall(r"[A-Z]", t.split(".")[0])) >= 2}

def installed(rel):
    rel = rel.rstrip("/")
    return any(os.path.exists(os.path.join(b, rel)) for b in bases)

faults = []
for name in sorted(os.listdir(pages)):
    if not name.endswith(".md"):
        continue
    for no, line in enumerate(open(os.path.join(pages, name), encoding="utf-8"), 1):
        where = f"{name}:{no}"
        for target in re.findall(r"\]\(([^)\s]+)\)", line):
            if re.match(r"[a-z]+:", target) or target.startswith("#"):
                continue
            if not os.path.exists(os.path.join(pages, target.split("#")[0])):
                faults.append(f"{where}: links to {target}, which is not installed beside it")
        for path in re.findall(r"PREFIX/[^\s`'\")\],;|]*", line):
            path = path.rstrip(".:")
            if not os.path.exists(os.path.join(prefix, path[len("PREFIX/"):].rstrip("/"))):
                faults.append(f"{where}: names {path}, which the installation does not hold")
        for m in re.finditer(r"(?:^|(?<=[\s`(\"']))((?:" + "|".join(map(re.escape, tops)) + r")/[\w./*-]*)", line):
            path = m.group(1).rstrip(".:")
            if not installed(path):
                faults.append(f"{where}: names {path} of the source tree")
        for f in re.findall(r"[\w./-]+\.(?:cpp|h|hpp|py|sh)\b", line):
            faults.append(f"{where}: names the source file {f}")
        for t in re.findall(r"\b\w+_(?:test|tests|benchmark|fuzz)\b", line):
            faults.append(f"{where}: names the test program {t}")
        for word in re.findall(r"[\w./-]+", line):
            word = word.rstrip(".")
            if word in tests:
                faults.append(f"{where}: names the test {word}")
        for word in re.findall(r"`(\w+)[`.]", line):
            if word in suites:
                faults.append(f"{where}: names the tests {word}")
for f in faults:
    print(f)
sys.exit(1 if faults else 0)
EOF
}

help="$prefix/share/dravolin/help"
[ -f "$help/index.md" ] || {
  echo "check-installed-pages.sh: no help pages in $help" >&2
  exit 1
}
if ! check "$help" > "$top/faults.txt"; then
  echo "check-installed-pages.sh: the installed pages name what the installation does not hold:" >&2
  cat "$top/faults.txt" >&2
  exit 1
fi

# Planted faults, one a copy of the pages: each must be refused.
test_name=$(grep -m1 '\.' "$top/tests.txt" || true)
planted=(
  'Run `bash scripts/example.sh` first.'
  'The model is in `model/minicge/minicge_tables.h`.'
  'See [the layers](../layers/build.md).'
  'Then run `PREFIX/bin/no-such-program`.'
  'The runner `minicge_run_test` checks it.'
  'The code is in `gui/forms/kxhelp.cpp`.'
)
[ -z "$test_name" ] || planted+=("The test \`$test_name\` runs it.")
n=0
for line in "${planted[@]}"; do
  n=$((n + 1))
  copy="$top/planted$n"
  cp -r "$help" "$copy"
  printf '\n%s\n' "$line" >> "$copy/index.md"
  if check "$copy" > "$top/planted.txt"; then
    echo "check-installed-pages.sh: the check let through: $line" >&2
    exit 1
  fi
done
echo "The $(ls "$help"/*.md | wc -l) installed pages name only what the installation holds; $n planted faults refused"
