#!/usr/bin/env bash
# The Windows zip as an administrator uses it: unpacked alone, the command
# installer runs under Wine from batch files through cmd.exe: first install, a second run, an upgrade of
# the launcher, pruning, a name with a blank, a target that is not the root;
# then what Windows users meet: a root with characters beyond ASCII and one
# longer than 260 characters, a command in use during an upgrade (held open
# by hold_file), a native program copied over a command, names in another
# case, scripts named after devices, and the installer's own manifest and
# version resource.
#   windows_install_test.sh BUILD_DIR SOURCE_DIR HOLD_FILE_EXE
set -euo pipefail
build=$1 source=$2 hold=$3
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
check "no temporary file is left" \
  test -z "$(find "$crowd/cmd" -name '.*' ! -name .perllauncher-commands ! -name .perllauncher-commands.lock)"
check "and the lock file stays" test -f "$crowd/cmd/.perllauncher-commands.lock"
cp "$root/cmd/perllauncher.exe" "$root/cmd/perllauncher.bak.exe"
batch "$install --prune \"$(win "$root")\"" >/dev/null
check "--prune keeps a backup copy of the launcher" test -f "$root/cmd/perllauncher.bak.exe"


help=$(batch "$install /?") && help_status=0 || help_status=$?
check "/? is help" test $help_status -eq 0
check "and names every option" grep -q -e '--list' <<<"$help"
check "--version gives the version" grep -q -x -F "install-commands $version" <(batch "$install --version")
installer_exe=$root/lib/tools/install-commands.exe
check "the installer's manifest asks for UTF-8" grep -q -a -F ">UTF-8</activeCodePage>" "$installer_exe"
check "and for long paths" grep -q -a -F ">true</longPathAware>" "$installer_exe"
check "its version resource names it" grep -q -x -F "install-commands.exe" <(strings -el "$installer_exe")
check "with the product version" grep -q -x -F "$version" <(strings -el "$installer_exe")

# A quoted root that ends in a backslash keeps it.
: > "$root/cmd/slash.pl"
out=$(batch "$install \"$(win "$root")\\\"")
check "a quoted root ending in a backslash is the root" test -f "$root/cmd/slash.exe"

# Names compare without regard to case; copies Explorer makes stay.
: > "$root/cmd/UPPER.PL"
: > "$root/cmd/gone2.pl"
batch "$install \"$(win "$root")\"" >/dev/null
check "UPPER.PL gets its command" test -f "$root/cmd/UPPER.exe"
mv "$root/cmd/gone2.exe" "$root/cmd/GONE2.EXE"
rm "$root/cmd/gone2.pl"
cp "$root/cmd/perllauncher.exe" "$root/cmd/perllauncher - Copy.exe"
cp "$root/cmd/perllauncher.exe" "$root/cmd/perllauncher_old.exe"
mv "$root/cmd/perllauncher.exe" "$root/cmd/PerlLauncher.exe"
out=$(batch "$install --prune \"$(win "$root")\"") && status=0 || status=$?
echo "$out"
check "GONE2.EXE, made as gone2.exe, is pruned" test ! -e "$root/cmd/GONE2.EXE" -a $status -eq 0
check "the launcher in another case stays" test -f "$root/cmd/PerlLauncher.exe"
check "Explorer's copy and a backup stay" test -f "$root/cmd/perllauncher - Copy.exe" -a -f "$root/cmd/perllauncher_old.exe"
out=$(batch "$install \"$(win "$root")\"") && status=0 || status=$?
check "and the next run still finds the launcher" test $status -eq 0
mv "$root/cmd/PerlLauncher.exe" "$root/cmd/perllauncher.exe"

# A script whose command would be a device name gets none.
: > "$root/cmd/CON.pl"
: > "$root/cmd/com1.pl"
: > "$root/cmd/Nul.pl"
out=$(batch "$install \"$(win "$root")\"") && status=0 || status=$?
for name in CON com1 Nul; do
  check "$name.pl is left alone with the reason" grep -q -F \
    "left alone: $(win "$root/cmd/$name.pl") (its command's name $name.exe is a reserved device name on Windows)" <<<"$out"
  check "and gets no command" test ! -e "$root/cmd/$name.exe"
done
check "and the run succeeds" test $status -eq 0
rm "$root/cmd/CON.pl" "$root/cmd/com1.pl" "$root/cmd/Nul.pl"

