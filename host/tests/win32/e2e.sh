#!/usr/bin/env bash
# End-to-end tests of the real ostrel.exe under Wine: first with the test application installed
# as data\app.so, then with the tool's own app.so on a desktop with a window manager. Runs in the
# display and Wine prefix that scripts/test prepared (DISPLAY and WINEPREFIX exported). Prints
# one "ok - ..." or "not ok - ..." line per check, then "e2e: N passed, N failed".
# Usage: e2e.sh BUILD_DIR [FIRST_MAP]: the Windows build folder, and the Linux build's X client
# that records a window at its first map (host/tests/x11/first_map.cpp); without it the check of
# the tool's first map is skipped.
set -uo pipefail
build=$(cd "$1" && pwd)
first_map=${2:-}
work="$build/e2e"
rm -rf "$work"
mkdir -p "$work"
: "${DISPLAY:?}" "${WINEPREFIX:?}"

source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib/checks.sh"

# The installed layout: ostrel.exe with data\ holding app.so, engine.dat and assets\.
install_to() {
  local dir=$1
  mkdir -p "$dir/data/assets"
  cp "$build/host/ostrel.exe" "$dir/"
  cp "$build/host/data/engine.dat" "$dir/data/"
  cp "$build/host/ostrel_test_app.so" "$dir/data/app.so"
}
install_to "$work/install"
probe_exe="$build/host/window_probe.exe"
probe() { wine "$probe_exe" "$@" 2>/dev/null | tr -d '\r'; }

# Starts ostrel in the background; its output goes to $work/NAME.out, its exit code to
# $work/NAME.rc when it ends.
start() {
  local name=$1
  shift
  (
    cd "$work/install" &&
      env "$@" wine ./ostrel.exe >"$work/$name.out" 2>"$work/$name.err"
    echo $? >"$work/$name.rc"
  ) &
}
wait_for() {  # file, extended pattern, seconds
  poll "$3" grep -qE "$2" "$1" 2>/dev/null && return 0
  echo "   (waited in vain for /$2/ in $(basename "$1"))" >&2
  return 1
}
wait_exit() { poll "$2" test -f "$work/$1.rc"; }  # name, seconds: once the run has ended
exit_code_is() { [ -f "$work/$1.rc" ] && [ "$(cat "$work/$1.rc")" = "$2" ]; }
has_line() { grep -qxF -- "$2" "$work/$1.out"; }
x_visible() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
x_hidden() { ! x_visible "$1"; }
# The colour of a screen pixel, as #RRGGBB, from the X server's own picture.
x_pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -oE '#[0-9A-F]{6}' | head -n 1
}
close_and_wait() {  # title, name
  probe close "$1" >/dev/null
  wait_exit "$2" 20
}

# 1. Hidden until the first frame: the application holds its first frame back and makes no
# window requests, so only the engine's first frame can show the window.
start hidden OSTREL_TEST_FIRST_FRAME_DELAY_MS=3000
wait_for "$work/hidden.out" '^first frame held back$' 30
check "the window exists but is hidden while the first frame is being drawn" \
  equals "$(probe rect ostrel | awk '{print $1, $6, $7}')" "rect visible 0"
check "no X window is mapped before the first frame" x_hidden ostrel
wait_for "$work/hidden.out" '^frame 1 ' 20
sleep 0.5
check "the first frame shows the window" equals "$(probe rect ostrel | awk '{print $6, $7}')" "visible 1"
check "and maps its X window" x_visible ostrel
close_and_wait ostrel hidden
check "closing the window ends the process with exit code 0" exit_code_is hidden 0
check "the application was shut down on the way" has_line hidden shutdown

