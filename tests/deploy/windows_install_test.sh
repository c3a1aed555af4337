#!/usr/bin/env bash
# The Windows zip as an administrator uses it: unpacked alone, the command
# installer runs under Wine from batch files through cmd.exe: first install, a second run, an upgrade of
# the launcher, pruning, a name with a blank, a target that is not the root.
#   windows_install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"
win() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }
# Runs one command line from a batch file in cmd.exe; output without CRs.
batch() {
  printf '@echo off\r\n%s\r\nexit /b %%ERRORLEVEL%%\r\n' "$1" > "$work/run.bat"
  "$source/scripts/wine-run" cmd /c "$(win "$work/run.bat")" 2>&1 | tr -d '\r'
  return "${PIPESTATUS[0]}"
}
run() { "$source/scripts/wine-run" "$@" 2>&1 | tr -d '\r'; }

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
zip=$build/perllauncher-$version-windows-x64.zip
rm -f "$zip"
(cd "$build" && cpack >/dev/null)
check "the zip names its version" test -f "$zip"
root=$work/suite
mkdir -p "$root"
unzip -q "$zip" -d "$root"
expected=$( (echo cmd/perllauncher.exe; echo lib/tools/install-commands.exe; echo lib/tools/perllauncher-catalogs.exe
             printf 'licenses/%s\n' LICENSE NOTICE LGPL-3 GPL-3
             sed 's|.*/|lib/locale/|; s|\.ts$|.qm|' "$build/translations.txt") | sort)
check "the zip holds the launcher, the installer, the catalog helper, the listed catalogs and the licences" \
  test "$(cd "$root" && find . -type f | sed 's|^\./||' | sort)" = "$expected"
check "the zip carries the LGPL-3 text for Qt in the helper" cmp -s "$root/licenses/LGPL-3" /usr/share/common-licenses/LGPL-3
check "and the notice naming Qt's version" grep -q '^Qt Core [0-9]' "$root/licenses/NOTICE"
for exe in cmd/perllauncher.exe lib/tools/install-commands.exe lib/tools/perllauncher-catalogs.exe; do
  check "$exe is stripped" grep -q "no symbols" <(x86_64-w64-mingw32-nm "$root/$exe" 2>&1)
done
install="\"$(win "$root/lib/tools/install-commands.exe")\""

help=$(batch "$install --help") && help_status=0 || help_status=$?
check "--help writes usage and exits 0" test $help_status -eq 0
check "the usage names the options" grep -q -e '--prune' <<<"$help"

mkdir -p "$root/lib/scripts"
: > "$root/cmd/alpha.pl"
: > "$root/lib/scripts/two words.pl"
: > "$root/cmd/gamma.pl"
printf 'MZ not a launcher' > "$root/cmd/gamma.exe"

out=$(batch "$install \"$(win "$root")\"")
echo "$out"
check "reports what it created" grep -q -F "created: $(win "$root/cmd/alpha.exe") (" <<<"$out"
check "a command is a copy of the launcher" cmp -s "$root/cmd/alpha.exe" "$root/cmd/perllauncher.exe"
check "a name with a blank gives one command" test -f "$root/cmd/two words.exe" -a ! -e "$root/cmd/two.exe"
check "a file of another kind is left alone" test "$(cat "$root/cmd/gamma.exe")" = "MZ not a launcher"
again=$(batch "$install \"$(win "$root")\"")
check "a second run does nothing" \
  grep -q -x "install-commands: 0 created, 0 refreshed, 2 already there, 1 left alone, 0 removed" <<<"$again"

export KORVUNDIR
KORVUNDIR=$(win "$root")
version=$(run "$root/cmd/perllauncher.exe" -V | grep -o '8\.[0-9.]*' | head -n 1)
check "a command runs the launcher" grep -q -F "$version" <(run "$root/cmd/alpha.exe" -V)

# An upgrade: a new launcher file in the old one's place, as unzipping does.
new_version=9${version#8}
perl -pe "s/\\Q$version\\E/$new_version/g" "$root/cmd/perllauncher.exe" > "$work/new.exe"
mv "$work/new.exe" "$root/cmd/perllauncher.exe"
check "the new launcher carries the marker" grep -q -a "PerlLauncher-Command-Marker/$new_version" "$root/cmd/perllauncher.exe"
check "before the installer runs, a command still runs the old launcher" grep -q -F "$version" <(run "$root/cmd/alpha.exe" -V)
upgraded=$(batch "$install \"$(win "$root")\"")
check "the installer refreshes every command" \
  grep -q -x "install-commands: 0 created, 2 refreshed, 0 already there, 1 left alone, 0 removed" <<<"$upgraded"
check "a refreshed command runs the new launcher" grep -q -F "$new_version" <(run "$root/cmd/two words.exe" -V)

rm "$root/cmd/alpha.pl"
dry=$(batch "$install --prune --dry-run \"$(win "$root")\"")
check "--dry-run says what it would remove" grep -q -F "would remove: $(win "$root/cmd/alpha.exe")" <<<"$dry"
check "--dry-run removes nothing" test -f "$root/cmd/alpha.exe"
pruned=$(batch "$install --prune \"$(win "$root")\"")
check "--prune removes the command whose script went" test ! -e "$root/cmd/alpha.exe"
check "--prune keeps the launcher and other files" test -f "$root/cmd/perllauncher.exe" -a -f "$root/cmd/gamma.exe"

target="$work/my suite"
mkdir -p "$target/cmd"
: > "$target/cmd/local.pl"
separate=$(batch "$install \"$(win "$root")\" \"$(win "$target")\"")
echo "$separate"
check "the target gets its commands" test -f "$target/cmd/local.exe" -a -f "$target/cmd/two words.exe"
check "the target's command runs the launcher" grep -q -F "$new_version" <(run "$target/cmd/local.exe" -V)

# Runs at the same time take turns (the lock is a file in cmd/ that only one
# run can have open), and a backup copy of the launcher is never pruned.
crowd="$work/crowd"
mkdir -p "$crowd/cmd"
for i in $(seq 1 20); do : > "$crowd/cmd/s$i.pl"; done
pids=()
for i in 1 2 3; do run "$root/lib/tools/install-commands.exe" "$(win "$root")" "$(win "$crowd")" >"$work/crowd$i.out" & pids+=($!); done
crowd_failed=0
for pid in "${pids[@]}"; do wait "$pid" || crowd_failed=$((crowd_failed + 1)); done
check "three installers at once all succeed" test $crowd_failed -eq 0
check "and every command is there" test "$(find "$crowd/cmd" -maxdepth 1 -name 's[0-9]*.exe' | wc -l)" -eq 20
check "no lock or temporary file is left" test -z "$(find "$crowd/cmd" -name '.*')"
cp "$root/cmd/perllauncher.exe" "$root/cmd/perllauncher.bak.exe"
batch "$install --prune \"$(win "$root")\"" >/dev/null
check "--prune keeps a backup copy of the launcher" test -f "$root/cmd/perllauncher.bak.exe"

echo "windows install test: $failures failures"
[ $failures -eq 0 ]
