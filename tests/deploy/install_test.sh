#!/usr/bin/env bash
# cmake --install into a staging root, then the installed command installer
# on it, and the commands it made run for real with Perl as the interpreter:
# first install, a second run, an upgrade of the launcher, pruning, a
# script name with a blank, a suite whose target is not its root, and runs
# at once (the lock, also across a --remove-all).
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"
marker=PerlLauncher-Command-Marker/

DESTDIR=$work/stage cmake --install "$build" --prefix /suite >/dev/null
root=$work/stage/suite
install=$root/lib/tools/install-commands
check "launcher installed into cmd/" test -x "$root/cmd/perllauncher"
check "installer installed into lib/tools/" test -x "$install"
check "the installed catalogs are exactly the listed ones" \
  test "$(ls "$root/lib/locale")" = "$(sed 's|.*/||; s|\.ts$|.qm|' "$build/translations.txt" | sort)"
check "the launcher carries the marker" grep -q -a "$marker" "$root/cmd/perllauncher"
check "the installer does not carry it (it is no launcher)" test "$(grep -c -a "$marker" "$install")" = 0

help=$("$install" --help) && help_status=0 || help_status=$?
check "--help writes usage on standard output and exits 0" test $help_status -eq 0 -a -n "$help"
check "--help names every option" test "$(grep -o -e '--[a-z-]*' <<<"$help" | sort -u | tr '\n' ' ')" = \
  "--dry-run --help --launcher --list --prune --remove-all --version "
version_line=$("$install" --version)
check "--version names the launcher's version" \
  test "$version_line" = "install-commands $(grep -a -o "${marker}[0-9.]*" "$root/cmd/perllauncher" | cut -d/ -f2)"
set +e
"$install" --no-such-option "$root" >/dev/null 2>&1; bad_status=$?
set -e
check "an unknown option is a usage error" test $bad_status -eq 2

mkdir -p "$root/lib/scripts" "$root/lib/perl" "$root/bin/intel/win32"
ln -s "$(command -v perl)" "$root/bin/intel/win32/Korvunperl"
printf 'print "alpha @ARGV\\n"; exit 3;\n' > "$root/cmd/alpha.pl"
printf 'print "beta from lib/scripts\\n";\n' > "$root/lib/scripts/beta.pl"
printf 'print "two words: @ARGV\\n";\n' > "$root/lib/scripts/two words.pl"
printf '#!/bin/sh\necho mine\n' > "$root/cmd/gamma"
printf 'print "never\\n";\n' > "$root/cmd/gamma.pl"

out=$("$install" "$root")
echo "$out"
check "reports what it created" grep -q -F "created: $root/cmd/alpha (symbolic link)" <<<"$out"
check "a command is a relative link to the launcher beside it" test "$(readlink "$root/cmd/beta")" = perllauncher
check "a name with a blank gives one command" test -L "$root/cmd/two words" -a ! -e "$root/cmd/two"
check "leaves a file of another kind alone" grep -q -F "left alone: $root/cmd/gamma (not a launcher)" <<<"$out"
check "the other file is unchanged" grep -q "echo mine" "$root/cmd/gamma"
again=$("$install" "$root")
check "a second run does nothing" test "$again" = "left alone: $root/cmd/gamma (not a launcher)
install-commands: 0 created, 0 refreshed, 3 already there, 1 left alone, 0 removed"

listed=$("$install" --list "$root")
launcher_version=$(cut -d' ' -f2 <<<"$version_line")
check "--list shows each command, what it is and the version it runs" grep -q -x -F \
  "alpha: symbolic link to perllauncher, launcher $launcher_version" <<<"$listed"
check "--list shows the launcher itself" grep -q -x -F "perllauncher: the launcher, launcher $launcher_version" <<<"$listed"

export KORVUNDIR=$root PERL_BADLANG=0 PATH=$root/cmd:$PATH
unset ORLTGT ORLEMBIN
set +e
alpha=$(alpha x y 2>&1); alpha_status=$?
beta=$(beta 2>&1); beta_status=$?
two=$("two words" a 2>&1); two_status=$?
set -e
check "alpha runs its script and returns its status" test "$alpha" = $'alpha x y\nexec status 3' -a $alpha_status -eq 3
check "beta runs the script from lib/scripts" test "$beta" = "beta from lib/scripts" -a $beta_status -eq 0
check "the command with a blank runs its script" test "$two" = "two words: a" -a $two_status -eq 0

