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
