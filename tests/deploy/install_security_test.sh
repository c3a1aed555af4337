#!/usr/bin/env bash
# Root runs the installed command installer on a suite that another user
# (nobody) owns, while that user keeps planting symbolic links at every
# name the installer uses and swaps cmd/ for a link: no file outside cmd/
# may change. Then the lock: another user can neither hold it nor hang a
# run, a run waits for the bound and says so; a cmd/ others may write is
# refused, also one that group 0 may write while it has other members; an
# unreadable script directory prunes nothing, an unreadable command fails
# the run; a lost standard output fails the run. Needs root (CI runs as root).
#   install_security_test.sh BUILD_DIR
set -euo pipefail
build=$1
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
  echo "skipped: needs root and setpriv"
  exit 77
fi
work=$(mktemp -d)
helpers=()
cleanup() {
  for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/check.sh"
chmod 755 "$work"
# An array, not a function: a background job of it is the process itself.
as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)

DESTDIR=$work/stage cmake --install "$build" --prefix /suite >/dev/null
root=$work/stage/suite
install=$root/lib/tools/install-commands
mkdir -p "$root/lib/scripts"
printf '1;\n' > "$root/lib/scripts/shared.pl"
chmod -R a+rX "$work/stage"

# Files outside cmd/ that root may write and nobody may not.
victims=$work/victims
mkdir "$victims"
printf 'root only\n' > "$victims/secret"
printf 'everyone reads\n' > "$victims/public"
chmod 600 "$victims/secret"
chmod 644 "$victims/public"
snapshot() {
  (cd "$victims" && stat -c '%n %a %u %g %s' -- * && sha256sum -- *)
  (cd "$root" && stat -c '%n %a %u %s' cmd/perllauncher lib/scripts/shared.pl && sha256sum cmd/perllauncher)
}
before=$(snapshot)

suite=$work/suite
mkdir -p "$suite/cmd"
for i in $(seq 1 40); do printf '1;\n' > "$suite/cmd/s$i.pl"; done
chown -R nobody:nogroup "$suite"

# The attacker: links at the scratch names the moment they appear, at the
# temporary names of the previous version, commands removed so that every
# run has work to do, and cmd/ itself now and then a link to the victims.
cat > "$work/plant.pl" <<'EOF'
# As fast as it can, and atomically (a link renamed over the name): the
# installer's names become links to the victim the moment they exist.
my ($suite, $victims) = @ARGV;
chdir $suite or die;
my @fixed = map { "cmd/.s$_.install-commands-new" } 1 .. 5;
push @fixed, "cmd/.perllauncher.install-commands-new";
for (my $n = 0;; ++$n) {
    opendir(my $dir, "cmd") or next;
    my @scratch = map { "cmd/$_" } grep { /^\.install-commands-/ } readdir $dir;
    closedir $dir;
    for my $name (@fixed, @scratch) {
        symlink("$victims/secret", "cmd/.plant") and rename("cmd/.plant", $name);
    }
    unlink map { "cmd/s$_" } 1 .. 5 if $n % 20 == 0;
    if ($n % 500 == 0 && rename("cmd", "cmd.away")) {
        symlink($victims, "cmd");
        select(undef, undef, undef, 0.02);
        unlink "cmd";
        rename("cmd.away", "cmd");
    }
}
EOF
"${as_nobody[@]}" perl "$work/plant.pl" "$suite" "$victims" >/dev/null 2>&1 &
helpers+=($!)
outcomes=""
for i in $(seq 1 25); do
  # Now and then the target's copy of the launcher must be made again.
  [ $((i % 5)) -eq 0 ] && rm -f "$suite/cmd/perllauncher"
  out=$("$install" "$root" "$suite" 2>&1) && outcomes+="0" || outcomes+="1"
  if ! grep -q "working as nobody" <<<"$out" && ! grep -q "symbolic link" <<<"$out"; then
    echo "$out"
  fi
done
kill "${helpers[0]}"
wait "${helpers[0]}" 2>/dev/null || true
echo "runs under attack (0 done, 1 failed): $outcomes"
[ -L "$suite/cmd" ] && rm -f "$suite/cmd"
[ -d "$suite/cmd.away" ] && mv "$suite/cmd.away" "$suite/cmd"
check "every file outside cmd/ is as it was" test "$(snapshot)" = "$before"
check "some runs did their work" grep -q 0 <<<"$outcomes"
check "what root made in cmd/ belongs to the owner" \
  test -z "$(find "$suite/cmd" -mindepth 1 \( ! -user nobody \) -print)"