# An upgrade: a command as the old installer made it (a hard link), then a
# new launcher written in the old one's place, as dpkg does (a new file).
printf 'print "old style\\n";\n' > "$root/cmd/oldstyle.pl"
ln "$root/cmd/perllauncher" "$root/cmd/oldstyle"
version=$(perllauncher -V | grep -o '8\.[0-9.]*' | head -n 1)
new_version=9${version#8}
perl -pe "s/\\Q$version\\E/$new_version/g" "$root/cmd/perllauncher" > "$work/new-launcher"
chmod +x "$work/new-launcher"
mv "$work/new-launcher" "$root/cmd/perllauncher"
check "the new launcher still carries the marker" grep -q -a "$marker$new_version" "$root/cmd/perllauncher"
check "a link reaches the new launcher at once" grep -q -F "$new_version" <(alpha -V)
check "the hard link still runs the old launcher" grep -q -F "$version" <(oldstyle -V)
upgraded=$("$install" "$root")
check "the installer refreshes the stale command" \
  grep -q -F "refreshed: $root/cmd/oldstyle (symbolic link)" <<<"$upgraded"
check "every command runs the new launcher" grep -q -F "$new_version" <(oldstyle -V)
check "nothing else changed" grep -q "0 created, 1 refreshed, 3 already there, 1 left alone, 0 removed" <<<"$upgraded"

rm "$root/cmd/alpha.pl"
kept=$("$install" "$root")
check "without --prune a command whose script went stays" test -L "$root/cmd/alpha"
dry=$("$install" --prune --dry-run "$root")
check "--dry-run says what it would remove" grep -q -F "would remove: $root/cmd/alpha" <<<"$dry"
check "--dry-run removes nothing" test -L "$root/cmd/alpha"
pruned=$("$install" --prune "$root")
check "--prune removes it" grep -q -F "removed: $root/cmd/alpha (its script has gone)" <<<"$pruned"
check "--prune keeps the launcher and other files" test -e "$root/cmd/perllauncher" -a -e "$root/cmd/gamma" -a -L "$root/cmd/beta"

# A suite whose target directory is not the installation root.
target="$work/my suite"
mkdir -p "$target/cmd"
printf 'print "here: $ENV{ORLTGT}\\n";\n' > "$target/cmd/here.pl"
separate=$("$install" "$root" "$target")
check "the target gets a copy of the launcher" grep -q -F "created: $target/cmd/perllauncher (copy)" <<<"$separate"
check "and links to it for its own scripts and the root's" test "$(readlink "$target/cmd/here")" = perllauncher -a -L "$target/cmd/beta"
check "the root's cmd/ gets nothing new" test ! -e "$root/cmd/here"
set +e
here_out=$(PATH="$target/cmd:$PATH" here 2>&1)
set -e
check "the target's command runs with the target derived" test "$here_out" = "here: $target"

# Runs at the same time (a package's maintainer script and an administrator)
# take turns: each one finishes without an error.
crowd="$work/crowd"
mkdir -p "$crowd/cmd"
for i in $(seq 1 60); do printf '1;\n' > "$crowd/cmd/s$i.pl"; done
pids=()
for i in 1 2 3 4; do "$install" "$root" "$crowd" >"$work/crowd$i.out" 2>&1 & pids+=($!); done
crowd_failed=0
for pid in "${pids[@]}"; do wait "$pid" || crowd_failed=$((crowd_failed + 1)); done
check "four installers at once all succeed" test $crowd_failed -eq 0
check "and every command is there" test "$(find "$crowd/cmd" -maxdepth 1 -type l -name 's[0-9]*' | wc -l)" -eq 60
check "no temporary file is left" test -z "$(find "$crowd/cmd" -name '*.install-commands-new')"

# The lock file stays, even when --remove-all empties cmd/: a run that
# opened it while another held it must still keep out the runs after it.
race="$work/race"
mkdir -p "$race/cmd"
printf '1;\n' > "$race/cmd/r.pl"
"$install" "$root" "$race" >/dev/null
race_lock=$race/cmd/.perllauncher-commands.lock
exec 9<>"$race_lock"                                 # a second run has opened the lock ...
"$install" --remove-all "$root" "$race" >/dev/null   # ... while the first one empties cmd/
check "--remove-all leaves the lock file" test -f "$race_lock"
flock -n 9                                           # the second run now holds it
set +e
race_out=$(INSTALL_COMMANDS_LOCK_WAIT=1 "$install" "$root" "$race" 2>&1); race_status=$?
set -e
exec 9>&-
check "a third run waits for the second and gives up" \
  test $race_status -eq 1 -a -n "$(grep -F "gave up after 1 s waiting for $race_lock" <<<"$race_out")"
check "having made nothing meanwhile" test ! -e "$race/cmd/r" -a ! -L "$race/cmd/r"
# A lock file removed while a run waited on it (as --remove-all of earlier
# versions did) is taken again at its name: the run then waits for whoever
# holds the file there now.
exec 9<>"$race_lock"
flock 9
INSTALL_COMMANDS_LOCK_WAIT=60 "$install" "$root" "$race" >"$work/late.out" 2>&1 9>&- &
late=$!
for _ in $(seq 1 200); do grep -q "waiting for" "$work/late.out" && break; sleep 0.1; done
rm "$race_lock"
exec 8<>"$race_lock"
flock 8
exec 9>&-
sleep 1
check "a run whose lock file was removed waits for the one now at its name" kill -0 $late
exec 8>&-
wait $late && late_status=0 || late_status=$?
check "and finishes once that is free" test $late_status -eq 0 -a -L "$race/cmd/r"

echo "install test: $failures failures"
[ $failures -eq 0 ]