# A native program copied over one command changes no other.
launcher_sum=$(md5sum <"$root/cmd/perllauncher.exe")
batch "copy /y \"$(win "$hold")\" \"$(win "$root/cmd/alpha.exe")\"" >/dev/null || true
: > "$root/cmd/alpha.pl"
check "the launcher is untouched" test "$(md5sum <"$root/cmd/perllauncher.exe")" = "$launcher_sum"
check "another command is untouched" cmp -s "$root/cmd/UPPER.exe" "$root/cmd/perllauncher.exe"
out=$(batch "$install \"$(win "$root")\"") && status=0 || status=$?
check "the native program is left alone" grep -q -F "left alone: $(win "$root/cmd/alpha.exe") (not a launcher)" <<<"$out"
check "and the run succeeds" test $status -eq 0
check "the native program is still there" cmp -s "$root/cmd/alpha.exe" "$hold"

# An upgrade while commands are in use: one held as a running program is
# (rename allowed), one held by a tool that refuses deletion.
perl -pe "s/\\Q$new_version\\E/7${new_version#9}/g" "$root/cmd/perllauncher.exe" > "$work/newer.exe"
mv "$work/newer.exe" "$root/cmd/perllauncher.exe"
"$source/scripts/wine-run" "$hold" "$(win "$root/cmd/UPPER.exe")" share 15 >"$work/hold1.out" &
holder1=$!
"$source/scripts/wine-run" "$hold" "$(win "$root/cmd/slash.exe")" noshare 15 >"$work/hold2.out" &
holder2=$!
for _ in $(seq 1 100); do
  grep -q holding "$work/hold1.out" 2>/dev/null && grep -q holding "$work/hold2.out" 2>/dev/null && break
  sleep 0.2
done
out=$(run "$root/lib/tools/install-commands.exe" "$(win "$root")") && status=0 || status=$?
echo "$out"
check "the command held as a running program is replaced" \
  grep -q -F "refreshed: $(win "$root/cmd/UPPER.exe") (copy)" <<<"$out"
check "the command that cannot be replaced is named with the reason" \
  grep -q -F "cannot write $(win "$root/cmd/slash.exe"): " <<<"$out"
check "and counted as failed" grep -q "1 failed" <<<"$out"
check "so the run fails" test $status -eq 1
wait $holder1 $holder2 || true
out=$(run "$root/lib/tools/install-commands.exe" "$(win "$root")") && status=0 || status=$?
check "once it is closed, the next run replaces it" test $status -eq 0
check "and leaves no file set aside" test -z "$(find "$root/cmd" -name '.install-commands-*')"
check "every command holds the new launcher" cmp -s "$root/cmd/slash.exe" "$root/cmd/perllauncher.exe"

# A root with characters beyond ASCII, and one longer than 260 characters.
for place in "$work/Müller Łukasz 日本" "$work/$(printf 'long%.0s' $(seq 1 40))/$(printf 'path%.0s' $(seq 1 40))"; do
  mkdir -p "$place"
  cp -r "$root" "$place/suite"
  : > "$place/suite/lib/scripts/wide.pl"
  out=$(LC_ALL=C.UTF-8 run "$place/suite/lib/tools/install-commands.exe" "$(win "$place/suite")") && status=0 || status=$?
  echo "$out"
  check "a root of ${#place} characters like ${place:${#work}+1:12}... works" test $status -eq 0
  check "and its commands are made" cmp -s "$place/suite/cmd/wide.exe" "$place/suite/cmd/perllauncher.exe"
  check "and named in the report" grep -q -F "created: $(win "$place/suite/cmd/wide.exe") (copy)" <<<"$out"
  made=$(win "$place/suite/cmd/wide.exe")
  warned=$(grep -c -F "warning: $made is longer than 259 characters: it runs only where long paths are enabled" <<<"$out" || true)
  check "a path of ${#made} characters is said to need long paths only when it does" \
    test "$warned" -eq "$([ ${#made} -gt 259 ] && echo 1 || echo 0)"
done

# A console gets characters, not the bytes of their UTF-8 form.
place="$work/Müller Łukasz 日本"
# (The console wraps long lines and draws its cursor: both are taken out.)
shown=$(LC_ALL=C.UTF-8 script -qec "$(printf '%q ' "$source/scripts/wine-run" \
  "$place/suite/lib/tools/install-commands.exe" --list "$(win "$place/suite")")" /dev/null \
  | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r\n')
check "a console shows the characters" grep -q -F "made by the installer in $(win "$place/suite/cmd")" <<<"$shown"

echo "windows install test: $failures failures"
[ $failures -eq 0 ]