# The owner clears what the attacker left in the owner's own cmd/ (links it
# got renamed into place, the record among them).
"${as_nobody[@]}" find "$suite/cmd" -maxdepth 1 -type l ! -lname perllauncher -delete
out=$("$install" "$root" "$suite" 2>&1)
check "a quiet run afterwards says whose rights it used" grep -q -F "working as nobody, the owner of $suite/cmd" <<<"$out"
check "and gives every script its command" \
  test "$(find "$suite/cmd" -maxdepth 1 -lname perllauncher -name 's[0-9]*' | wc -l)" -eq 40

# A link planted at the lock's or the record's name is never followed.
"${as_nobody[@]}" ln -sfn "$victims/secret" "$suite/cmd/.perllauncher-commands.lock.new"
"${as_nobody[@]}" mv -f "$suite/cmd/.perllauncher-commands.lock.new" "$suite/cmd/.perllauncher-commands.lock"
set +e
out=$("$install" "$root" "$suite" 2>&1); status=$?
set -e
check "a link at the lock's name stops the run" test $status -eq 1
check "and says so" grep -q -F "cannot lock $suite/cmd/.perllauncher-commands.lock" <<<"$out"
"${as_nobody[@]}" rm -f "$suite/cmd/.perllauncher-commands.lock"
"${as_nobody[@]}" ln -sfn "$victims/public" "$suite/cmd/.perllauncher-commands"
set +e
out=$("$install" "$root" "$suite" 2>&1); status=$?
set -e
check "a link at the record's name stops the run" test $status -eq 1 -a -L "$suite/cmd/.perllauncher-commands"
"${as_nobody[@]}" rm -f "$suite/cmd/.perllauncher-commands"
check "the victims are still as they were" test "$(snapshot)" = "$before"

# A cmd/ that is itself a link is refused, not followed.
linked=$work/linked
mkdir -p "$linked"
ln -s "$victims" "$linked/cmd"
set +e
out=$("$install" "$root" "$linked" 2>&1); status=$?
set -e
check "a cmd/ that is a symbolic link is refused" test $status -eq 1
check "with the reason" grep -q "it is a symbolic link" <<<"$out"

# A root-owned cmd/ that everyone may write: no owner to become.
open=$work/open
mkdir -p "$open/cmd"
chmod 1777 "$open/cmd"
: > "$open/cmd/tool.pl"
set +e
out=$("$install" "$root" "$open" 2>&1); status=$?
set -e
check "root refuses a cmd/ that others may write" test $status -eq 1
check "in one line that says why" test "$out" = "install-commands: refusing to work as root in $open/cmd: users other than root can write in it (mode 1777); make it writable by root alone (chmod go-w), or run the installer as the user who owns the suite"
check "and makes nothing there" test ! -e "$open/cmd/tool" -a ! -L "$open/cmd/tool"

# A root-owned cmd/ whose mode looks closed but whose access control list
# lets another user write.
acl=$work/acl
mkdir -p "$acl/cmd"
: > "$acl/cmd/tool.pl"
setfacl -m u:nobody:rwx "$acl/cmd"
check "another user can write there" "${as_nobody[@]}" touch "$acl/cmd/nobody-was-here"
set +e
out=$("$install" "$root" "$acl" 2>&1); status=$?
set -e
check "root refuses a cmd/ that an access control list opens to others" test $status -eq 1
check "and names the list" grep -q -F "users other than root can write in it (mode 0775, and its access control list)" <<<"$out"
check "and makes nothing there" test ! -e "$acl/cmd/tool" -a ! -L "$acl/cmd/tool"
setfacl -m u:nobody:r-x "$acl/cmd"
out=$("$install" "$root" "$acl" 2>&1)
check "a list that grants others only reading is no reason to refuse" grep -q -F "created: $acl/cmd/tool" <<<"$out"

# An empty directory argument (an unset variable) is not the current one.
set +e
out=$(cd "$root" && "$install" --remove-all --dry-run "" 2>&1); status=$?
set -e
check "an empty root is a usage error" test $status -eq 2
check "that says so" grep -q "an empty directory name was given" <<<"$out"

