#!/usr/bin/env bash
# Refuses references to the numbered sections of the design documents in the
# tree's own text: code, comments, tests, scripts and docs say what a piece
# does in the system's own words, never which numbered step it is. What it
# looks for: a section number (one or two digits, a point, three digits)
# followed by "step", "steps", "Part", a phase letter A to D, a part P1...
# or "'s",
# or preceded by "Part"/"Parts". The
# system's manual references in its messages ("[See section 7.5 of ...]")
# carry one decimal and are not touched. Fixture files under testdata/ are
# data, not text, and are left out.
# It also follows every relative link of the project's pages and holds
# them to their lengths (below).
# Prints every offending line and exits non-zero when there is one.
set -euo pipefail
root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)
cd "$root"

pattern='\b[1-9][0-9]?\.[0-9]{3}\b(?=[ ,]*(steps?\b|Parts?\b|[A-D][0-9]*\b|P[0-9])|\x27s\b)|\bParts? [1-9][0-9]?\.[0-9]{3}\b'
status=0
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked files and new ones not yet added, as they stand in the work tree.
  git ls-files -z --cached --others --exclude-standard ':!:*testdata/*' ':!:*.har' |
    xargs -0 -r grep -nIP "$pattern" -- 2>/dev/null && status=1
else
  grep -rnIP --exclude-dir=testdata --exclude-dir='build*' --exclude='*.har' "$pattern" . && status=1
fi
if ((status)); then
  echo "check-references: cite what the code does, not a section number (lines above)" >&2
  exit 1
fi
echo "check-references: no section numbers cited"

# Every relative link of the project's pages (docs/*.md, docs/layers/*.md)
# names a file that is there and, after "#", a heading of it, the anchor
# made as the forges make it (lower case, punctuation dropped, spaces to
# "-", a repeated heading's "-1", "-2", ...). Links in code are not links;
# "http:", "https:" and "mailto:" ones are not ours. The help pages link as
# they stand once installed (scripts/check-installed-pages.sh).
pages=()
for d in docs docs/layers; do
  if [ -d "$d" ]; then for f in "$d"/*.md; do [ -f "$f" ] && pages+=("$f"); done; fi
done
if ((${#pages[@]})); then
  python3 - "${pages[@]}" <<'PY' || { echo "check-references: links that lead nowhere (lines above)" >&2; exit 1; }
import os, re, sys
def anchors(path, memo={}):
    if path not in memo:
        seen, out, fence = {}, set(), False
        for line in open(path, encoding='utf-8'):
            if line.lstrip().startswith('```'):
                fence = not fence
                continue
            m = None if fence else re.match(r'#{1,6} +(.*?) *#* *$', line)
            if not m:
                continue
            a = re.sub(r'[^\w\- ]', '', m.group(1).strip().lower()).replace(' ', '-')
            n = seen.get(a, 0)
            seen[a] = n + 1
            out.add(a if n == 0 else '%s-%d' % (a, n))
        memo[path] = out
    return memo[path]
bad = 0
for page in sys.argv[1:]:
    fence = False
    for no, line in enumerate(open(page, encoding='utf-8'), 1):
        if line.lstrip().startswith('```'):
            fence = not fence
            continue
        if fence:
            continue
        for target in re.findall(r'\]\(([^()\s]+)\)', re.sub(r'`[^`]*`', '', line)):
            if re.match(r'(https?|mailto):', target):
                continue
            path, _, frag = target.partition('#')
            dest = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
            if not os.path.isfile(dest):
                print('%s:%d: %s: no such file' % (page, no, target)); bad = 1
            elif frag and dest.endswith('.md') and frag not in anchors(dest):
                print('%s:%d: %s: no such heading' % (page, no, target)); bad = 1
sys.exit(bad)
PY
fi
echo "check-references: every link of the pages leads to its file and heading"

# The pages stay readable: none of docs/ over 1,500 lines (the measurements
# aside), and the map's page, which holds the map, what is built and the
# recipes, within 600 (a decision goes to the page of its floor).
long=0
while IFS= read -r -d '' f; do
  n=$(wc -l < "$f")
  limit=1500
  [ "$f" = docs/architecture.md ] && limit=600
  if ((n > limit)); then
    echo "$f: $n lines, more than the $limit a page may hold"; long=1
  fi
done < <(find docs -path docs/measurements -prune -o -name '*.md' -type f -print0 2>/dev/null)
if ((long)); then
  echo "check-references: pages too long (lines above): split them by floor or move what is not the page's" >&2
  exit 1
fi
echo "check-references: every page within its length"
