#!/usr/bin/env bash
# End-to-end tests of ostrel: the real program, copied out of the build as it is installed, on an
# X display with a real window manager (openbox) that obeys its requests, looked at with
# xwininfo, xprop, xdotool and xclip. Usage: ostrel_e2e.sh CASE DIST_FOLDER FAKE_PORTAL
# FOCUS_KEEPER
#
# Uses $DISPLAY (the test run's private Xvfb); starts its own Xvfb when there is none. Starts and
# stops its own window manager, so cases must not run side by side on one display.
set -uo pipefail
case_name=$1
dist=$2
fake_portal=$3
focus_keeper=${4:-}

source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib/x11_e2e.sh"
resources_changed=""
on_exit() { [ -n "$resources_changed" ] && xprop -root -remove RESOURCE_MANAGER 2>/dev/null; }

fail() {
  echo "FAIL ($case_name): $*" >&2
  if [ -f "$work/out" ]; then
    echo "--- ostrel's output:" >&2
    cat "$work/out" >&2
  fi
  exit 1
}

# --- The display and the window manager ------------------------------------------------------

e2e_display
xprop -root -remove RESOURCE_MANAGER 2>/dev/null
e2e_openbox

# --- ostrel ----------------------------------------------------------------------------------

# A fresh installed copy, run from elsewhere, so that nothing depends on the build folder or on
# the current folder.
cp -r "$dist" "$work/install"
ostrel_pid=""
start_ostrel() {
  (cd / && exec "$work/install/ostrel" "$@") >"$work/out" 2>"$work/err" &
  ostrel_pid=$!
  pids+=("$ostrel_pid")
}
stop_ostrel() {
  kill "$ostrel_pid" 2>/dev/null
  wait "$ostrel_pid" 2>/dev/null
}
said() { grep -qxF -- "$1" "$work/out"; }
wait_said() { wait_for "${2:-20}" said "$1" || fail "ostrel never said: $1"; }

