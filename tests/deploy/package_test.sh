#!/usr/bin/env bash
# The Linux packages as scripts/package makes them: lintian on the .deb, the
# lean stripped launcher inside, then the .deb installed, upgraded and
# removed in a scratch root (dpkg --root, maintainer scripts run outside a
# chroot with DPKG_ROOT) while the machine's own /opt and dpkg database stay
# as they were.
#   package_test.sh PACKAGE_DIR        (build-lean after scripts/package linux)
set -euo pipefail
dir=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$dir/CPackConfig.cmake")
deb=$dir/perllauncher_${version}_$(dpkg --print-architecture).deb
tgz=$dir/perllauncher-$version-Linux.tar.gz
check "the .deb has Debian's file name" test -f "$deb"
check "the .tar.gz is there" test -f "$tgz"

# lintian at its most demanding: each tag it reports must be overridden in
# packaging/debian/lintian-overrides, with its reason in a comment above it.
lint=$(lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$deb" 2>&1) && lint_status=0 || lint_status=$?
echo "$lint"
check "lintian --pedantic passes" test $lint_status -eq 0
check "lintian --pedantic reports nothing but overridden tags" fails grep -q '^[EWIPX]: ' <<<"$lint"
overrides_file=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/lintian/overrides/perllauncher)
overrides=$(sed -n 's/^perllauncher: \([a-z-]*\).*/\1/p' <<<"$overrides_file" | sort -u)
check "the only overrides are the /opt location, the licence texts there and static-PIE" \
  test "$(echo $overrides)" = "dir-or-file-in-opt extra-license-file package-contains-documentation-outside-usr-share-doc shared-library-lacks-prerequisites"
check "each override has its reason above it" \
  awk '/^#/ { reason = 1; next } /^perllauncher: / { if (!reason) exit 1; next } { reason = 0 }' <<<"$overrides_file"
check "the changelog names the package's version" \
  grep -q "^perllauncher ($version) " <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/perllauncher/changelog.gz | gzip -dc)
check "the long description is not empty" test "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 3

mkdir -p "$work/tar"
tar -xzf "$tgz" -C "$work/tar"
launcher=$(find "$work/tar" -path '*/opt/perllauncher/cmd/perllauncher')
check "the .tar.gz holds the launcher" test -n "$launcher"
check "it is the lean build: no shared library" fails grep -q NEEDED <(readelf -d "$launcher")
check "it is stripped" fails grep -q -w .symtab <(readelf -S "$launcher")
check "the .deb holds the same launcher" cmp -s "$launcher" <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./opt/perllauncher/cmd/perllauncher)
check "the launcher holds no Qt" fails grep -q -a -e qt_version_tag -e QCoreApplication "$launcher"
helper=${launcher%/cmd/perllauncher}/lib/tools/perllauncher-catalogs
check "the catalog helper is there" test -x "$helper"
check "static and stripped too" fails grep -q -e NEEDED -e '\.symtab' <(readelf -d -S "$helper")
check "and holds Qt" grep -q -a QCoreApplication "$helper"
licences=${launcher%/cmd/perllauncher}/licenses
check "the .tar.gz carries the LGPL-3 text" cmp -s "$licences/LGPL-3" /usr/share/common-licenses/LGPL-3
check "and the GPL-3 it builds on" cmp -s "$licences/GPL-3" /usr/share/common-licenses/GPL-3
check "and the project's licence" grep -q "^MIT License" "$licences/LICENSE"
qt_source=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
qt_version=${qt_source%%+*}
check "the notice names Qt's version" grep -q "^Qt Core $qt_version," "$licences/NOTICE"
check "and the source package it was built from" grep -q "qt6-base, version $qt_source$" "$licences/NOTICE"
check "the .deb carries the same licence files" \
  test "$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -c '^./opt/perllauncher/licenses/\(LICENSE\|LGPL-3\|GPL-3\|NOTICE\)$')" = 4

# The host's state, to compare with afterwards.
host_opt=$(ls -la /opt 2>&1)
host_db=$(dpkg-query -W 2>/dev/null | md5sum)

