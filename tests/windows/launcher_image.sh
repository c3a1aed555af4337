#!/usr/bin/env bash
# The Windows launcher as every command copy carries it: the DLLs it imports
# (KERNEL32 and the C runtime of mingw-w64, msvcrt.dll, nothing else: no
# USER32, whose load makes every process end take a system-wide lock) and its
# size once stripped (at most 300 KB). Prints both; with --check, fails when
# either is off.
#   launcher_image.sh [--check] LAUNCHER OBJDUMP STRIP
set -euo pipefail
check=0
if [ "${1:-}" = --check ]; then check=1; shift; fi
launcher=$1 objdump=$2 strip=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$strip" -o "$work/stripped.exe" "$launcher"
size=$(stat -c %s "$work/stripped.exe")
imports=$("$objdump" -p "$launcher" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -u)
limit=$((300 * 1024))
echo "$(basename "$launcher") imports: $(echo $imports)"
echo "$(basename "$launcher") stripped: $size bytes (limit $limit)"
[ $check = 1 ] || exit 0
status=0
if [ -z "$imports" ] || grep -qvix -e KERNEL32.dll -e msvcrt.dll <<<"$imports"; then
  echo "imports more than KERNEL32.dll and msvcrt.dll" >&2
  status=1
fi
if ! grep -qix KERNEL32.dll <<<"$imports"; then
  echo "the import table could not be read" >&2
  status=1
fi
if [ "$size" -gt "$limit" ]; then
  echo "larger than $limit bytes stripped" >&2
  status=1
fi
exit $status
