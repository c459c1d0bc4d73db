# The check counters of the scripts that report one line per check (sourced, not run):
#   check DESCRIPTION COMMAND...   runs COMMAND, prints "ok: DESCRIPTION" or "FAILED: DESCRIPTION"
#   checks_done NAME               prints "NAME: X passed, Y failed"; fails when any check failed
passed=0
failed=0
check() {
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
checks_done() {
  echo "$1: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