# The end of the session and console events end the program as a close does: the application
# is shut down (which is where the tool's last settings write is made) and the exit code is 0.
# No program can make a console send close, logoff or shutdown (GenerateConsoleCtrlEvent sends
# only Ctrl+C and Ctrl+Break): they come as the system delivers them, on a thread of the program
# running kernelbase's CtrlRoutine with the event. Where Windows ends the process once a handler
# for those returns, with an exit code of its own, the handler never returns; under Wine that
# shows only in the exit code 0 read here. Without a handler of the program's, Wine's own ends
# it at once, with 0 but with no shutdown.
#   name, how (endsession, or console and the event's number), what it stands for
while read -r name how event what; do
  start "$name" OSTREL_TEST_NO_WINDOW_REQUESTS=1
  wait_for "$work/$name.out" '^frame 1 ' 30
  if [ "$how" = endsession ]; then probe endsession ostrel >/dev/null; else probe console "$event" ostrel >/dev/null; fi
  wait_exit "$name" 20
  check "$what ends the program with exit code 0" exit_code_is "$name" 0
  check "after the application was shut down" has_line "$name" shutdown
done <<'CASES'
end-session endsession - the end of the session (WM_QUERYENDSESSION, WM_ENDSESSION)
close-event console 2 the console's close (CTRL_CLOSE_EVENT)
logoff-event console 5 a logoff told to the console (CTRL_LOGOFF_EVENT)
break-event console 1 Ctrl+Break in the console (CTRL_BREAK_EVENT)
CASES

# 2. Start-up as the tool's: the window plugin sizes, centres, limits, titles, shows, focuses.
# Wine's DwmSetWindowAttribute is a stub that answers S_OK, so the title bar's theme shows only as
# the call itself: Wine's relay log of that one function records each call with its arguments.
# A run cut short can leave its settings in the prefix: start from the system's defaults.
wine reg delete 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' \
  /v AppsUseLightTheme /f >/dev/null 2>&1
wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /d dwmapi.DwmSetWindowAttribute /f \
  >/dev/null 2>&1
relay=(WINEDEBUG=-all,+relay)
dark_mode_calls() {  # attribute 20 (0x14), 4 bytes
  grep -cE '^[0-9a-f]+:Call dwmapi\.DwmSetWindowAttribute\([0-9a-f]+,00000014,[0-9a-f]+,00000004\)' \
    "$work/$1.err"
}

start startup "${relay[@]}"
wait_for "$work/startup.out" '^reply focus ok' 30
wait_for "$work/startup.out" '^frame [0-9]+ 1092' 10
sleep 0.5
check "the title is Dapplet after the plugin's requests" x_visible Dapplet
# 1100 x 760 at 96 DPI, centred on the 1920 x 1080 work area of Wine's only monitor.
check "outer size 1100 x 760, centred on the work area" \
  equals "$(probe rect Dapplet)" "rect 410 160 1100 760 visible 1"
check "minimum size 680 x 480 through WM_GETMINMAXINFO" equals "$(probe minmax Dapplet)" "min 680 480"
check "the window keeps its taskbar button" equals "$(probe exstyle Dapplet)" "taskbar 1"
check "applyOptions answered after the options were applied, then show and focus" \
  equals "$(grep -E '^reply (applyOptions|show|focus) ' "$work/startup.out" | tr '\n' '|')" \
  "reply applyOptions ok null|reply show ok null|reply focus ok null|"
check "with no app theme setting the title bar is left alone" equals "$(dark_mode_calls startup)" 0
check "screen information lists the monitor" \
  wait_for "$work/startup.out" '^reply getDisplays ok \[\{"bounds":\{"height":1080,"width":1920' 1
# The view fills the client area, which is what the X window shows of a Wine window.
# (xwininfo with no window to name waits for a click: ask only when the window was found.)
dapplet_window=$(xdotool search --onlyvisible --name '^Dapplet$' | head -n 1)
geometry=$([ -n "$dapplet_window" ] && xwininfo -id "$dapplet_window")
cx=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
cy=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
cw=$(awk '/Width:/ {print $2}' <<<"$geometry")
ch=$(awk '/Height:/ {print $2}' <<<"$geometry")
import -window root "$work/startup.png" 2>/dev/null
check "the frame reaches the screen: the view's colour in the middle of the window" \
  equals "$(x_pixel $((cx + cw / 2)) $((cy + ch / 2)))" "#3A7BD5"