# The lock. A reader of cmd/ holding a lock on the directory itself (what
# hung earlier versions) holds nothing the installer waits for.
"${as_nobody[@]}" bash -c 'exec 9<"$1"; flock -s 9; exec sleep 60' _ "$root/cmd" &
helpers+=($!)
sleep 0.3
start=$(date +%s)
out=$(timeout 20 "$install" "$root" 2>&1) && status=0 || status=$?
check "a lock on the directory by another user does not hold the installer" test $status -eq 0
check "the lock file is root's own, 0600" test "$(stat -c '%U %a' "$root/cmd/.perllauncher-commands.lock")" = "root 600"
check "another user cannot open it" fails "${as_nobody[@]}" flock -n "$root/cmd/.perllauncher-commands.lock" true 2>/dev/null

# The owner of a suite holds its lock: root (working as that owner) waits
# for the bound, says what it waits for, then gives up.
"${as_nobody[@]}" bash -c 'exec 9<>"$1"; flock 9; exec sleep 60' _ "$suite/cmd/.perllauncher-commands.lock" &
helpers+=($!)
sleep 0.3
start=$(date +%s%N)
set +e
out=$(INSTALL_COMMANDS_LOCK_WAIT=2 timeout 20 "$install" "$root" "$suite" 2>&1); status=$?
set -e
took=$(( ($(date +%s%N) - start) / 1000000 ))
lock=$suite/cmd/.perllauncher-commands.lock
check "a run waiting for the lock gives up" test $status -eq 1
check "after the whole bound, and not much later" test $took -ge 2000 -a $took -le 5000
check "naming the lock while it waits and when it gives up" test "$(grep -v '^install-commands: working as' <<<"$out")" = \
"install-commands: waiting for $lock, which another run holds
install-commands: gave up after 2 s waiting for $lock, which another run still holds"

# A dry run meets what a real run would: here a cmd/ it may not write.
: > "$root/cmd/nobodys.pl"
set +e
dry=$("${as_nobody[@]}" "$install" --dry-run "$root" 2>&1); dry_status=$?
real=$("${as_nobody[@]}" "$install" "$root" 2>&1); real_status=$?
set -e
rm "$root/cmd/nobodys.pl"
check "a dry run without write access fails" test $dry_status -eq 1
check "naming the command and the reason" grep -q -F "cannot write $root/cmd/nobodys: Permission denied" <<<"$dry"
check "as the real run does" test $real_status -eq 1 -a -n "$(grep -F 'Permission denied' <<<"$real")"

# A script directory that cannot be read prunes nothing.
for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null || true; done
wait 2>/dev/null || true
helpers=()
"${as_nobody[@]}" "$install" "$root" "$suite" >/dev/null
chmod 700 "$root/lib/scripts"
rm -f "$suite/cmd/s40.pl"
set +e
out=$("${as_nobody[@]}" "$install" --prune "$root" "$suite" 2>&1); status=$?
set -e
chmod 755 "$root/lib/scripts"
check "an unreadable script directory is a failure" test $status -eq 1
check "that names it" grep -q -F "cannot read $root/lib/scripts: Permission denied" <<<"$out"
check "and nothing is pruned" test -L "$suite/cmd/shared" -a -L "$suite/cmd/s40"
# A script directory that is a link leading nowhere (a share not mounted)
# cannot be read either.
mv "$root/lib/scripts" "$work/scripts-away"
ln -s "$work/not-mounted/scripts" "$root/lib/scripts"
set +e
out=$("${as_nobody[@]}" "$install" --prune "$root" "$suite" 2>&1); status=$?
set -e
rm "$root/lib/scripts"
mv "$work/scripts-away" "$root/lib/scripts"
check "a script directory behind a dangling link is a failure" test $status -eq 1
check "and nothing is pruned either" test -L "$suite/cmd/shared" -a -L "$suite/cmd/s40"
out=$("${as_nobody[@]}" "$install" --prune "$root" "$suite" 2>&1)
check "once it can be read, only the command whose script went is pruned" \
  test "$(grep '^removed' <<<"$out")" = "removed: $suite/cmd/s40 (its script has gone)"

