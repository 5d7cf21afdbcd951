# What the end-to-end scripts on X11 share: a scratch folder, the processes they start (stopped
# newest first at exit), a display and a window manager. Sourced, not run; the script may define
# on_exit(), run at exit before anything is stopped, and its own fail() after sourcing this.
work=$(mktemp -d)
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/err" ] && cat "$work/err" >&2
  exit 1
}
pids=()
e2e_xvfb_pid=""
e2e_cleanup() {
  declare -F on_exit >/dev/null && on_exit
  local i p property
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    p=${pids[i]}
    kill "$p" 2>/dev/null && wait "$p" 2>/dev/null
  done
  # The window manager leaves its properties on the root window, and the server keeps them
  # (it does not reset between clients): later programs must not think a manager is there.
  for property in $(xprop -root 2>/dev/null | sed -n 's/^\(_NET_[A-Z_]*\|_OB_[A-Z_]*\)(.*/\1/p'); do
    xprop -root -remove "$property" 2>/dev/null
  done
  [ -n "$e2e_xvfb_pid" ] && kill "$e2e_xvfb_pid" 2>/dev/null && wait "$e2e_xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap e2e_cleanup EXIT

# wait_for SECONDS COMMAND...: true once COMMAND succeeds, false when the time runs out.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

# Uses $DISPLAY (the test run's private Xvfb) when there is one, else starts its own. The
# desktop's own session bus must not decide anything in these tests.
e2e_display() {
  if [ -z "${DISPLAY:-}" ]; then
    local fifo="$work/displayfd" number
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
    e2e_xvfb_pid=$!
    read -r -t 20 number <"$fifo" || fail "Xvfb did not start"
    export DISPLAY=":$number"
  fi
  unset DBUS_SESSION_BUS_ADDRESS
}

e2e_wm_ready() {
  local id
  id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}')
  [ -n "$id" ] && xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -q Openbox
}
# A real window manager that obeys the program's requests.
e2e_openbox() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  wait_for 20 e2e_wm_ready || fail "openbox did not start: $(cat "$work/openbox.log")"
}

# The first window titled exactly $1, and whether there is one.
window_named() { xdotool search --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_named "$1")" ]; }
# The CLIPBOARD's text, and whether it is $1.
clipboard() { xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }

# Starts the installed copy in $work/install (from /, its output in $work/out and $work/err) and
# waits for its window titled Dapplet; sets ostrel_pid and wid.
e2e_start_dapplet() {
  (cd / && exec "$work/install/ostrel") >"$work/out" 2>"$work/err" &
  ostrel_pid=$!
  pids+=("$ostrel_pid")
  wait_for 20 has_window Dapplet || fail "no window titled Dapplet"
  wid=$(window_named Dapplet)
}

# Space in Dapplet's window $wid until the pick reaches the clipboard: Space picks the preview,
# which only the first sample after the start brings. Sets `picked`.
e2e_pick_with_space() {
  printf 'before' | xclip -selection clipboard -loops 1 >/dev/null 2>&1
  xdotool windowactivate --sync "$wid" 2>/dev/null
  local tries=0
  until xdotool key space && wait_for 1 eval '[ "$(clipboard)" != before ] && [ -n "$(clipboard)" ]'; do
    tries=$((tries + 1))
    [ "$tries" -ge 10 ] && fail "Space picked nothing"
  done
  picked=$(clipboard)
}
