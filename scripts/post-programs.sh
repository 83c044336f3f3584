#!/bin/sh
# Prints the post-processing programs' names, one a line, as the table in
# gui/support/post_programs.h lists them: all of them, or with "Dynamic" or
# "Sensitivity" only those of that kind.
# Usage: scripts/post-programs.sh [Dynamic|Sensitivity]
set -eu
table="$(dirname "$0")/../gui/support/post_programs.h"
kind=${1:-[A-Za-z]*}
sed -n "s/^ *{\"\([a-z0-9]*\)\", PostKind::$kind},.*/\1/p" "$table"
