#!/usr/bin/env bash
# End-to-end test of the settings file as people meet it: the real ostrel with the tool's app.so
# on an X display with openbox, a settings folder of its own holding what a careless or hostile
# hand left there, and the program ended by SIGTERM as a logout does. Usage: settings_e2e.sh DIST
#
# Uses $DISPLAY (the test run's private Xvfb); starts its own Xvfb when there is none.
set -uo pipefail
dist=$1

source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib/x11_e2e.sh"
e2e_display
e2e_openbox

cp -r "$dist" "$work/install"
export KORVEL_DATA_DIR="$work/data"
folder="$work/data/dapplet"
settings="$folder/settings.json"

start_dapplet() {
  e2e_start_dapplet
  sleep 0.5
}
# Space in the window, then SIGTERM (or the signal given) as soon as the pick is on the
# clipboard, while its settings write is queued or running. Sets `picked` and `rc`.
pick_and_terminate() {
  e2e_pick_with_space
  kill -"${1:-TERM}" "$ostrel_pid"
  wait "$ostrel_pid"
  rc=$?
}
history_in() { grep -o '"pick.history": *"[^}]*' "$1" 2>/dev/null; }

# 200 000 keys (3.6 MB): the window opens, and a pick right before SIGTERM, while the large file
# is being rewritten, is on the disk afterwards, with every other key; the exit is clean.
mkdir -p "$folder"
awk 'BEGIN { printf "{"; for (i = 0; i < 200000; i++) printf "\"key%d\": \"value %d\",", i, i;
             printf "\"last\": \"kept\"}" }' >"$settings"
start_dapplet
pick_and_terminate
[ "$rc" = 0 ] || fail "SIGTERM ended the program with exit code $rc"
history_in "$settings" | grep -qF "$picked" || fail "the pick $picked is not in settings.json"
[ "$(grep -c '"key[0-9]*"' "$settings")" = 200000 ] || fail "keys were lost"
grep -q '"last": "kept"' "$settings" || fail "the last key was lost"
echo "ok - 200 000 keys load, and a pick right before SIGTERM is on the disk (exit code 0)"

# SIGINT (Ctrl+C in the terminal it was started from) and SIGHUP (that terminal closed) end it
# as SIGTERM does.
for signal in INT HUP; do
  rm -rf "$folder"
  start_dapplet
  pick_and_terminate "$signal"
  [ "$rc" = 0 ] || fail "SIG$signal ended the program with exit code $rc"
  history_in "$settings" | grep -qF "$picked" || fail "SIG$signal: the pick $picked is not in settings.json"
  echo "ok - a pick right before SIG$signal is on the disk (exit code 0)"
done

# A FIFO and a device in place of settings.json: the start is not blocked and they stay as they
# were; the run keeps its settings in memory and says why.
for kind in fifo device; do
  rm -rf "$folder"
  mkdir -p "$folder"
  if [ "$kind" = fifo ]; then mkfifo "$settings"; else ln -s /dev/zero "$settings"; fi
  start_dapplet
  pick_and_terminate
  [ "$rc" = 0 ] || fail "$kind: exit code $rc"
  if [ "$kind" = fifo ]; then
    [ -p "$settings" ] || fail "the FIFO was replaced"
  else
    [ "$(readlink "$settings")" = /dev/zero ] || fail "the link to /dev/zero was replaced"
  fi
  grep -q "not a regular file" "$work/err" || fail "$kind: no line on standard error"
  [ "$(ls "$folder")" = settings.json ] || fail "$kind: files were added: $(ls "$folder")"
  echo "ok - a $kind at settings.json neither blocks the start nor is replaced"
done

# A settings.json linked into a dotfiles folder stays a link; the pick goes to its target.
rm -rf "$folder" "$work/dotfiles"
mkdir -p "$folder" "$work/dotfiles"
printf '{"locale": "en"}' >"$work/dotfiles/dapplet.json"
ln -s ../../dotfiles/dapplet.json "$settings"
start_dapplet
pick_and_terminate
[ "$(readlink "$settings")" = ../../dotfiles/dapplet.json ] || fail "the link was replaced"
history_in "$work/dotfiles/dapplet.json" | grep -qF "$picked" || fail "the pick did not reach the target"
echo "ok - a linked settings.json stays a link and its target holds the pick"

# Two damaged files in turn: both are kept.
rm -rf "$folder"
mkdir -p "$folder"
for n in 1 2; do
  printf '{"damaged": %s' "$n" >"$settings"
  start_dapplet
  pick_and_terminate
  grep -q "kept as" "$work/err" || fail "no line on standard error says where damaged file $n went"
done
[ "$(cat "$folder/settings.json.bad")" = '{"damaged": 1' ] || fail "the first damaged file is lost"
[ "$(cat "$folder/settings.json.bad.1")" = '{"damaged": 2' ] || fail "the second damaged file is lost"
echo "ok - two damaged files are both kept"
exit 0
