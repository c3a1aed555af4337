#!/usr/bin/env bash
# A command installed below a path of 300 characters finds its cmd directory
# and its own script, with ORLTGT derived or given. Wine's CreateProcess does
# not start a program at such a path, so the launcher is started from this
# shell, as a user's POSIX shell under Wine would.
#   long_path_test.sh LAUNCHER PROBE SOURCE_DIR
set -euo pipefail
launcher=$1 probe=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
windows() { printf 'Z:%s' "${1//\//\\}"; }

root=$work/root
mkdir -p "$root/lib/locale" "$root/lib/scripts" "$root/lib/tools" "$root/bin/intel/win32"
cp "$probe" "$root/bin/intel/win32/Korvunperl.exe"
# A script of the same name in the scripts directory: the one a launcher that
# lost its cmd directory would take instead.
: > "$root/lib/scripts/tool.pl"
deep=$work
for n in 1 2 3 4 5 6 7 8 9; do
  [ $(( ${#deep} + 40 )) -lt 270 ] || break
  deep="$deep/deep workspace directory $n"
done
# "Z:", the directory, "/", the pad and "/suite/cmd" make 300 characters.
pad=$(( 300 - 2 - ${#deep} - 1 - 10 ))
deep="$deep/$(head -c "$pad" /dev/zero | tr '\0' d)"
cmd=$deep/suite/cmd
mkdir -p "$cmd"
cp "$launcher" "$cmd/tool.exe"
: > "$cmd/tool.pl"
[ ${#cmd} -eq 298 ] || { echo "the cmd directory is $(( ${#cmd} + 2 )) characters, not 300" >&2; exit 1; }

status=0
check() { # NAME ORLTGT-or-empty
  local name=$1 target=$2 out err code
  local -a vars=(KORVUNDIR="$(windows "$root")")
  if [ -n "$target" ]; then vars+=(ORLTGT="$target"); else vars=(-u ORLTGT "${vars[@]}"); fi
  out=$(cd "$work" && env "${vars[@]}" "$source/scripts/wine-run" "$cmd/tool.exe" x 2>"$work/err") && code=0 || code=$?
  out=${out//$'\r'/}
  err=$(tr -d '\r' <"$work/err")
  local script
  script=$(sed -n 's/^arg\[2\]=//p' <<<"$out")
  if [ "$code" != 0 ] || [ -n "$err" ]; then
    echo "$name: status $code, standard error: $err" >&2; status=1; return
  fi
  case $script in
    *'\lib\scripts\tool.pl' | '') echo "$name: ran the wrong script: '$script'" >&2; status=1 ;;
    *'\tool.pl') ;;
    *) echo "$name: unexpected script '$script'" >&2; status=1 ;;
  esac
  local exported
  exported=$(sed -n 's/^ORLTGT=//p' <<<"$out")
  if [ -z "$target" ] && { [ -z "$exported" ] || [[ $exported == *'\cmd' ]]; }; then
    echo "$name: ORLTGT not derived from the cmd directory: '$exported'" >&2; status=1
  fi
  if [ -n "$target" ] && [ "$exported" != "$target" ]; then
    echo "$name: ORLTGT '$exported', given '$target'" >&2; status=1
  fi
  echo "$name: script $script, ORLTGT $exported"
}
check "ORLTGT derived" ""
check "ORLTGT given" "$(windows "$deep/suite")"
exit $status