root=$work/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
: > "$root/var/lib/dpkg/status"
dpkg_root() { dpkg --root="$root" --force-script-chrootless --force-not-root --force-bad-path --force-depends --log=/dev/null "$@"; }

out=$(dpkg_root -i "$deb" 2>&1) || { echo "$out"; failures=$((failures + 1)); }
suite=$root/opt/perllauncher
check "installed into the scratch root" test -x "$suite/cmd/perllauncher" -a -x "$suite/lib/tools/install-commands"
check "with its copyright file and changelog" \
  test -f "$root/usr/share/doc/perllauncher/copyright" -a -f "$root/usr/share/doc/perllauncher/changelog.gz"
mkdir -p "$suite/bin/intel/win32" "$suite/lib/scripts"
ln -s "$(command -v perl)" "$suite/bin/intel/win32/Korvunperl"
printf 'print "hello @ARGV\\n";\n' > "$suite/lib/scripts/hello.pl"
printf 'print "mine\\n";\n' > "$suite/cmd/mine.pl"
printf 'not a launcher\n' > "$suite/cmd/mine"
"$suite/lib/tools/install-commands" "$suite"
# Made by hand after the installer ran: never its to remove.
ln -s perllauncher "$suite/cmd/handlink"
cp "$suite/cmd/perllauncher" "$suite/cmd/handcopy"
# A command as an older installer made it: a hard link to the launcher.
printf 'print "old\\n";\n' > "$suite/lib/scripts/old.pl"
ln "$suite/cmd/perllauncher" "$suite/cmd/old"
export KORVUNDIR=$suite PERL_BADLANG=0
unset ORLTGT ORLEMBIN
check "a command runs its script" test "$("$suite/cmd/hello" world 2>&1)" = "hello world"

# The next version: the same package with a new version number and a
# launcher that reports it.
next=${version%.*}.$((${version##*.} + 1))
product=$("$suite/cmd/perllauncher" -V | grep -o "$version[0-9.]*" | head -n 1)
next_product=$next${product#"$version"}
dpkg-deb -R "$deb" "$work/next"
sed -i "s/^Version: .*/Version: $next/" "$work/next/DEBIAN/control"
perl -pi -e "s/\\Q$product\\E/$next_product/g" "$work/next/opt/perllauncher/cmd/perllauncher"
(cd "$work/next" && find opt usr -type f -exec md5sum {} + > DEBIAN/md5sums)
dpkg-deb -b --root-owner-group "$work/next" "$work/next.deb" >/dev/null
out=$(dpkg_root -i "$work/next.deb" 2>&1) || { echo "$out"; failures=$((failures + 1)); }
echo "$out"
check "the upgrade refreshed the old command" grep -q -F "refreshed: $suite/cmd/old (symbolic link)" <<<"$out"
check "hello reports the new version" grep -q -F "$next_product" <("$suite/cmd/hello" -V)
check "old reports the new version" grep -q -F "$next_product" <("$suite/cmd/old" -V)

out=$(dpkg_root -r perllauncher 2>&1) || { echo "$out"; failures=$((failures + 1)); }
echo "$out"
check "removal removes the commands" test ! -e "$suite/cmd/hello" -a ! -L "$suite/cmd/hello" -a ! -e "$suite/cmd/old"
check "and the launcher" test ! -e "$suite/cmd/perllauncher"
check "a link and a copy made by hand stay" test -L "$suite/cmd/handlink" -a -f "$suite/cmd/handcopy"
check "the installer's record and lock go with the commands" \
  test ! -e "$suite/cmd/.perllauncher-commands" -a ! -e "$suite/cmd/.perllauncher-commands.lock"
check "the scripts and other files stay" \
  test -f "$suite/lib/scripts/hello.pl" -a -f "$suite/cmd/mine.pl" -a "$(cat "$suite/cmd/mine")" = "not a launcher"
check "the package is gone from the scratch database" fails grep -q '^Package: perllauncher' "$root/var/lib/dpkg/status"

check "the machine's /opt is as it was" test "$(ls -la /opt 2>&1)" = "$host_opt"
check "the machine's package database is as it was" test "$(dpkg-query -W 2>/dev/null | md5sum)" = "$host_db"

echo "package test: $failures failures"
[ $failures -eq 0 ]
