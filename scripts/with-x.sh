#!/usr/bin/env bash
# Runs a command with an X display: the current one when $DISPLAY works,
# otherwise a fresh Xvfb screen of 1280x1024x24 with the openbox window
# manager, both ended when the command ends. The command starts once openbox has
# taken the screen (a window manager that starts later moves the windows already
# shown); when Xvfb or openbox does not come up, it fails saying which.
#   scripts/with-x.sh COMMAND [ARGS...]
set -euo pipefail
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi
# Waits up to 20 s for the command "$@" to succeed; fails saying $1 when it does not.
await() {
  local what=$1 end=$((SECONDS + 20))
  shift
  while ((SECONDS < end)); do
    "$@" && return 0
    sleep 0.1
  done
  echo "with-x.sh: $what within 20 s" >&2
  exit 1
}
# Xvfb picks a free display number itself and writes it once it takes connections, so
# that servers started at the same moment (by commands run side by side) never share one.
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
xvfb=$!
wm=""
cleanup() { kill $wm "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; rm -f "$number" "${wm_log:-}"; }
trap cleanup EXIT
await "Xvfb did not start" eval '[ "$(wc -l <"$number")" -ge 1 ]'
export DISPLAY=":$(head -n1 "$number")"
await "Xvfb did not take connections on $DISPLAY" eval 'xdpyinfo >/dev/null 2>&1'
# A window mapped while the window manager is still starting may never be managed,
# and SDL waits for ever for it to be shown; one managed late is moved into its frame
# under a test's pointer: wait until the manager has taken the screen (it names itself
# on the root window), then a little longer for it to settle. On a busy machine that can
# take a while; an openbox that ended without taking it is started again, twice at most.
wm_log=$(mktemp)
start_wm() { openbox --sm-disable >"$wm_log" 2>&1 & wm=$!; }
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
start_wm
starts=1 end=$((SECONDS + 60))
until wm_ready; do
  if ! kill -0 "$xvfb" 2>/dev/null; then
    echo "with-x.sh: Xvfb on $DISPLAY ended while openbox was starting" >&2
    exit 1
  fi
  if ! kill -0 "$wm" 2>/dev/null && ((starts < 3)); then
    start_wm
    starts=$((starts + 1))
  fi
  if ((SECONDS >= end)) || ! kill -0 "$wm" 2>/dev/null; then
    echo "with-x.sh: openbox did not take the screen of $DISPLAY (started $starts times in" \
      "$SECONDS s); its last words:" >&2
    tail -n 5 "$wm_log" >&2
    exit 1
  fi
  sleep 0.1
done
sleep 0.5
status=0
"$@" || status=$?
exit $status
