#!/usr/bin/env bash
# Dapplet on a real Wayland desktop: a headless sway with its XWayland, PipeWire with its session
# manager, and the desktop portal with its wlroots back end, all as an unprivileged user (sway
# refuses root) on a private session bus. The program's window runs under XWayland and asks the
# portal for the screen; whatever the portal answers, the colour under the pointer over an
# XWayland window painted in a known colour is read, and Space (typed through the desktop) picks
# it onto the clipboard. Also measures the program's CPU time at rest (and, when asked, while the
# pointer moves), and closes the window. Ends with "sway_e2e: N passed, N failed".
# Usage: sway_e2e.sh DIST VIRTUAL_POINTER [USER]   (VIRTUAL_POINTER: the build's virtual_pointer)
# DAPPLET_REST_SECONDS (15) and DAPPLET_MOVE_SECONDS (0) set the measured periods;
# DAPPLET_SWAY_SCREENSHOT names a PNG file for the whole desktop; DAPPLET_KEEP keeps the logs.
set -uo pipefail
dist=$(cd "$1" && pwd)
virtual_pointer=$2
user=${3:-dapuser}
rest_seconds=${DAPPLET_REST_SECONDS:-15}
move_seconds=${DAPPLET_MOVE_SECONDS:-0}

source "$(dirname "${BASH_SOURCE[0]}")/../../../../scripts/lib/checks.sh"

