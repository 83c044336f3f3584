# The start of a virtual X server of a run's own, shared by x-session.sh
# and the walks that start and kill their server themselves; sourced, not
# run.
#
# x_server_start DIR "SERVER ARGS": Xvfb started in the background (xpid
# its process), with DISPLAY and XAUTHORITY exported for it and its files
# (its display number, its cookies, its log) in DIR. Only a client with
# the cookie is let in.
#   - The server claims the first display number free itself and then
#     names it (-displayfd). A number looked for first and claimed after,
#     as xvfb-run -a does, lets two starts at once take one number; the
#     loser takes the winner's socket away, and the winner's clients find
#     no server.
#   - The server does not reset when its last client goes (-noreset): a
#     client that connects while it resets (a window manager just started
#     as a short-lived xprop leaves) is turned away.
x_server_start() {
  _xdir=$1
  for _t in Xvfb xauth mcookie; do
    command -v "$_t" > /dev/null || { echo "$_t is missing: install xvfb, xauth and util-linux (scripts/packages.txt)" >&2; return 1; }
  done
  _xcookie=$(mcookie)
  : > "$_xdir/xserver.auth"
  : > "$_xdir/xauthority"
  # The server reads every cookie of its file, whatever display it names.
  xauth -q -f "$_xdir/xserver.auth" add :0 MIT-MAGIC-COOKIE-1 "$_xcookie"
  rm -f "$_xdir/display"
  # shellcheck disable=SC2086 # the server's arguments, one word each
  Xvfb -displayfd 3 $2 -noreset -nolisten tcp -auth "$_xdir/xserver.auth" 3> "$_xdir/display" > "$_xdir/xvfb.log" 2>&1 &
  xpid=$!
  for _k in $(seq 1 300); do
    [ -s "$_xdir/display" ] && break
    kill -0 "$xpid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$_xdir/display" ] || { echo "the virtual X server did not start: $(cat "$_xdir/xvfb.log")" >&2; return 1; }
  DISPLAY=":$(tr -d ' \n' < "$_xdir/display")"
  XAUTHORITY=$_xdir/xauthority
  export DISPLAY XAUTHORITY
  xauth -q add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$_xcookie"
}
