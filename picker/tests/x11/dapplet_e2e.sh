#!/usr/bin/env bash
# End-to-end test of the tool: the real ostrel with the tool's app.so, copied out of the build as
# it is installed, on an X display with openbox, a settings folder of its own, and two windows
# painted in known colours. Usage: dapplet_e2e.sh DIST_FOLDER FIRST_MAP CLIPBOARD_MANAGER, the
# last two the test's X clients (host/tests/x11).
#
# Uses $DISPLAY (the test run's private Xvfb); starts its own Xvfb when there is none.
set -uo pipefail
dist=$1
first_map=$2
clipboard_manager=$3

source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib/x11_e2e.sh"
# SHOT=FILE in the environment keeps a screenshot of the screen at a failure; KEEP_SHOTS=FOLDER
# keeps every screenshot of the tool's window.
fail() {
  [ -n "${SHOT:-}" ] && import -window root "$SHOT" 2>/dev/null
  echo "FAIL: $*" >&2
  [ -f "$work/err" ] && cat "$work/err" >&2
  exit 1
}

e2e_display

cp -r "$dist" "$work/install"
export KORVEL_DATA_DIR="$work/data"
# The desktop's address opener is a stand-in that records what it was asked to open.
PATH="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../core/tests/fake-bin" && pwd):$PATH"
export PATH FAKE_XDG_OPEN_RECORD="$work/opened"
settings="$work/data/dapplet/settings.json"
start_dapplet() {
  e2e_start_dapplet
  sleep 1
}
stop_dapplet() {
  kill "$ostrel_pid" 2>/dev/null
  wait "$ostrel_pid" 2>/dev/null
}
stored_history() { grep -o '"pick.history": *"[^}]*' "$settings" 2>/dev/null; }
history_holds() { stored_history | grep -qF "$1"; }

# The tool's window as it looks now, and one pixel of it.
shoot() {
  import -window "$wid" "$work/$1.png" 2>/dev/null || fail "cannot take a screenshot"
  [ -z "${KEEP_SHOTS:-}" ] || cp "$work/$1.png" "$KEEP_SHOTS/"
}
pixel_at() { convert "$work/$1.png" -format "%[hex:p{$2,$3}]" info: 2>/dev/null; }
same_shots() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = 0 ]; }
# A press held as long as a person does, so that a sample sees it.
hold_button() {
  xdotool mousedown 1
  sleep 0.3
  xdotool mouseup 1
}
press_at() {
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.2
  hold_button
}

# The first map of the program's window, as the watcher saw it right then: title, size, place
# (centred with the frame, if any) and pixels. The pointer rests off the window, so that the
# header and the footer of the first frame and of the settled window can be compared.
check_first_map() {
  xdotool mousemove 5 5
  "$first_map" ostrel "$work/first.ppm" >"$work/map" 2>&1 &
  local watcher=$!
  pids+=("$watcher")
  wait_for 10 grep -qx ready "$work/map" || fail "$1: the map watcher did not start"
  start_dapplet
  wait_for 10 eval "! kill -0 $watcher" || fail "$1: no map seen: $(cat "$work/map")"
  wait "$watcher" || fail "$1: $(cat "$work/map")"
  local w h x y l r t b
  read -r _ w h x y < <(grep '^map ' "$work/map")
  read -r l r t b < <(sed -n 's/^frame //p' "$work/map" | tr ',' ' ')
  grep -qx "title Dapplet" "$work/map" || fail "$1: first shown as $(grep '^title' "$work/map")"
  [ "${w}x$h" = 1100x760 ] || fail "$1: first shown at ${w}x$h"
  local want_x=$(((1920 - (1100 + l + r)) / 2 + l)) want_y=$(((1080 - (760 + t + b)) / 2 + t))
  [ $((x - want_x)) -le 1 ] && [ $((want_x - x)) -le 1 ] && [ $((y - want_y)) -le 1 ] &&
    [ $((want_y - y)) -le 1 ] || fail "$1: first shown at $x,$y, centred is $want_x,$want_y"
  convert "$work/first.ppm" "$work/first_$1.png" || fail "$1: no picture of the first map"
  [ -z "${KEEP_SHOTS:-}" ] || cp "$work/first_$1.png" "$KEEP_SHOTS/"
  shoot "settled_$1"
  local band
  for band in 1100x64+0+0 1100x40+0+720; do
    [ "$(compare -metric AE -extract "$band" "$work/first_$1.png" "$work/settled_$1.png" null: 2>&1)" = 0 ] ||
      fail "$1: at the first map the window's $band differs from the drawn window"
  done
}