# xwininfo without an id would wait for a click: never call it with an empty one.
map_state() { [ -n "$1" ] && xwininfo -id "$1" 2>/dev/null | awk '/Map State:/ {print $3}'; }
is_viewable() { [ "$(map_state "$1")" = IsViewable ]; }
# field WINDOW NAME: a number from xwininfo ("Absolute upper-left X", "Width", ...).
field() { [ -n "$1" ] && xwininfo -id "$1" | awk -F: -v k="  $2" '$1 == k {gsub(/ /, "", $2); print $2}'; }
# The frame's left, right, top and bottom, as the window manager publishes them.
frame_extents() { xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ' | tr ',' ' '; }
screen_size() { xwininfo -root | awk '/  Width:/ {w=$2} /  Height:/ {h=$2} END {print w, h}'; }
# The one child of a window (the engine's view).
children_of() { [ -n "$1" ] && xwininfo -children -id "$1" | awk '/^ +0x[0-9a-f]+/ {print $1}'; }
set_dpi() {
  resources_changed=1
  printf 'Xft.dpi:\t%s\n' "$1" | xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(cat)"
}

# Starts ostrel with the test application's own start-up and waits until it has been shown and
# focused through the plugin; sets $wid to the top-level window.
start_and_settle() {
  start_ostrel "$@"
  wait_said "reply focus ok null"
  wait_for 10 has_window Dapplet || fail "no window named Dapplet"
  wid=$(window_named Dapplet)
  [ -n "$wid" ] || fail "no window named Dapplet"
  wait_for 10 is_viewable "$wid" || fail "the window was not shown"
  wait_said "focus in" 10
}

# Starts ostrel with the plugins left alone and waits until the host has shown its window after
# the first frame; sets $wid to it. $1 says which run it is, for the failures.
start_host_only() {
  OSTREL_TEST_APP_SLOW_START_MS=0 start_ostrel
  wait_said "frame 1"
  wait_for 10 has_window ostrel || fail "$1: no window named ostrel"
  wid=$(window_named ostrel)
  wait_for 10 is_viewable "$wid" || fail "$1: not shown"
}

# --- The cases -------------------------------------------------------------------------------

case_first_frame() {
  # The application takes two seconds to start: the window exists and stays hidden until the
  # first frame, and the host alone shows it (the application leaves the plugins alone).
  OSTREL_TEST_APP_SLOW_START_MS=2000 start_ostrel
  wait_for 10 has_window ostrel || fail "no window named ostrel"
  local wid
  wid=$(window_named ostrel)
  said "frame 1" && fail "the first frame came too early to look at the hidden window"
  [ "$(map_state "$wid")" = IsUnMapped ] || fail "mapped before the first frame: $(map_state "$wid")"
  wait_said "frame 1"
  wait_for 10 is_viewable "$wid" || fail "not shown after the first frame"
  # The view is the window's only child and fills it.
  local views
  mapfile -t views < <(children_of "$wid")
  [ "${#views[@]}" = 1 ] || fail "expected one child, found ${#views[@]}"
  [ "$(field "${views[0]}" Width)x$(field "${views[0]}" Height)" = \
    "$(field "$wid" Width)x$(field "$wid" Height)" ] || fail "the view does not fill the window"
  xprop -id "$wid" _NET_WM_NAME | grep -qF '= "ostrel"' || fail "title is not ostrel"
  said "text available" || fail "the engine has no text for the application"
  # Without a desktop preference the frame keeps its light look.
  xprop -id "$wid" _GTK_THEME_VARIANT | grep -q 'not found' || fail "dark frame without a preference"
}

case_placement() {
  # The host's window at (10, 10), 1280 x 720 logical pixels, scaled by the desktop's DPI.
  local dpi x y w h scale
  while read -r dpi x y w h scale; do
    if [ "$dpi" = none ]; then xprop -root -remove RESOURCE_MANAGER; else set_dpi "$dpi"; fi
    start_host_only "DPI $dpi"
    read -r left _ top _ < <(frame_extents "$wid")
    local got
    got="$(($(field "$wid" "Absolute upper-left X") - left)),$(($(field "$wid" "Absolute upper-left Y") - top)) $(field "$wid" Width)x$(field "$wid" Height)"
    [ "$got" = "$x,$y ${w}x$h" ] || fail "DPI $dpi: window at $got, expected $x,$y ${w}x$h"
    said "view 1280.0 720.0 scale $scale" || fail "DPI $dpi: the view's metrics are wrong"
    stop_ostrel
  done <<'EOF'
none 10 10 1280 720 1.000
96 10 10 1280 720 1.000
120 12 12 1600 900 1.250
144 15 15 1920 1080 1.500
EOF
}

case_plugin_requests() {
  # The start-up's window options: 1100 x 760, centred with its frame on the screen, minimum
  # 680 x 480, titled "Dapplet"; then shown and focused. At 120 DPI the pixels scale by 1.25.
  local dpi w h minw minh
  while read -r dpi w h minw minh; do
    set_dpi "$dpi"
    start_and_settle
    xprop -id "$wid" _NET_WM_NAME | grep -qF '= "Dapplet"' || fail "_NET_WM_NAME is not Dapplet"
    xprop -id "$wid" WM_NAME | grep -qF '= "Dapplet"' || fail "WM_NAME is not Dapplet"
    [ "$(field "$wid" Width)x$(field "$wid" Height)" = "${w}x$h" ] ||
      fail "DPI $dpi: size $(field "$wid" Width)x$(field "$wid" Height), expected ${w}x$h"
    xprop -id "$wid" WM_NORMAL_HINTS | grep -qF "program specified minimum size: $minw by $minh" ||
      fail "DPI $dpi: no minimum size $minw x $minh"
    local left right top bottom sw sh
    read -r left right top bottom < <(frame_extents "$wid")
    read -r sw sh < <(screen_size)
    local fx=$(($(field "$wid" "Absolute upper-left X") - left))
    local fy=$(($(field "$wid" "Absolute upper-left Y") - top))
    local want_x=$(((sw - (w + left + right)) / 2)) want_y=$(((sh - (h + top + bottom)) / 2))
    [ $((fx - want_x)) -le 1 ] && [ $((want_x - fx)) -le 1 ] &&
      [ $((fy - want_y)) -le 1 ] && [ $((want_y - fy)) -le 1 ] ||
      fail "DPI $dpi: frame at $fx,$fy, centred would be $want_x,$want_y"
    # The keyboard focus is in the view, the window's child.
    [ "$(xdotool getwindowfocus -f)" = "$(($(children_of "$wid")))" ] || fail "the view has no focus"
    # The window manager holds the window to its minimum size.
    xdotool windowsize "$wid" 300 200
    sleep 0.5
    [ "$(field "$wid" Width)" -ge "$minw" ] && [ "$(field "$wid" Height)" -ge "$minh" ] ||
      fail "DPI $dpi: shrunk below the minimum to $(field "$wid" Width)x$(field "$wid" Height)"
    stop_ostrel
  done <<'EOF'
96 1100 760 680 480
120 1375 950 850 600
EOF
  # Screen information answered with the display's one monitor.
  grep -F "reply getDisplays ok" "$work/out" | grep -qF '"bounds":{"height":1080,"width":1920,"x":0,"y":0},"id":"screen","primary":true' ||
    fail "getDisplays did not report the 1920 x 1080 monitor"
}

has_above() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
case_keep_above() {
  start_and_settle
  has_above "$wid" && fail "on top before it was asked"
  xdotool key t
  wait_said "reply setKeepAbove ok null"
  wait_for 5 has_above "$wid" || fail "the window manager did not put it on top"
  xdotool key t
  wait_for 5 eval "! has_above $wid" || fail "still on top after turning it off"
}

case_clipboard() {
  start_and_settle
  xdotool key space
  wait_said "clipboard set"
  [ "$(xclip -o -selection clipboard -t UTF8_STRING)" = $'#3A7BD5 Gr\xc3\xbc\xc3\x9fe \xe2\x9c\x93' ] ||
    fail "UTF8_STRING: $(xclip -o -selection clipboard -t UTF8_STRING | od -c)"
  [ "$(xclip -o -selection clipboard -t TARGETS | sort | tr '\n' ' ')" = "STRING TARGETS UTF8_STRING " ] ||
    fail "TARGETS: $(xclip -o -selection clipboard -t TARGETS | tr '\n' ' ')"
  # Latin-1 for STRING, with what it cannot hold as "?".
  [ "$(xclip -o -selection clipboard -t STRING | od -An -tx1 | tr -d ' \n')" = \
    "23334137424435204772fcdf65203f" ] ||
    fail "STRING: $(xclip -o -selection clipboard -t STRING | od -An -tx1)"
  # The program serves the text while it runs; nobody does afterwards.
  stop_ostrel
  [ -z "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" ] || fail "clipboard still served"
}

# lines_in_order LINE...: each line occurs after the one before in the output.
lines_in_order() {
  local from=1 n
  for line in "$@"; do
    n=$(tail -n +"$from" "$work/out" | grep -nxF -m1 -- "$line" | cut -d: -f1)
    [ -n "$n" ] || return 1
    from=$((from + n))
  done
}

case_input() {
  start_and_settle
  # Held Space: one press, repeats, one release.
  xdotool keydown space
  sleep 1
  xdotool keyup space
  wait_said "key up 0x20 mods 0"
  lines_in_order "key down 0x20 mods 0" "key repeat 0x20 mods 0" "key up 0x20 mods 0" ||
    fail "Space held: no press, repeat, release in order"
  [ "$(grep -cxF "key down 0x20 mods 0" "$work/out")" = 1 ] || fail "a repeat counted as a press"
  # Typing: the logical key is the lower-case letter, the text follows the shift.
  xdotool type --delay 50 "Ab"
  wait_said "text b"
  lines_in_order "key down 0x61 mods 1" "text A" "key down 0x62 mods 0" "text b" ||
    fail "typing Ab gave the wrong keys or text"
  # Pointer and wheel, in the view's logical pixels.
  local ax ay
  ax=$(field "$wid" "Absolute upper-left X")
  ay=$(field "$wid" "Absolute upper-left Y")
  xdotool mousemove $((ax + 90)) $((ay + 133)) click 1
  wait_said "pointer up 90.0 133.0 button 1"
  said "pointer down 90.0 133.0 button 1" || fail "no pointer down"
  xdotool click 5 click 4
  wait_said "wheel 0.0 -48.0"
  said "wheel 0.0 48.0" || fail "no wheel down"
  # Leaving and entering the view.
  xdotool mousemove 0 0
  wait_said "pointer leave"
  xdotool mousemove $((ax + 50)) $((ay + 50))
  wait_for 10 lines_in_order "pointer leave" "pointer enter" || fail "no enter after leaving"
}

# A desktop that keeps the focus on the top-level window (XWayland's does, taking it back at once
# from the content): the two must not pass the focus back and forth for ever, and keys typed
# while the pointer is elsewhere still reach the application.
case_focus_kept_on_the_window() {
  [ -x "$focus_keeper" ] || fail "no focus keeper"
  start_and_settle
  local taken
  taken=$("$focus_keeper" "$wid" 2000) || fail "the focus keeper failed"
  [ "$taken" -le 5 ] || fail "the focus went back and forth $taken times in 2 s"
  xdotool mousemove 0 0
  xdotool key space
  wait_said "key up 0x20 mods 0" 10
  said "key down 0x20 mods 0" || fail "Space did not reach the application"
}

case_close() {
  # The window manager's close request (openbox closes on Alt+F4) ends the process with 0.
  start_and_settle
  xdotool key alt+F4
  local status
  wait_for 10 eval "! kill -0 $ostrel_pid" || fail "still running after the close request"
  wait "$ostrel_pid"
  status=$?
  [ "$status" = 0 ] || fail "exit code $status after closing"
  said "shutdown" || fail "the application was not shut down"
  # Destroyed from outside, the window also ends the process with 0.
  start_and_settle
  xdotool windowclose "$wid"
  wait_for 10 eval "! kill -0 $ostrel_pid" || fail "still running after the window was destroyed"
  wait "$ostrel_pid"
  status=$?
  [ "$status" = 0 ] || fail "exit code $status after the window was destroyed"
}

case_failed_start() {
  # Each missing piece, an unloadable library, or no display: exit code 1 and not a word.
  local piece
  for piece in data/app.so data/engine.dat data/assets broken-library no-display; do
    rm -rf "$work/broken"
    cp -r "$dist" "$work/broken"
    local display=$DISPLAY
    case $piece in
      broken-library) echo "not a library" >"$work/broken/data/app.so" ;;
      no-display) display=":9999" ;;
      *) rm -rf "${work:?}/broken/$piece" ;;
    esac
    local status
    (cd / && DISPLAY=$display timeout 30 "$work/broken/ostrel") >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" = 1 ] || fail "$piece: exit code $status, expected 1"
    [ ! -s "$work/out" ] && [ ! -s "$work/err" ] || fail "$piece: said something: $(cat "$work/out" "$work/err")"
  done
}

