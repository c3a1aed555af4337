#!/usr/bin/env bash
# The launcher's start path asks the system nothing twice: every file test,
# link read, directory query and signal action of a run, from main up to the
# child's start (and its process id over the whole run), is counted by kind
# under strace, and each kind must come to exactly the figure below
# (docs/performance.md keeps it). Whatever the C runtime does
# before main (the dynamic loader, a static binary's own look at
# /proc/self/exe) is left out: the count starts at the launcher's first call,
# the poll of the standard descriptors.
#
#   start_syscalls_test.sh LAUNCHER
set -euo pipefail
launcher=$(realpath "$1")
strace=$(command -v strace || true)
if [ -z "$strace" ] || ! "$strace" -o /dev/null true 2>/dev/null; then
  echo "SKIP: strace is missing or may not trace here" >&2
  exit 77
fi

# LeakSanitizer cannot run under ptrace: a sanitizer build would end with 1
# at its leak check, whatever the start path did.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root/lib/locale" "$root/bin/intel/win32" "$root/cmd"
# An interpreter whose status shows that it ran.
printf '#!/bin/sh\nexit 7\n' > "$root/bin/intel/win32/Korvunperl"
chmod +x "$root/bin/intel/win32/Korvunperl"
cp "$launcher" "$root/cmd/tool"
: > "$root/cmd/tool.pl"
# Eleven empty directories and the cmd directory: a 12-entry PATH.
empty="" ten=""
for i in $(seq 1 11); do
  mkdir -p "$work/p$i"
  empty="$empty$work/p$i:"
  [ "$i" -gt 10 ] || ten=$empty
done

# Runs the launcher under strace in directory $1 with PATH $2 as argv[0]
# $3 and prints one "kind path" line per call of the start path.
start_path_calls() {
  local dir=$1 path=$2 command=$3
  local status=0
  (cd "$dir" && KORVUNDIR=$root PATH=$path "$strace" -qq -o "$work/trace" \
    -e trace=%file,getcwd,poll,vfork,clone,clone3,fork,getpid,rt_sigaction "$command" a b 2>"$work/stderr") || status=$?
  if [ "$status" -ne 7 ]; then
    echo "FAIL: the launcher ended with $status, not the interpreter's 7" >&2
    cat "$work/stderr" "$work/trace" >&2
    return 1
  fi
  awk '
    /^poll\(/ { on = 1; next }
    !on { next }
    /^(vfork|clone|clone3|fork)\(/ { started = 1; next }
    started && !/^getpid\(/ { next }
    {
      call = $0; sub(/\(.*/, "", call)
      path = ""
      if (match($0, /"[^"]*"/)) path = substr($0, RSTART + 1, RLENGTH - 2)
      else if (call == "rt_sigaction") { path = $0; sub(/^[^(]*\(/, "", path); sub(/,.*/, "", path) }
      if (call ~ /^(stat|lstat|newfstatat|fstatat64|statx|stat64|lstat64)$/)
        kind = ($0 ~ /AT_SYMLINK_NOFOLLOW/ || call ~ /^lstat/) ? "lstat" : "stat"
      else if (call ~ /^readlink/) kind = "readlink"
      else if (call ~ /^(access|faccessat|faccessat2)$/) kind = "access"
      else if (call ~ /^(open|openat|openat2)$/) kind = "open"
      else kind = call
      print kind, path
    }' "$work/trace"
}

failures=0
# name | directory | PATH | argv[0] | expected counts per kind
while IFS='|' read -r name dir path command expected; do
  calls=$(start_path_calls "$dir" "$path" "$command") || { failures=$((failures + 1)); continue; }
  repeated=$(sort <<<"$calls" | uniq -d)
  if [ -n "$repeated" ]; then
    echo "FAIL: $name: asked twice: $repeated" >&2
    failures=$((failures + 1))
  fi
  counted=$(awk '{ n[$1]++ } END { for (k in n) print k "=" n[k] }' <<<"$calls" | sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$counted" != "$expected" ]; then
    echo "FAIL: $name: counted '$counted', expected '$expected'" >&2
    echo "$calls" >&2
    failures=$((failures + 1))
  fi
done <<EOF
relative argument 0, interpreter below the root|$root|${empty}$root/cmd|cmd/tool|getcwd=1 getpid=1 open=1 readlink=1 rt_sigaction=2 stat=16
bare name found along PATH|$work|${empty}$root/cmd|tool|access=1 getpid=1 open=1 readlink=1 rt_sigaction=2 stat=27
interpreter in the first PATH entry|$work|$root/bin/intel/win32:${ten}$root/cmd|$root/cmd/tool|access=1 getpid=1 open=1 readlink=1 rt_sigaction=2 stat=4
EOF
[ "$failures" -eq 0 ] || exit 1
echo "start path: every call once, counts as expected"