# Without a window manager the program's own map is the one that counts.
check_first_map no-wm
stop_dapplet
echo "ok - without a window manager the first window shown is the drawn one, at its size and place"

e2e_openbox

# Two solid windows at the right edge, clear of the tool's centred 1100 x 760 window.
paint() {
  convert -size 300x300 "xc:$3" "$work/$1.png" || fail "cannot draw $1"
  display -title "$1" -geometry +1580+"$2" "$work/$1.png" >/dev/null 2>&1 &
  pids+=($!)
  wait_for 20 has_window "$1" || fail "the $1 window did not appear"
}
paint blue 60 '#3366CC'
paint orange 560 '#CC6633'

check_first_map openbox
echo "ok - with a window manager the first window shown is the drawn one, at its size and place"

# The window carries the application icon at the sizes taskbars pick from.
icon_sizes() {
  xprop -id "$wid" -notype 32c _NET_WM_ICON 2>/dev/null | tr -d ' ' | sed 's/^_NET_WM_ICON=//' |
    tr ',' '\n' | awk 'NR == next_at { s = $1; printf "%s ", s; next_at = NR + 2 + s * s } BEGIN { next_at = 1 }'
}
# It is sent once the window is mapped, so it may come a moment after the window shows.
has_icon() { [ "$(icon_sizes)" = "16 24 32 48 64 128 256 " ]; }
wait_for 5 has_icon || fail "icon sizes: $(icon_sizes)"
echo "ok - the window has the application icon"

# The pointer over the blue window: the swatch shows it.
xdotool mousemove 1730 210
sleep 0.5
shoot preview
[ "$(pixel_at preview 280 198)" = 3366CC ] || fail "the swatch shows $(pixel_at preview 280 198)"
echo "ok - the swatch shows the colour under the pointer"

# A left click there picks it: clipboard and settings file.
hold_button
wait_for 5 clipboard_is "#3366CC" || fail "a click did not copy #3366CC (clipboard: $(clipboard))"
wait_for 5 history_holds '#3366CC' || fail "settings.json does not hold the pick: $(cat "$settings")"
echo "ok - a left click anywhere picks the colour under the pointer, copies it and stores it"

# Space in the tool's window picks the current preview, the orange one.
xdotool mousemove 1730 710
sleep 0.5
xdotool windowactivate --sync "$wid" 2>/dev/null
xdotool key space
wait_for 5 clipboard_is "#CC6633" || fail "Space did not pick #CC6633 (clipboard: $(clipboard))"
wait_for 5 history_holds '\"#CC6633\",\"#3366CC\"' || fail "history order: $(stored_history)"
echo "ok - Space picks the preview, newest first"

# A language chosen in the menu is stored and shown at once. The menu opens under the globe
# button; Russian is its second entry.
stored_locale() { grep -o '"locale": *"[a-z]*"' "$settings" 2>/dev/null; }
xdotool mousemove 1730 710
sleep 0.5
shoot english
press_at 1028 32
sleep 0.5
press_at 940 122
wait_for 5 eval 'stored_locale | grep -q ru' || fail "the language was not stored: $(stored_locale)"
xdotool mousemove 1730 710
sleep 1
shoot russian
same_shots english russian && fail "the window did not change language"
echo "ok - a language chosen in the menu is stored and shown"

# A restart shows the same history and language and does not copy the history again.
stop_dapplet
# Served once, to the check below; its output is not the test's, so nothing waits for it.
printf 'elsewhere' | xclip -selection clipboard -loops 1 >/dev/null 2>&1
start_dapplet
xdotool mousemove 1730 710
sleep 1
clipboard_is elsewhere || fail "the stored history was copied at start ($(clipboard))"
history_holds '\"#CC6633\",\"#3366CC\"' || fail "the history did not survive: $(stored_history)"
shoot restarted
same_shots russian restarted || fail "the window looks different after a restart"
echo "ok - after a restart the history and the language are kept and nothing is copied"

# The footer opens the feedback page in the chosen language, with the tool's tracking.
press_at 200 745
opened() { [ "$(cat "$work/opened" 2>/dev/null)" = "$(printf '1\n%s' "$1")" ]; }
feedback="https://korvel.example/ru/feedback/?utm_source=dapplet&utm_medium=footer&utm_campaign=v0.1.0"
wait_for 5 opened "$feedback" || fail "the footer opened: $(cat "$work/opened" 2>/dev/null)"
echo "ok - the footer opens the feedback page"