case_arguments() {
  OSTREL_TEST_APP_SLOW_START_MS=0 start_ostrel "a b" "Grüße ünd 日本" $'\xff'
  wait_said "frame 1"
  lines_in_order "arguments 3" "argument 0 [a b]" "argument 1 [Grüße ünd 日本]" "argument 2 []" ||
    fail "the arguments did not arrive as given"
  stop_ostrel
  OSTREL_TEST_APP_SLOW_START_MS=0 start_ostrel
  wait_said "frame 1"
  said "arguments 0" || fail "no arguments should arrive as none"
}

variant_is() { xprop -id "$1" _GTK_THEME_VARIANT | grep -qF "= \"$2\""; }
no_variant() { xprop -id "$1" _GTK_THEME_VARIANT | grep -q 'not found'; }
case_dark_frame() {
  # A session bus with a portal that prefers dark: the frame is dark from the first show, and
  # follows the preference when it changes.
  dbus-daemon --session --nofork --nopidfile --print-address=1 >"$work/bus" 2>/dev/null &
  pids+=($!)
  wait_for 10 test -s "$work/bus" || fail "no session bus"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
  export DBUS_SESSION_BUS_ADDRESS
  "$fake_portal" 1 >"$work/portal" 2>&1 &
  local portal=$!
  pids+=("$portal")
  wait_for 10 grep -qx ready "$work/portal" || fail "the portal did not start"

  start_host_only "dark frame"
  variant_is "$wid" dark || fail "the frame is not dark"
  said "brightness dark" || fail "the application was told light"
  kill -USR2 "$portal"
  wait_said "brightness light" 10
  wait_for 5 no_variant "$wid" || fail "the frame stayed dark"
  kill -USR1 "$portal"
  wait_for 5 lines_in_order "brightness light" "brightness dark" || fail "not told of dark again"
  wait_for 5 variant_is "$wid" dark || fail "the frame did not turn dark again"
}