# A command that cannot be read may be anything: the run fails, names it,
# and the record keeps it.
rm -f "$suite/cmd/s39"
printf 'root only\n' > "$suite/cmd/s39"
chmod 000 "$suite/cmd/s39"
set +e
out=$("${as_nobody[@]}" "$install" "$root" "$suite" 2>&1); status=$?
rm -f "$suite/cmd/s39.pl"
pruned=$("${as_nobody[@]}" "$install" --prune "$root" "$suite" 2>&1); pruned_status=$?
set -e
check "an unreadable command fails the run" test $status -eq 1 -a $pruned_status -eq 1
check "naming it and the reason" grep -q -F "cannot read $suite/cmd/s39: Permission denied" <<<"$out"
check "counted as failed" grep -q "install-commands: .*, 1 failed" <<<"$out"
check "--prune leaves it" test "$(cat "$suite/cmd/s39")" = "root only"
check "and its record entry stays" grep -q -x -F "$(printf 'link\ts39\tperllauncher')" "$suite/cmd/.perllauncher-commands"
rm -f "$suite/cmd/s39"
"${as_nobody[@]}" "$install" --prune "$root" "$suite" >/dev/null
check "once it is gone, so is its entry" fails grep -q -F "$(printf '\ts39\t')" "$suite/cmd/.perllauncher-commands"

# A root-owned cmd/ that group 0 may write is safe only while group 0 has no
# members besides root: listed in /etc/group, or users whose own group it
# is. Each case runs with such a member in a private mount namespace.
grouped=$work/grouped
mkdir -p "$grouped/cmd"
: > "$grouped/cmd/tool.pl"
chgrp root "$grouped/cmd"
if [ -z "$(getent group root | cut -d: -f4)" ] && [ -z "$(awk -F: '$4 == 0 && $3 != 0' /etc/passwd)" ]; then
  chmod 0775 "$grouped/cmd"
  out=$("$install" --dry-run "$root" "$grouped" 2>&1)
  check "a cmd/ of group root that only root is in is accepted" grep -q -F "would create: $grouped/cmd/tool" <<<"$out"
fi
if unshare --mount true 2>/dev/null; then
  sed 's/^root:\([^:]*\):0:.*/root:\1:0:nobody/' /etc/group > "$work/group"
  sed 's/^nobody:\([^:]*\):\([0-9]*\):[0-9]*:/nobody:\1:\2:0:/' /etc/passwd > "$work/passwd"
  for case in "group 0775" "passwd 0775" "group acl"; do
    read -r file how <<<"$case"
    if [ "$how" = acl ]; then
      chmod 0755 "$grouped/cmd"
      setfacl -m g:root:rwx "$grouped/cmd"
    else
      setfacl -b "$grouped/cmd"
      chmod "$how" "$grouped/cmd"
    fi
    set +e
    out=$(unshare --mount bash -c 'mount --bind "$1" "/etc/$2" && exec "$3" "$4" "$5"' _ \
      "$work/$file" "$file" "$install" "$root" "$grouped" 2>&1); status=$?
    set -e
    check "with another member of group 0 ($file), a cmd/ it may write ($how) is refused" test $status -eq 1
    check "with the reason ($file, $how)" \
      grep -q -F "refusing to work as root in $grouped/cmd: users other than root can write in it" <<<"$out"
    check "and nothing is made ($file, $how)" test ! -e "$grouped/cmd/tool" -a ! -L "$grouped/cmd/tool"
  done
else
  echo "skipped: group 0 with other members (no private mount namespace)"
fi

# Standard output that cannot be written fails the run.
set +e
"$install" --help > /dev/full 2>"$work/err"; help_status=$?
"$install" "$root" > /dev/full 2>>"$work/err"; run_status=$?
"$install" --version >&- 2>"$work/closed"; closed_status=$?
set -e
check "a closed standard output fails the run" \
  test $closed_status -eq 1 -a "$(cat "$work/closed")" = "install-commands: cannot write standard output: Bad file descriptor"
check "--help on a full device fails" test $help_status -eq 1
check "a run on a full device fails" test $run_status -eq 1
check "and says why" test "$(grep -c 'cannot write standard output: No space left on device' "$work/err")" -eq 2

echo "install security test: $failures failures"
[ $failures -eq 0 ]
