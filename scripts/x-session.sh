#!/bin/sh
# Runs a command on a virtual X server of its own and ends the server with
# it; the command's exit code is this script's. Any number of these run
# side by side, each on a display of its own (x-server-lib.sh).
#
# Usage: scripts/x-session.sh [-s "SERVER ARGS"] COMMAND [ARG...]
set -eu
usage='usage: x-session.sh [-s "SERVER ARGS"] COMMAND [ARG...]'
server_args="-screen 0 1280x1024x24"
if [ "${1:-}" = "-s" ]; then
  server_args=${2:?$usage}
  shift 2
fi
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
. "$(dirname "$0")/x-server-lib.sh"
session=$(mktemp -d "${TMPDIR:-/tmp}/x-session.XXXXXX")
xpid=""
trap '[ -z "$xpid" ] || { kill "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null; } || true; rm -rf "$session"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
x_server_start "$session" "$server_args"
set +e
"$@"
code=$?
set -e
exit $code
