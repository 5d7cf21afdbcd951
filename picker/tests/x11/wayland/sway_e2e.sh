#!/usr/bin/env bash
# Dapplet on a real Wayland desktop: a headless sway with its XWayland, PipeWire with its session
# manager, and the desktop portal with its wlroots back end, all as an unprivileged user (sway
# refuses root) on a private session bus. The program's window runs under XWayland and reads the
# screen through the portal; the wlroots portal gives no pointer with the frames, so the colour
# is read while the pointer is over an XWayland window painted in a known colour, and Space
# (typed through the desktop) picks it onto the clipboard. Also records the program's CPU time
# over a minute at rest. Ends with "sway_e2e: N passed, N failed".
# Usage: sway_e2e.sh DIST [USER]
set -uo pipefail
dist=$(cd "$1" && pwd)
user=${2:-dapuser}
rest_seconds=${DAPPLET_REST_SECONDS:-60}

passed=0
failed=0
check() {  # description, then the command that must succeed
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
    passed=$((passed + 1))
  else
    echo "FAILED: $what"
    failed=$((failed + 1))
  fi
}

id "$user" >/dev/null 2>&1 || useradd -m "$user" || { echo "sway_e2e: 0 passed, 1 failed"; exit 1; }
work=$(mktemp -d)
chmod 755 "$work"
cp -r "$dist" "$work/dist"
mkdir -p "$work/runtime" "$work/config/xdg-desktop-portal-wlr" "$work/data"
chmod 700 "$work/runtime"
cat >"$work/sway.conf" <<'EOF'
xwayland enable
output HEADLESS-1 resolution 1280x720 position 0 0 bg #C86432 solid_color
default_border none
EOF
# One output, chosen without asking: a headless desktop has nobody to pick it.
cat >"$work/config/xdg-desktop-portal-wlr/config" <<'EOF'
[screencast]
chooser_type=none
output_name=HEADLESS-1
max_fps=10
EOF
chown -R "$user:" "$work"

# Everything below runs as the user, in one shell that keeps the desktop's environment.
cat >"$work/session.sh" <<'EOF'
set -uo pipefail
work=$1
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config HOME=$work
export XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland
export WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
pids=()
stop() { for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done; wait 2>/dev/null; }
trap stop EXIT
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/bus" ] && break; sleep 0.1; done
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
pipewire >"$work/pipewire.log" 2>&1 &
pids+=($!)
sleep 0.5
wireplumber >"$work/wireplumber.log" 2>&1 &
pids+=($!)
sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do ls "$XDG_RUNTIME_DIR"/sway-ipc.* >/dev/null 2>&1 && break; sleep 0.1; done
export SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.* | head -n 1)
export WAYLAND_DISPLAY=$(cd "$XDG_RUNTIME_DIR" && ls wayland-* | grep -v lock | head -n 1)
swaymsg "exec echo \$DISPLAY > $work/display" >/dev/null
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=$(cat "$work/display")
# The portal and its back end see this desktop.
/usr/libexec/xdg-desktop-portal-wlr -l INFO >"$work/xdpw.log" 2>&1 &
pids+=($!)
/usr/libexec/xdg-desktop-portal -r >"$work/portal.log" 2>&1 &
pids+=($!)
sleep 2

# A window in a known colour on the left, Dapplet on the right.
display -title colour -size 400x400 xc:#1A2B3C &
pids+=($!)
sleep 2
KORVEL_DATA_DIR=$work/data "$work/dist/ostrel" >"$work/ostrel.log" 2>&1 &
app=$!
pids+=($app)
echo "$app" >"$work/app.pid"
# The program asks the portal on its first sample; the wlroots portal answers without a dialog.
sleep 6
echo "$DISPLAY" >"$work/x-display"
swaymsg -t get_tree >"$work/tree.json"
# The pointer over the coloured window, then Space to the program's window.
swaymsg 'seat - cursor set 200 300' >/dev/null
sleep 1
swaymsg '[title="Dapplet"] focus' >/dev/null
sleep 0.5
# Focusing moves no pointer, but the pointer must be over the coloured window when Space comes.
swaymsg 'seat - cursor set 200 300' >/dev/null
sleep 1
wtype ' '
sleep 1
xclip -o -selection clipboard >"$work/clipboard" 2>/dev/null
# What the window shows: its own contents, which XWayland keeps.
window=$(xdotool search --name '^Dapplet$' 2>/dev/null | head -n 1)
[ -n "$window" ] && import -window "$window" "$work/window.png" 2>/dev/null
# At rest: the program's own CPU time over the rest period, with the pointer still.
t0=$(awk '{print $14 + $15}' "/proc/$app/stat")
sleep "$REST"
t1=$(awk '{print $14 + $15}' "/proc/$app/stat")
echo $((t1 - t0)) >"$work/rest-ticks"
kill -0 "$app" 2>/dev/null && echo alive >"$work/alive"
EOF
chown "$user:" "$work/session.sh"

runuser -u "$user" -- env REST="$rest_seconds" bash "$work/session.sh" "$work"

check "sway started with XWayland" test -s "$work/x-display"
check "the program stayed up" test -f "$work/alive"
check "the program asked the portal for the screen" grep -q "ScreenCast\|screencast" "$work/xdpw.log"
clip=$(cat "$work/clipboard" 2>/dev/null)
check "Space picked the colour under the pointer over the XWayland window (got '$clip')" \
  test "$clip" = "#1A2B3C"
ticks=$(cat "$work/rest-ticks" 2>/dev/null || echo "")
hz=$(getconf CLK_TCK)
if [ -n "$ticks" ]; then
  echo "cpu at rest: $ticks ticks ($((ticks * 1000 / hz)) ms) in $rest_seconds s"
fi
check "no spinning at rest (under a tenth of the time)" \
  test -n "$ticks" -a "$((ticks * 10))" -lt "$((rest_seconds * hz))"
if [ "$failed" != 0 ]; then
  for f in ostrel xdpw portal sway; do echo "--- $f"; tail -n 15 "$work/$f.log"; done
fi
[ -n "${DAPPLET_KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
echo "sway_e2e: $passed passed, $failed failed"
[ "$failed" = 0 ]
