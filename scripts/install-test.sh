#!/usr/bin/env bash
# Installs the built system into a fresh prefix, makes the prefix read-only
# and runs the bundled dynamic example from the installed copy as a user
# would: another user than the one who installed it, with a home of its own
# and a session's runtime folder (XDG_RUNTIME_DIR; to keep the test's files
# together, the temporary folder TMP is in the home too), the installed bin/
# on PATH, no variable of the build or the tests set:
#
#   cp -r PREFIX/share/dravolin/example/minicge-dyn ~/
#   chmod -R u+w ~/minicge-dyn && cd ~/minicge-dyn
#   dravolin all all minicge-dyn.ds1
#
# and, first, the model alone as docs/example.md runs it from the installed
# copy (its source and Command files beside its data):
#
#   cp -r PREFIX/share/dravolin/example/minicge ~/
#   chmod -R u+w ~/minicge && cd ~/minicge
#   minicge -sti minicge.sti -los %sti && minicge-results minicge.sl4
#
# Run as root (as CI runs), the example runs as the unprivileged user
# "nobody" (through setpriv); run as anyone else it runs as that user, who
# cannot write to the read-only prefix either. Then the results must equal
# those of the same job run from the build tree (scripts/example-dynamic.sh).
#
#   install-test.sh BUILD-FOLDER
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:?usage: install-test.sh BUILD-FOLDER}" && pwd)
fail() {
  echo "install-test.sh: $*" >&2
  exit 1
}

# Who runs the example.
as_user=()
if [ "$(id -u)" = 0 ]; then
  user=nobody
  uid=$(id -u "$user" 2> /dev/null) || fail "no user \"$user\" to run the installed program as"
  [ "$uid" != 0 ] || fail "user \"$user\" is root"
  gid=$(id -g "$user")
  command -v setpriv > /dev/null || fail "setpriv (util-linux) is missing"
  as_user=(setpriv --reuid="$uid" --regid="$gid" --clear-groups --)
  echo "Running the installed program as $user (uid $uid)"
else
  user=$(id -un)
  echo "Not root: running the installed program as $user, who installed it (the prefix is read-only all the same)"
fi

# A folder the user can reach: the tests' own temporary folder when it can,
# else the system's.
base=${TMPDIR:-/tmp}
if ! "${as_user[@]}" test -x "$base" 2> /dev/null; then base=/tmp; fi
top=$(mktemp -d "$base/kx-install.XXXXXX")
cleanup() {
  chmod -R u+w "$top" 2> /dev/null || true
  rm -rf "$top"
}
[ -n "${KEEP_INSTALL_TEST:-}" ] || trap cleanup EXIT
chmod 755 "$top"
prefix="$top/prefix"
cmake --install "$build" --prefix "$prefix" > "$top/install.log" || {
  cat "$top/install.log" >&2
  fail "cmake --install failed"
}
touch "$top/installed"

# The layout: every program in the program folder, links in bin/, the help
# pages and the example under share/dravolin.
progdir="$prefix/lib/dravolin"
for p in dravolin kxcmd voskuv7-dv voskuv7-dv-synth minicge minicge-results $("$root/scripts/post-programs.sh"); do
  [ -x "$progdir/$p" ] || fail "$progdir/$p is not installed"
done
for p in dravolin voskuv7-dv voskuv7-dv-synth minicge minicge-results; do
  [ "$(readlink -f "$prefix/bin/$p")" = "$(readlink -f "$progdir/$p")" ] || fail "$prefix/bin/$p does not lead to $progdir/$p"
done
[ -f "$prefix/share/dravolin/help/index.md" ] || fail "no help pages in $prefix/share/dravolin/help"
example="$prefix/share/dravolin/example/minicge-dyn"
for f in minicge-dyn.ds1 minicge-dyn.ds2 basedata.har params.har model/minicge model/minicge.axs model/minicge.axt; do
  [ -e "$example/$f" ] || fail "the example's $f is not installed"
done
model="$prefix/share/dravolin/example/minicge"
for f in minicge.nro minicge.cmf homog.cmf minicge.sti basedata.har params.har; do
  [ -e "$model/$f" ] || fail "the model example's $f is not installed"
done

chmod -R a-w "$prefix"
home="$top/home"
mkdir -p "$home/tmp" "$home/run"
chmod 700 "$home" "$home/tmp" "$home/run"
[ "$(id -u)" != 0 ] || chown "$user" "$home" "$home/tmp" "$home/run"
# The model alone, run as docs/example.md says: income y up 2.411369 per cent.
"${as_user[@]}" env -i HOME="$home" TMP="$home/tmp" XDG_RUNTIME_DIR="$home/run" PATH="$prefix/bin:/usr/bin:/bin" LANG=C.UTF-8 sh -c '
  cd "$HOME" && cp -r "$1" . && chmod -R u+w minicge && cd minicge && minicge -sti minicge.sti -los %sti > /dev/null &&
  minicge-results minicge.sl4' sh "$model" > "$top/minicge.out" 2>&1 || {
  cat "$top/minicge.out" >&2
  fail "the installed model example failed"
}
grep -Eq '^  y +2\.411369$' "$top/minicge.out" || {
  cat "$top/minicge.out" >&2
  fail "the installed model example's y is not 2.411369"
}

status=0
"${as_user[@]}" env -i HOME="$home" TMP="$home/tmp" XDG_RUNTIME_DIR="$home/run" PATH="$prefix/bin:/usr/bin:/bin" LANG=C.UTF-8 sh -c '
  cd "$HOME" && cp -r "$1" . && chmod -R u+w minicge-dyn && cd minicge-dyn && exec dravolin all all minicge-dyn.ds1' \
  sh "$example" > "$top/dravolin.out" 2>&1 || status=$?
work="$home/minicge-dyn"
log=$(find "$home" -name BatchJobs.log | head -n 1)
if [ "$status" != 0 ]; then
  cat "$top/dravolin.out" >&2
  [ -z "$log" ] || tail -n 30 "$log" >&2
  fail "the installed dravolin ended with exit code $status"
fi
[ -n "$log" ] || fail "no BatchJobs.log under $home"
grep -q "Job ended successfully" "$log" || fail "$log does not say the job finished successfully"
if grep -q "not available" "$top/dravolin.out"; then
  cat "$top/dravolin.out" >&2
  fail "the installed dravolin missed a program"
fi
# Nothing was written into the installation.
if [ -n "$(find "$prefix" -newer "$top/installed" -print -quit)" ]; then fail "the run changed $prefix"; fi

# The same job from the build tree: the same results.
BUILD_DIR="$build" bash "$root/scripts/example-dynamic.sh" "$top/reference" > "$top/reference.out" 2>&1 || {
  cat "$top/reference.out" >&2
  fail "the job from the build tree failed"
}
compared=0
for csv in BS1B-ssy.csv BS1B-BR1R-ssy.csv BS1B-BR1R-PL1P-ssy.csv BS1B-BR1R-PL1P-devc.csv; do
  [ -f "$work/$csv" ] || fail "the installed run wrote no $csv"
  cmp -s "$work/$csv" "$top/reference/minicge-dyn/$csv" || {
    diff "$work/$csv" "$top/reference/minicge-dyn/$csv" >&2 || true
    fail "$csv differs from the build tree's"
  }
  compared=$((compared + 1))
done
echo "The installed minicge and dravolin ran the examples as $user from a read-only $prefix: y up 2.411369, $compared result files equal the build tree's"
