#!/usr/bin/env bash
# A message leaves the Windows launcher in one write, not a byte at a time:
# the C runtime writes an unbuffered stream (standard error, or any stream on
# a character device) byte by byte, a system call per character (under Wine
# a console query per character too, some hundred milliseconds for a line on
# a terminal). Traced under strace, with both streams on the null device (a
# character device): the version report (standard output) and the verbose
# echo (standard error) must come out without a run of one-byte writes.
#
#   message_writes_test.sh LAUNCHER.exe SOURCE_DIR
set -euo pipefail
launcher=$(realpath "$1")
source_dir=$(realpath "$2")
strace=$(command -v strace || true)
if [ -z "$strace" ] || ! "$strace" -o /dev/null true 2>/dev/null; then
  echo "SKIP: strace is missing or may not trace here" >&2
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/cmd" "$work/root/lib/locale" "$work/root/bin/intel/win32"
: > "$work/root/bin/intel/win32/Korvunperl.exe"
cp "$launcher" "$work/root/cmd/tool.exe"
: > "$work/root/cmd/tool.pl"
export KORVUNDIR="Z:${work//\//\\}\\root"
unset ORLTGT ORLEMBIN ORLEMSTUDIO_VERBOSE

failures=0
# name | the launcher's arguments | a text the message holds
while IFS='|' read -r name arguments text; do
  # shellcheck disable=SC2086 # the arguments are words
  "$strace" -f -qq -s 4096 -e trace=write -e signal=none -o "$work/trace" \
    "$source_dir/scripts/wine-run" "$work/root/cmd/tool.exe" $arguments </dev/null >/dev/null 2>&1 || true
  whole=$(grep -c "write([0-9]*, \".*$text" "$work/trace" || true)
  single=$(grep -cE 'write\([0-9]+, "([^"\\]|\\.)", 1\) += 1' "$work/trace" || true)
  if [ "$whole" -lt 1 ] || [ "$single" -gt 20 ]; then
    echo "FAIL: $name: $whole write(s) holding '$text', $single one-byte writes" >&2
    grep -E 'write\([0-9]+, "' "$work/trace" | head -20 >&2 || true
    failures=$((failures + 1))
  fi
done <<'LIST'
version report on standard output|-VERSION|Product version
verbose echo on standard error|-## a b|tool.pl
LIST
[ "$failures" -eq 0 ] || exit 1
echo "every message in one write"