# CPU time of a process so far, in clock ticks (user and system).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
case_bus_gone() {
  # The session bus goes away under the running program (a crashed or restarted session): its
  # descriptor must leave the loop, which otherwise wakes for ever on the dead connection.
  dbus-daemon --session --nofork --nopidfile --print-address=1 >"$work/bus" 2>/dev/null &
  local bus=$!
  pids+=("$bus")
  wait_for 10 test -s "$work/bus" || fail "no session bus"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
  export DBUS_SESSION_BUS_ADDRESS
  "$fake_portal" 1 >"$work/portal" 2>&1 &
  pids+=($!)
  wait_for 10 grep -qx ready "$work/portal" || fail "the portal did not start"
  start_host_only "bus gone"

  kill -KILL "$bus"
  sleep 1
  kill -0 "$ostrel_pid" 2>/dev/null || fail "ostrel ended with the bus"
  local before after
  before=$(cpu_ticks "$ostrel_pid")
  sleep 3
  after=$(cpu_ticks "$ostrel_pid")
  # A loop turning on the dead descriptor burns the 3 s whole (about 300 ticks); at rest the test
  # application uses next to nothing.
  [ $((after - before)) -lt 50 ] || fail "ostrel used $((after - before)) ticks of CPU in 3 s after the bus went"
  xdotool windowactivate --sync "$wid" 2>/dev/null
  xdotool key space
  wait_said "key up 0x20 mods 0" 10
}

"case_$case_name"
echo "ok: $case_name"
