# Counted checks of the shell test suites: one "ok - ..." or "not ok - ..." line per check, and a
# closing "NAME: N passed, N failed" line that scripts/test adds up. Sourced, not run.
passed=0
failed=0
check() {  # name, then a command that succeeds when the check holds
  local name=$1
  shift
  if "$@"; then
    echo "ok - $name"
    passed=$((passed + 1))
  else
    echo "not ok - $name"
    failed=$((failed + 1))
  fi
}
poll() {  # seconds, then a command: succeeds once the command does, asking every 0.2 s
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.2
  done
}
equals() { [ "$1" = "$2" ] || { echo "   (got '$1', expected '$2')" >&2; return 1; }; }
