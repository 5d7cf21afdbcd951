#!/usr/bin/env bash
# End-to-end test of losing the X server under a running Dapplet: the real ostrel with the tool's
# app.so on an Xvfb of this test's own, a pick with Space, then the server killed. The program
# must end by itself, say why, exit with 1, and leave the pick in settings.json.
# Usage: display_lost_e2e.sh DIST_FOLDER
set -uo pipefail
dist=$1

source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib/x11_e2e.sh"
# A server of our own, whatever display the test run has: this one is killed.
unset DISPLAY
e2e_display
e2e_openbox

cp -r "$dist" "$work/install"
export KORVEL_DATA_DIR="$work/data"
settings="$work/data/dapplet/settings.json"
e2e_start_dapplet
e2e_pick_with_space

kill -KILL "$e2e_xvfb_pid"
wait "$e2e_xvfb_pid" 2>/dev/null
e2e_xvfb_pid=""
# An orderly end takes a moment; a program stuck or spinning on the dead connection never ends.
wait_for 10 eval '! kill -0 "$ostrel_pid"' || fail "ostrel is still running 10 s after the server died"
wait "$ostrel_pid"
rc=$?
[ "$rc" = 1 ] || fail "exit code $rc, not 1"
grep -qx "ostrel: the connection to the X server was lost" "$work/err" ||
  fail "no line saying why: $(cat "$work/err")"
grep -qF "\\\"$picked\\\"" "$settings" || fail "the pick $picked is not in settings.json: $(cat "$settings")"
echo "ok - losing the X server ends Dapplet in order: exit code 1, the reason said, the pick kept"
