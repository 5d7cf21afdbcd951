#!/usr/bin/env bash
# Runs the portal probe's tests on a real PipeWire daemon with its session manager, on a private
# session bus and a private runtime folder, with the test producer's two monitor streams.
# Usage: portal_probe_test.sh TEST_BINARY PRODUCER PORTAL [gtest options]
set -uo pipefail
test_binary=$1 producer=$2 portal=$3
shift 3

dir=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$dir/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Nothing of the machine's own desktop: its bus, its PipeWire, its configuration.
unset PIPEWIRE_REMOTE PIPEWIRE_RUNTIME_DIR WAYLAND_DISPLAY
export XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" XDG_DATA_HOME="$dir/data"

# A bus that starts no services: the machine's real portal must not answer in the stand-in's place.
cat >"$dir/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:dir=$dir</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$dir/bus.conf" --nofork --nopidfile --print-address=3 3>"$dir/bus" &
pids+=($!)
for _ in $(seq 50); do [ -s "$dir/bus" ] && break; sleep 0.1; done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/bus")
export DBUS_SESSION_BUS_ADDRESS
[ -n "$DBUS_SESSION_BUS_ADDRESS" ] || { echo "no session bus" >&2; exit 1; }

PIPEWIRE_DEBUG=${DAPPLET_PW_DEBUG:-2} pipewire >"$dir/pipewire.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/pipewire-0" ] || { echo "PipeWire did not start" >&2; cat "$dir/pipewire.log" >&2; exit 1; }
# The session manager links each screen reader to the stream it asks for.
wireplumber >"$dir/wireplumber.log" 2>&1 &
pids+=($!)

# The producer reads pointer moves from a FIFO that this script keeps open, so it never sees
# the end of its input while the tests write to it.
fifo="$dir/cursor"
mkfifo "$fifo"
exec 7<>"$fifo"
"$producer" 64x48:C86432:1A2B3C 64x48:00FF00:0000FF <"$fifo" >"$dir/producer.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ "$(grep -c '^node ' "$dir/producer.out")" = 2 ] && break; sleep 0.1; done
nodes=$(sort -k2 -n "$dir/producer.out" | awk '/^node /{print $3}' | paste -sd,)
[ "$(grep -c '^node ' "$dir/producer.out")" = 2 ] || { echo "the producer gave no nodes" >&2; cat "$dir/producer.out" >&2; exit 1; }

DAPPLET_TEST_NODES=$nodes DAPPLET_TEST_CURSOR_FIFO=$fifo DAPPLET_TEST_PORTAL=$portal \
  DAPPLET_TEST_DIR=$dir "$test_binary" "$@"
rc=$?
if [ $rc != 0 ]; then
  echo "--- pipewire"; tail -n ${DAPPLET_PW_LINES:-20} "$dir/pipewire.log"
  echo "--- wireplumber"; tail -n 20 "$dir/wireplumber.log"
  echo "--- producer"; tail -n 20 "$dir/producer.out"
  echo "--- graph"; pw-cli ls Node | grep -E 'id |node.name'; pw-cli ls Link | grep -E 'id |link.(input|output).node|state' 
fi >&2
exit $rc