# As root: the desktop runs as an unprivileged user, made here if missing. Otherwise as ourselves.
as_user=()
if [ "$(id -u)" = 0 ]; then
  id "$user" >/dev/null 2>&1 || useradd -m "$user" || { echo "sway_e2e: 0 passed, 1 failed"; exit 1; }
  as_user=(runuser -u "$user" --)
  # XWayland's sockets go there; made by the user, the folder would be closed to everyone else.
  [ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix
fi
work=$(mktemp -d)
chmod 755 "$work"
cp -r "$dist" "$work/dist"
cp "$virtual_pointer" "$work/virtual_pointer"
mkdir -p "$work/runtime" "$work/config/xdg-desktop-portal-wlr" "$work/data"
chmod 700 "$work/runtime"
cat >"$work/sway.conf" <<'EOF'
xwayland enable
output HEADLESS-1 resolution 1280x720 position 0 0 bg #C86432 solid_color
default_border none
focus_follows_mouse no
mouse_warping none
EOF
# One output, chosen without asking: a headless desktop has nobody to pick it.
cat >"$work/config/xdg-desktop-portal-wlr/config" <<'EOF'
[screencast]
chooser_type=none
output_name=HEADLESS-1
max_fps=10
EOF
[ ${#as_user[@]} -gt 0 ] && chown -R "$user:" "$work"

# Everything below runs as the user, in one shell that keeps the desktop's environment.
cat >"$work/session.sh" <<'EOF'
set -uo pipefail
work=$1
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config HOME=$work
export XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland
export WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SWAYSOCK
pids=()
stop() { for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done; wait 2>/dev/null; }
trap stop EXIT
# Waits up to $1 tenths of a second for the command after it.
until_ok() {
  local n=$1
  shift
  for ((i = 0; i < n; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" 2>/dev/null &
pids+=($!)
until_ok 50 test -s "$work/bus"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
pipewire >"$work/pipewire.log" 2>&1 &
pids+=($!)
sleep 0.5
wireplumber >"$work/wireplumber.log" 2>&1 &
pids+=($!)
sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
pids+=($!)
until_ok 100 compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*" >/dev/null || exit 1
export SWAYSOCK=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*" | head -n 1)
until_ok 50 compgen -G "$XDG_RUNTIME_DIR/wayland-[0-9]" >/dev/null || exit 1
export WAYLAND_DISPLAY=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-[0-9]" | head -n 1)")
swaymsg "exec echo \$DISPLAY > $work/display" >/dev/null
until_ok 50 test -s "$work/display" || exit 1
export DISPLAY=$(cat "$work/display")
# The portal and its back end see this desktop.
/usr/libexec/xdg-desktop-portal-wlr -l INFO >"$work/xdpw.log" 2>&1 &
pids+=($!)
/usr/libexec/xdg-desktop-portal -r >"$work/portal.log" 2>&1 &
pids+=($!)
until_ok 50 grep -q "dbus: connected" "$work/xdpw.log"
# A headless desktop has no mouse, and without one XWayland never learns where the pointer is:
# a virtual one, moved by the desktop's own commands below.
exec 5> >("$work/virtual_pointer" 1280 720 >"$work/pointer.log" 2>&1)
pids+=($!)
until_ok 50 grep -q ready "$work/pointer.log"

# A window in a known colour on the left (the 400 x 400 image at its top left, at the least),
# Dapplet on the right: sway tiles them side by side.
display -title colour -size 400x400 xc:#1A2B3C &
pids+=($!)
until_ok 100 xdotool search --name '^colour$' >/dev/null
KORVEL_DATA_DIR=$work/data "$work/dist/ostrel" >"$work/ostrel.log" 2>&1 &
app=$!
pids+=($app)
# The program asks the portal on its first sample; the wlroots portal answers without a dialog.
until_ok 100 xdotool search --name '^Dapplet$' >/dev/null
until_ok 100 grep -q "dbus: start method invoked" "$work/xdpw.log"
sleep 2
swaymsg '[shell="xwayland" title="^Dapplet$"] nop' >/dev/null 2>&1 && touch "$work/on-xwayland"
# The pointer over the coloured window, then Space to the program's window, which keeps the focus
# (it does not follow the pointer here). Focusing moves no pointer, but the pointer is put back
# over the coloured window before Space all the same.
swaymsg 'seat - cursor set 200 300' >/dev/null
sleep 1
swaymsg '[title="^Dapplet$"] focus' >/dev/null
sleep 0.5
swaymsg 'seat - cursor set 200 300' >/dev/null
sleep 1
# wtype brings a keyboard of its own with its own keymap: XWayland must have taken the keymap in
# before the key comes, or it loses the press and sends only the release.
wtype -s 500 ' '
sleep 1
xclip -o -selection clipboard >"$work/clipboard" 2>/dev/null
grim "$work/desktop.png" 2>>"$work/grim.log"
# At rest: the CPU time of the program and of XWayland over the rest period, the pointer still.
xwayland=$(pgrep -u "$(id -u)" -f "^Xwayland $DISPLAY " | head -n 1)
ticks() { if [ -n "$1" ]; then awk '{print $14 + $15}' "/proc/$1/stat"; else echo 0; fi; }
t0=$(ticks "$app") x0=$(ticks "$xwayland")
sleep "$REST"
echo "$(($(ticks "$app") - t0)) $(($(ticks "$xwayland") - x0))" >"$work/rest-ticks"
# Moving: the pointer over both windows every 80 ms and the command's own time (about 120 ms in
# all).
if [ "$MOVE" -gt 0 ]; then
  t0=$(ticks "$app") x0=$(ticks "$xwayland")
  end=$((SECONDS + MOVE))
  i=0
  while [ $SECONDS -lt $end ]; do
    swaymsg "seat - cursor set $((20 + i * 37 % 1200)) $((20 + i * 23 % 680))" >/dev/null
    i=$((i + 1))
    sleep 0.08
  done
  echo "$(($(ticks "$app") - t0)) $(($(ticks "$xwayland") - x0)) $i" >"$work/move-ticks"
fi
kill -0 "$app" 2>/dev/null && echo alive >"$work/alive"
# Closed as the person would close it: the program ends on its own, with 0.
swaymsg '[title="^Dapplet$"] kill' >/dev/null
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then
  echo "still running" >"$work/exit"
else
  wait "$app"
  echo $? >"$work/exit"
fi
EOF

"${as_user[@]}" env REST="$rest_seconds" MOVE="$move_seconds" bash "$work/session.sh" "$work"

check "sway started with XWayland" test -s "$work/display"
check "the program's window is an XWayland window" test -f "$work/on-xwayland"
check "the program stayed up" test -f "$work/alive"
check "the program asked the portal for the screen" grep -q "dbus: start method invoked" "$work/xdpw.log"
# What the portal answered: frames, or why not (on a desktop without a GPU render node, the
# wlroots portal of Debian 12 cannot share; see the README).
answer=$(grep -m1 -E 'unable to receive a valid format|stream state changed to "streaming"' "$work/xdpw.log")
check "the portal answered: ${answer#*- }" test -n "$answer"
clip=$(cat "$work/clipboard" 2>/dev/null)
check "Space picked the colour under the pointer over the XWayland window (got '$clip')" \
  test "$clip" = "#1A2B3C"
hz=$(getconf CLK_TCK)
read -r ticks xticks 2>/dev/null <"$work/rest-ticks"
[ -n "${ticks:-}" ] && echo "cpu at rest: program $((ticks * 1000 / hz)) ms, XWayland $((xticks * 1000 / hz)) ms in $rest_seconds s"
if [ -f "$work/move-ticks" ]; then
  read -r moving xmoving moves 2>/dev/null <"$work/move-ticks"
  echo "cpu while the pointer moves: program $((moving * 1000 / hz)) ms, XWayland $((xmoving * 1000 / hz)) ms in $move_seconds s ($moves moves)"
fi
# At rest the program uses well under 1 % of a core; a loop that spins uses 10 % and more.
check "no spinning at rest (under 2 % of a core)" \
  test -n "${ticks:-}" -a "$((${ticks:-0} * 50))" -lt "$((rest_seconds * hz))"
code=$(cat "$work/exit" 2>/dev/null)
check "closing the window ended the program with 0 (got '$code')" test "$code" = 0
if [ -n "${DAPPLET_SWAY_SCREENSHOT:-}" ] && [ -f "$work/desktop.png" ]; then
  cp "$work/desktop.png" "$DAPPLET_SWAY_SCREENSHOT"
fi
if [ "$failed" != 0 ]; then
  for f in ostrel xdpw portal sway; do echo "--- $f"; tail -n 15 "$work/$f.log"; done
fi
[ -n "${DAPPLET_KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
echo "sway_e2e: $passed passed, $failed failed"
[ "$failed" = 0 ]