# The keep-on-top switch, at the right end of its row in the centred 720-pixel column, reaches
# the window manager. In Russian the hint above takes two lines.
above() { xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
above && fail "the window starts on top"
press_at 885 356
wait_for 5 above || fail "keep on top did not reach the window manager: $(xprop -id "$wid" _NET_WM_STATE)"
echo "ok - keep on top reaches the window manager"

# The clear button at the right end of the history's heading empties the history.
press_at 890 409
wait_for 5 eval 'stored_history | grep -qF "\"[]\""' ||
  fail "clearing did not empty the stored history: $(stored_history)"
echo "ok - clearing empties the history"

# About, from the more-menu at the header's right end: its site link opens the maker's site with
# the tool's tracking.
press_at 1072 32
sleep 0.5
press_at 1012 82
sleep 0.5
press_at 372 384
about="https://korvel.example?utm_source=dapplet&utm_medium=about&utm_campaign=v0.1.0"
wait_for 5 opened "$about" || fail "the About link opened: $(cat "$work/opened" 2>/dev/null)"
echo "ok - the About dialog's link opens the maker's site"
stop_dapplet

# A fresh settings folder, in English, for the clicks below.
export KORVEL_DATA_DIR="$work/data2" KORVEL_LOCALE=en
settings="$work/data2/dapplet/settings.json"
start_dapplet

# Quick clicks as xdotool makes them, press and release with no pause, alternately over the two
# painted windows: every one is picked, copied and stored at the head of the history.
history_head_is() { history_holds "[\\\"$1\\\""; }
for colour in '#3366CC' '#CC6633' '#3366CC' '#CC6633' '#3366CC' '#CC6633'; do
  [ "$colour" = '#3366CC' ] && y=210 || y=710
  xdotool mousemove 1730 "$y" click 1
  wait_for 5 clipboard_is "$colour" || fail "a quick click did not copy $colour ($(clipboard))"
  wait_for 5 history_head_is "$colour" || fail "a quick click did not store $colour: $(stored_history)"
done
echo "ok - every quick click over another window is picked, copied and stored"

# A quick click on the history's second tile (#3366CC, in the first row below the heading) moves
# that very colour to the head: no new entry, no near copy.
xdotool mousemove --window "$wid" 284 449 click 1
history_is() { [ "$(stored_history | sed 's/,$//')" = "$1" ]; }
wait_for 5 history_is '"pick.history": "[\"#3366CC\",\"#CC6633\"]"' ||
  fail "a click on a tile left the history at $(stored_history)"
sleep 0.5
# The tile's own copy is of the tile that was clicked, not of the one that moved under the pointer.
clipboard_is "#3366CC" || fail "a click on the #3366CC tile copied $(clipboard)"
shoot tile_click
echo "ok - a click on a history tile moves its exact colour to the head and copies it"

# A second start brings the running window back (restored from minimised, in front of the window
# that was active) and ends with 0 without a window of its own.
xdotool windowminimize --sync "$wid" 2>/dev/null
xdotool windowactivate --sync "$(window_named blue)" 2>/dev/null
(cd / && exec timeout 20 "$work/install/ostrel") >"$work/out2" 2>&1
status=$?
[ "$status" = 0 ] || fail "the second start ended with $status"
[ "$(xdotool search --name '^Dapplet$' | wc -l)" = 1 ] || fail "more than one Dapplet window"
active_is_dapplet() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$wid" ]; }
wait_for 5 active_is_dapplet || fail "the running window was not brought to the front"
kill -0 "$ostrel_pid" || fail "the running copy ended"
echo "ok - a second start brings the running window to the front and ends with 0"

# With a clipboard manager on the display the picked colour outlives the program.
"$clipboard_manager" >"$work/manager" 2>&1 &
pids+=($!)
wait_for 10 grep -qx ready "$work/manager" || fail "the clipboard manager did not start"
xdotool mousemove 1730 710 click 1
wait_for 5 clipboard_is '#CC6633' || fail "the click did not copy #CC6633 ($(clipboard))"
# Closed as a person closes it: the window manager's close request.
xdotool windowactivate --sync "$wid" 2>/dev/null
xdotool key alt+F4
wait_for 10 eval "! kill -0 $ostrel_pid" || fail "still running after the close request"
grep -qx 'saved #CC6633' "$work/manager" || fail "the manager saved nothing: $(cat "$work/manager")"
clipboard_is '#CC6633' || fail "after the exit the clipboard holds $(clipboard)"
echo "ok - with a clipboard manager the picked colour stays on the clipboard after the exit"
exit 0