check "and the application's card at its top left" equals "$(x_pixel $((cx + 60)) $((cy + 60)))" "#FFFFFF"
# The first frame may come at the host's size, before the plugin's resize: a later one must fill
# the client area as it then is.
check "the view fills the client area ($cw x $ch)" \
  grep -qE "^frame [0-9]+ $cw\.0 $ch\.0 scale 1\.000\$" "$work/startup.out"

xdotool mousemove $((cx + 300)) $((cy + 200)) click 1
wait_for "$work/startup.out" '^pointer up ' 10
check "a click reaches the application at its place in the view" \
  equals "$(grep -E '^pointer (down|up) ' "$work/startup.out" | tr '\n' '|')" \
  "pointer down 300.0 200.0 button 1|pointer up 300.0 200.0 button 1|"
xdotool key space
wait_for "$work/startup.out" '^clipboard set$' 10
check "Space reaches the application as the space key" has_line startup "key down 0x20 mods 0"
clipboard_bytes() { xclip -o -selection clipboard 2>/dev/null | od -An -tx1 | tr -d ' \n'; }
poll 5 eval '[ -n "$(clipboard_bytes)" ]'
# "#3A7BD5 Grüße ✓" in UTF-8.
check "the clipboard text reaches the X11 CLIPBOARD" \
  equals "$(clipboard_bytes)" "23334137424435204772c3bcc39f6520e29c93"
xdotool key alt+F4
wait_exit startup 20
check "Alt+F4 closes the window; exit code 0" exit_code_is startup 0

# 3. Arguments as UTF-8: one with a blank, one with non-ASCII letters, one with an unpaired
# surrogate (started from the Windows side, since no Unix command line can hold one).
(
  cd "$work/install" && OSTREL_TEST_NO_WINDOW_REQUESTS=1 wine "$probe_exe" run ostrel.exe a "b c" \
    "Жé" "x{D800}y" >"$work/arguments.out" 2>"$work/arguments.err"
  echo $? >"$work/arguments.rc"
) &
wait_for "$work/arguments.out" '^frame 1 ' 30
close_and_wait ostrel arguments
check "four arguments arrive" has_line arguments "args 4"
check "a plain one as it was" has_line arguments "arg 0 61"
check "one with a blank, quotes removed" has_line arguments "arg 1 622063"
check "non-ASCII letters as UTF-8" has_line arguments "arg 2 d096c3a9"
check "an unpaired surrogate as an empty text" has_line arguments "arg 3 -"
check "and the run ends with exit code 0" exit_code_is arguments 0

# 4. No application library: exit code 1, no window.
install_to "$work/no-app"
rm "$work/no-app/data/app.so"
(cd "$work/no-app" && wine ./ostrel.exe >"$work/no-app.out" 2>"$work/no-app.err"; echo $? >"$work/no-app.rc")
check "a missing data\\app.so ends the process with exit code 1" exit_code_is no-app 1
check "and says why on standard error" grep -q "missing application library" "$work/no-app.err"

# 5. The system's dark app mode reaches the application, and so does its change.
wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' \
  /v AppsUseLightTheme /t REG_DWORD /d 0 /f >/dev/null 2>&1
start theme OSTREL_TEST_NO_WINDOW_REQUESTS=1 "${relay[@]}"
wait_for "$work/theme.out" '^frame 1 ' 30
check "AppsUseLightTheme 0 reads as dark" has_line theme "dark 1"
check "and the title bar is set to the dark mode when the window is made" \
  equals "$(dark_mode_calls theme)" 1
wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' \
  /v AppsUseLightTheme /t REG_DWORD /d 1 /f >/dev/null 2>&1
probe theme ostrel >/dev/null
wait_for "$work/theme.out" '^brightness ' 10
check "WM_SETTINGCHANGE ImmersiveColorSet tells the application it is light now" \
  has_line theme "brightness light"
probe colorization ostrel >/dev/null
sleep 0.5
check "WM_DWMCOLORIZATIONCOLORCHANGED applies the title bar theme again" \
  equals "$(dark_mode_calls theme)" 2
close_and_wait ostrel theme
wine reg delete 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' \
  /v AppsUseLightTheme /f >/dev/null 2>&1
