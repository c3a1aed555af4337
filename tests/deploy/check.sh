# Shared by the deployment tests: check DESCRIPTION COMMAND... runs the
# command, says "ok" or "FAILED" and counts the failures; fails COMMAND...
# succeeds when the command fails.
failures=0
check() {
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
fails() { ! "$@"; }
