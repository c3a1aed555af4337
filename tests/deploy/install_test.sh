#!/usr/bin/env bash
# cmake --install into a staging root, then scripts/install-commands on it,
# then the created commands run for real with Perl as the suite interpreter.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() { # description, command...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

DESTDIR=$work/stage cmake --install "$build" --prefix /suite >/dev/null
root=$work/stage/suite
check "launcher installed into cmd/" test -x "$root/cmd/perllauncher"
check "catalogs installed into lib/locale" test -f "$root/lib/locale/perllauncher_de.qm" -a -f "$root/lib/locale/zevoident_de.qm"

mkdir -p "$root/lib/scripts" "$root/lib/perl" "$root/bin/intel/win32"
ln -s "$(command -v perl)" "$root/bin/intel/win32/Korvunperl"
printf 'print "alpha @ARGV\\n"; exit 3;\n' > "$root/cmd/alpha.pl"
printf 'print "beta from lib/scripts\\n";\n' > "$root/lib/scripts/beta.pl"
printf '#!/bin/sh\necho mine\n' > "$root/cmd/gamma"
printf 'print "never\\n";\n' > "$root/cmd/gamma.pl"

out=$("$source/scripts/install-commands" "$root")
check "reports what it created" grep -q "created: $root/cmd/alpha (hard link)" <<<"$out"
check "creates a command for a script in lib/scripts" test "$root/cmd/beta" -ef "$root/cmd/perllauncher"
check "leaves a file of another kind alone" grep -q "left alone: $root/cmd/gamma" <<<"$out"
check "the other file is unchanged" grep -q "echo mine" "$root/cmd/gamma"

again=$("$source/scripts/install-commands" "$root")
check "a second run creates nothing" grep -q "0 created, 2 already there, 1 left alone, 0 removed" <<<"$again"

export KORVUNDIR=$root PERL_BADLANG=0
unset ORLTGT ORLEMBIN
set +e
alpha=$("$root/cmd/alpha" x y 2>&1); alpha_status=$?
beta=$("$root/cmd/beta" 2>&1); beta_status=$?
set -e
check "alpha runs its script and returns its status" test "$alpha" = $'alpha x y\nexec status 3' -a $alpha_status -eq 3
check "beta runs the script from lib/scripts" test "$beta" = "beta from lib/scripts" -a $beta_status -eq 0

rm "$root/cmd/alpha.pl"
kept=$("$source/scripts/install-commands" "$root")
check "without --prune a launcher whose script went stays" test -e "$root/cmd/alpha"
pruned=$("$source/scripts/install-commands" "$root" --prune)
check "--prune removes it" grep -q "removed: $root/cmd/alpha" <<<"$pruned"
check "--prune keeps the launcher itself and other files" test -e "$root/cmd/perllauncher" -a -e "$root/cmd/gamma" -a -e "$root/cmd/beta"

mkdir -p "$work/win/cmd"
printf 'MZ fake launcher' > "$work/win/cmd/perllauncher.exe"
touch "$work/win/cmd/delta.pl"
win=$("$source/scripts/install-commands" "$work/win" --windows)
check "Windows names are NAME.exe copies" grep -q "created: $work/win/cmd/delta.exe (copy)" <<<"$win"

echo "install test: $failures failures"
[ $failures -eq 0 ]