wine reg delete 'HKCU\Software\Wine\Debug' /v RelayInclude /f >/dev/null 2>&1

# A dwmapi.dll planted beside the program is never loaded: the title bar's theme binds the
# system's own. (Under Wine as on Windows, a library asked for by its name alone is looked for
# beside the program first. Loaded by its path, through rundll32, the planted file leaves its
# mark.)
wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' \
  /v AppsUseLightTheme /t REG_DWORD /d 0 /f >/dev/null 2>&1
install_to "$work/planted"
cp "$build/host/planted_dwmapi.dll" "$work/planted/dwmapi.dll"
cp "$build/host/planted_dwmapi.dll" "$work/planted/control.dll"
(cd "$work/planted" && wine rundll32 control.dll,DwmSetWindowAttribute >/dev/null 2>&1)
check "the planted library leaves its mark when it is loaded" test -f "$work/planted/control.dll.loaded"
(
  cd "$work/planted" && OSTREL_TEST_NO_WINDOW_REQUESTS=1 wine ./ostrel.exe >"$work/planted.out" \
    2>"$work/planted.err"
  echo $? >"$work/planted.rc"
) &
wait_for "$work/planted.out" '^frame 1 ' 30
check "with a dark app theme the title bar is themed" has_line planted "dark 1"
probe close ostrel >/dev/null
wait_exit planted 20
check "but the dwmapi.dll beside the program was not loaded" test ! -f "$work/planted/dwmapi.dll.loaded"
wine reg delete 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' \
  /v AppsUseLightTheme /f >/dev/null 2>&1

# 6. 150 % scaling: LogPixels 144 set before the process starts.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wineserver -k
wineserver -w
start dpi OSTREL_TEST_NO_WINDOW_REQUESTS=1
wait_for "$work/dpi.out" '^frame 1 ' 30
sleep 0.5
check "at 144 DPI the window opens at (15, 15) with an outer size of 1920 x 1080" \
  equals "$(probe rect ostrel)" "rect 15 15 1920 1080 visible 1"
check "and the view draws at scale 1.5" grep -qE '^frame 1 [0-9.]+ [0-9.]+ scale 1.500$' "$work/dpi.out"
close_and_wait ostrel dpi
wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1
wineserver -k
wineserver -w

# 7. The tool itself: the real app.so, on a desktop with a window manager, picking from windows of
# known colours that another Wine program paints (Wine's screen device context sees Wine's windows).
unset KORVEL_DATA_DIR KORVEL_LOCALE
install_to "$work/dapplet"
cp "$build/picker/app.so" "$work/dapplet/data/app.so"
appdata=$(winepath -u "$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')" 2>/dev/null)
settings_dir="$appdata/Korvel/dapplet"
settings="$settings_dir/settings.json"
installer_key='HKCU\Software\Korvel\dapplet'
# A run cut short can leave its choices behind: start as on a new machine.
rm -rf "$settings_dir"
wine reg delete "$installer_key" /f >/dev/null 2>&1

wm_ready() {
  local id
  id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}')
  [ -n "$id" ] && xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -q Openbox
}
openbox --sm-disable >/dev/null 2>&1 &
openbox_pid=$!
poll 20 wm_ready

paint() {  # RRGGBB X Y: a 300 x 300 window of that colour, until closed
  (wine "$probe_exe" paint "$1" "$2" "$3" 300 300 >"$work/paint-$1.out" 2>/dev/null &)
  wait_for "$work/paint-$1.out" '^painted' 30
}
# At the right edge, clear of the tool's centred window.
paint 3366CC 1580 60
paint CC6633 1580 560

# The C locale reads as English, so only the installer's record can make it Russian below.
start_dapplet() {  # name
  (
    cd "$work/dapplet" && LC_ALL=C wine ./ostrel.exe >"$work/$1.out" 2>"$work/$1.err"
    echo $? >"$work/$1.rc"
  ) &
  poll 40 x_visible Dapplet
  dapplet_window=$(xdotool search --onlyvisible --name '^Dapplet$' | head -n 1)
  sleep 1
}
clipboard() { xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }
clipboard_becomes() {  # text: waits up to 5 s
  poll 5 clipboard_is "$1" && return 0
  echo "   (clipboard: '$(clipboard)', expected '$1')" >&2
  return 1
}
stored() {  # key: its value in settings.json, as the JSON text it is stored as
  grep -oE "\"$1\": *\"([^\"\\\\]|\\\\.)*\"" "$settings" 2>/dev/null | sed -E 's/^"[^"]*": *//'
}
stored_is() { [ "$(stored "$1")" = "$2" ]; }
stored_becomes() {  # key, JSON text: waits up to 5 s
  poll 5 stored_is "$1" "$2" && return 0
  echo "   ($1 stored as '$(stored "$1")', expected '$2')" >&2
  return 1
}
focused() { [ -n "$dapplet_window" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$dapplet_window" ]; }
# A pixel of the tool's window, from its client area's top left, at 1100 x 760.
window_pixel() {  # X Y
  local geometry x y
  geometry=$([ -n "$dapplet_window" ] && xwininfo -id "$dapplet_window")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
  x_pixel $((x + $1)) $((y + $2))
}
swatch_pixel() { window_pixel 276 197; }
# The middle of history tile N (0, 1, ...) in the first row, below the one-line English hint.
tile_pixel() { window_pixel $((218 + 66 * $1)) 449; }

# The first map of the tool's X window, recorded right then by an X client: already titled
# Dapplet, at the size and place it keeps. (Its pixels at that moment are Wine's: Wine maps its X
# window before it copies what was painted to it, which the program does as it shows the window.)
if [ -n "$first_map" ]; then
  "$first_map" ostrel.exe "$work/first.ppm" >"$work/first-map.out" 2>&1 &
  first_map_pid=$!
  wait_for "$work/first-map.out" '^ready$' 10
fi
start_dapplet tool
if [ -n "$first_map" ]; then
  poll 10 eval "! kill -0 $first_map_pid 2>/dev/null"
  settled=$([ -n "$dapplet_window" ] && xwininfo -id "$dapplet_window" | awk '
    /Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /  Width:/ {w=$2} /  Height:/ {h=$2} END {print w, h, x, y}')
  check "the first map already has the title Dapplet" grep -qx "title Dapplet" "$work/first-map.out"
  check "and the size and place the window keeps ($settled)" \
    equals "$(sed -n 's/^map //p' "$work/first-map.out")" "$settled"
fi
check "the tool's window is titled Dapplet" x_visible Dapplet
check "1100 x 760, centred on the work area" \
  equals "$(probe rect Dapplet)" "rect 410 160 1100 760 visible 1"
check "with a minimum size of 680 x 480" equals "$(probe minmax Dapplet)" "min 680 480"
check "and it has the keyboard focus" focused
check "a first start stores the language it chose, English here" stored_becomes locale '"en"'

xdotool mousemove 1730 210
sleep 0.6
import -window root "$work/tool-preview.png" 2>/dev/null
check "the pointer over a blue window shows blue in the preview" \
  equals "$(swatch_pixel)" "#3366CC"
xdotool mousedown 1
sleep 0.3
xdotool mouseup 1
check "a held left click there puts #3366CC on the clipboard" clipboard_becomes "#3366CC"
check "and into the history in settings.json" stored_becomes pick.history '"[\"#3366CC\"]"'

xdotool mousemove 1730 710
sleep 0.6
check "over the orange window the preview turns orange" equals "$(swatch_pixel)" "#CC6633"
[ -n "$dapplet_window" ] && xdotool windowactivate --sync "$dapplet_window" >/dev/null 2>&1
xdotool key space
check "Space picks the preview: #CC6633 on the clipboard" clipboard_becomes "#CC6633"
check "at the head of the stored history" \
  stored_becomes pick.history '"[\"#CC6633\",\"#3366CC\"]"'
import -window root "$work/tool-picked.png" 2>/dev/null
# Alt+F4 goes to the window manager, which asks the window to close as its close button does.
xdotool key alt+F4
wait_exit tool 20
check "closed through the window manager, the tool ends with exit code 0" exit_code_is tool 0

# A restart shows the stored history again, newest first, and leaves it as it was.
start_dapplet restarted
import -window root "$work/restarted.png" 2>/dev/null
check "after a restart the history shows orange first" equals "$(tile_pixel 0)" "#CC6633"
check "then blue" equals "$(tile_pixel 1)" "#3366CC"
check "and the stored history is unchanged" \
  stored_becomes pick.history '"[\"#CC6633\",\"#3366CC\"]"'

# Quick clicks as xdotool makes them, press and release with no pause, alternately over the two
# painted windows: each one is picked, copied and stored at the head.
quick_clicks() {
  local colour y
  for colour in 3366CC CC6633 3366CC CC6633 3366CC CC6633; do
    [ "$colour" = 3366CC ] && y=210 || y=710
    xdotool mousemove 1730 "$y" click 1
    clipboard_becomes "#$colour" || return 1
    poll 5 eval "stored pick.history | grep -qF '\"[\\\"#$colour\\\"'" || {
      echo "   (after a click on #$colour the history is $(stored pick.history))" >&2
      return 1
    }
  done
}
check "six quick clicks over the painted windows are each picked, copied and stored" quick_clicks
# A quick click on the second tile (#3366CC) moves that very colour to the head, no new entry.
geometry=$([ -n "$dapplet_window" ] && xwininfo -id "$dapplet_window")
wx=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
wy=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
xdotool mousemove $((wx + 284)) $((wy + 449)) click 1
check "a quick click on a history tile moves its exact colour to the head" \
  stored_becomes pick.history '"[\"#3366CC\",\"#CC6633\"]"'
sleep 0.5
check "the tile's copy is of the tile that was clicked" clipboard_is "#3366CC"
import -window root "$work/tile-click.png" 2>/dev/null

# A second start, with the running window minimised behind another: it ends with 0, without a
# window, and the running one is restored and in front.
[ -n "$dapplet_window" ] && xdotool windowminimize --sync "$dapplet_window" >/dev/null 2>&1
sleep 0.5
(
  cd "$work/dapplet" && LC_ALL=C wine ./ostrel.exe >"$work/second.out" 2>"$work/second.err"
  echo $? >"$work/second.rc"
) &
wait_exit second 40
check "a second start ends with exit code 0" exit_code_is second 0
sleep 1
check "and leaves one Dapplet window" \
  equals "$(probe count)" "count 1"
check "the running window is restored" equals "$(probe rect Dapplet | awk '{print $6, $7}')" "visible 1"
check "and has the focus" focused
import -window root "$work/second-start.png" 2>/dev/null
close_and_wait Dapplet restarted
check "closing the restarted tool gives exit code 0" exit_code_is restarted 0

# The installer's language on a first start: "Russian" under the current user, no settings file.
rm -rf "$settings_dir"
wine reg add "$installer_key" /v InstallerLanguage /d Russian /f >/dev/null 2>&1
start_dapplet russian
import -window root "$work/russian.png" 2>/dev/null
check "with InstallerLanguage Russian a first start stores ru" stored_becomes locale '"ru"'
check "the title stays Dapplet" x_visible Dapplet
close_and_wait Dapplet russian
check "closing the Russian run gives exit code 0" exit_code_is russian 0
wine reg delete "$installer_key" /f >/dev/null 2>&1

# A settings.json that is a link to a file kept elsewhere is written through to that file, and
# stays a link. Wine's CreateSymbolicLinkW makes nothing (a stub that says it succeeded) and Wine
# shows a Unix link as the file it names, so the link is a Unix one, as a person's own folder
# under Wine would have it.
rm -rf "$settings_dir" "$appdata/Korvel/dotfiles"
mkdir -p "$settings_dir" "$appdata/Korvel/dotfiles"
printf '{\n  "locale": "en",\n  "kept": "yes"\n}' >"$appdata/Korvel/dotfiles/dapplet.json"
ln -s ../dotfiles/dapplet.json "$settings"
start_dapplet linked
xdotool mousemove 1730 210 click 1
check "a pick with a linked settings.json is copied" clipboard_becomes "#3366CC"
check "and stored in the file the link names" \
  poll 5 grep -qF '"pick.history": "[\"#3366CC\"]"' "$appdata/Korvel/dotfiles/dapplet.json"
check "beside what that file held" grep -qF '"kept": "yes"' "$appdata/Korvel/dotfiles/dapplet.json"
check "settings.json is still the same link" \
  equals "$(readlink "$settings" 2>/dev/null)" "../dotfiles/dapplet.json"
check "and no temporary file is left beside either" \
  equals "$(ls "$settings_dir" "$appdata/Korvel/dotfiles" | grep -c '\.tmp$')" 0
close_and_wait Dapplet linked
check "closing the linked run gives exit code 0" exit_code_is linked 0
rm -rf "$settings_dir" "$appdata/Korvel/dotfiles"

# The end of the session right after a pick: WM_QUERYENDSESSION, then WM_ENDSESSION, as the
# system sends them at logoff or shutdown. The pick reaches the disk and the program ends with 0.
start_dapplet endsession
xdotool mousemove 1730 710 click 1
clipboard_becomes "#CC6633"
probe endsession Dapplet >"$work/endsession-probe.out"
check "at the end of the session the tool lets it end" grep -qx "query 1" "$work/endsession-probe.out"
wait_exit endsession 20
check "it ends with exit code 0" exit_code_is endsession 0
check "and the pick made just before is in settings.json" stored_is pick.history '"[\"#CC6633\"]"'

# The console's close and Ctrl+Break right after a pick, delivered as in the checks with the test
# application above.
console_event() {  # name, event number, colour, y
  start_dapplet "$1"
  xdotool mousemove 1730 "$4" click 1
  clipboard_becomes "#$3"
  probe console "$2" Dapplet >/dev/null
  wait_exit "$1" 20
}
console_event console-close 2 3366CC 210
check "console close (CTRL_CLOSE_EVENT) ends the tool with exit code 0" exit_code_is console-close 0
check "with the pick made just before in settings.json" \
  stored_is pick.history '"[\"#3366CC\",\"#CC6633\"]"'
console_event console-break 1 CC6633 710
check "Ctrl+Break in its console ends the tool with exit code 0" exit_code_is console-break 0
check "with the pick made just before in settings.json" \
  stored_is pick.history '"[\"#CC6633\",\"#3366CC\"]"'

# Installed in a folder whose path is longer than 260 characters (MAX_PATH), the tool starts,
# draws and ends as anywhere else.
segment="a-folder-with-a-long-name-$(printf '%070d' 0)"
long_dir="$work/long/$segment/$segment/$segment"
mkdir -p "$long_dir"
cp -r "$work/dapplet/." "$long_dir/"
# winepath itself stops at 260 characters: the Windows path of a Unix one is Z: and the same
# path with backslashes.
long_windows_path="Z:${long_dir//\//\\}\\ostrel.exe"
check "the program's Windows path is longer than 260 characters (${#long_windows_path})" \
  test "${#long_windows_path}" -gt 260
# Started by that full path from a shorter folder: Wine's launcher cannot take a working folder
# longer than 260 characters.
(
  cd "$work" && LC_ALL=C wine "$long_windows_path" >"$work/long.out" 2>"$work/long.err"
  echo $? >"$work/long.rc"
) &
poll 40 x_visible Dapplet
dapplet_window=$(xdotool search --onlyvisible --name '^Dapplet$' | head -n 1)
sleep 1
import -window root "$work/long-path.png" 2>/dev/null
check "started from there it shows its window" x_visible Dapplet
check "and draws the stored history" equals "$(tile_pixel 0)" "#CC6633"
close_and_wait Dapplet long
check "closing it gives exit code 0" exit_code_is long 0
check "with nothing on standard error" test ! -s "$work/long.err"

for colour in 3366CC CC6633; do probe close "paint $colour" >/dev/null; done
kill "$openbox_pid" 2>/dev/null && wait "$openbox_pid" 2>/dev/null
wineserver -k
wineserver -w

echo "e2e: $passed passed, $failed failed"
[ "$failed" = 0 ]
