#!/usr/bin/env bash
# The catalog upkeep covers every listed language: in a scratch copy of the
# sources, a French catalog is started, listed, translated, then left behind
# by a change in the code; the check must notice each time, and the build
# must install exactly the listed catalogs.
#   catalogs_test.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"

copy=$work/src
mkdir -p "$copy"
(cd "$source" && cp -r CMakeLists.txt base platform messages launch launcher installer catalogs translations packaging scripts "$copy/")
export BUILD=$work/build
cmake -S "$copy" -B "$BUILD" -G Ninja -DLAUNCHER_TESTS=OFF >/dev/null
check "the copied catalogs pass the check" "$copy/scripts/update-translations" --check

"$copy/scripts/update-translations" --add fr
fr=$copy/translations/perllauncher_fr.ts
check "a new catalog names its language" grep -q 'language="fr"' "$fr"
check "a new catalog has no finished entry" \
  test "$(grep -c '<translation>' "$fr")" = 0 -a "$(grep -c '<translation type="unfinished">' "$fr")" -gt 0

sed -i 's|\(/translations/zevoident_de.ts\))|\1\n  ${CMAKE_CURRENT_SOURCE_DIR}/translations/perllauncher_fr.ts\n  ${CMAKE_CURRENT_SOURCE_DIR}/translations/zevoident_fr.ts)|' \
  "$copy/CMakeLists.txt"
cmake "$BUILD" >/dev/null
check "both French catalogs are listed in the build" test "$(grep -c '_fr\.ts$' "$BUILD/translations.txt")" = 2
out=$("$copy/scripts/update-translations" --check 2>&1) && status=0 || status=$?
check "the check fails while French entries are unfinished" test $status -ne 0
check "and names the French catalog" grep -q "unfinished or obsolete entries: .*perllauncher_fr.ts" <<<"$out"

# A translator's work: every entry finished.
for f in "$fr" "$copy/translations/zevoident_fr.ts"; do
  sed -i 's|<translation type="unfinished"></translation>|<translation>traduit</translation>|' "$f"
done
check "a finished French catalog passes" "$copy/scripts/update-translations" --check

# The code gains a message that only the German catalog has caught up with.
german=$copy/translations/perllauncher_de.ts
python3 - "$fr" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
text = re.sub(r"    <message>.*?</message>\n", "", text, count=1, flags=re.S)
open(sys.argv[1], "w").write(text)
PY
german_before=$(cat "$german")
out=$("$copy/scripts/update-translations" --check 2>&1) && status=0 || status=$?
check "the check fails for an out-of-date French catalog" test $status -ne 0
check "and names it" grep -q "out of date with the code: .*perllauncher_fr.ts" <<<"$out"
check "the German catalog is not named" fails grep -q "out of date with the code: .*perllauncher_de.ts" <<<"$out"
check "the check leaves the catalogs as they were" test "$(cat "$german")" = "$german_before"
check "the check put the French file back unrefreshed" fails "$copy/scripts/update-translations" --check
"$copy/scripts/update-translations"
for f in "$fr" "$copy/translations/zevoident_fr.ts"; do
  sed -i 's|<translation type="unfinished"></translation>|<translation>traduit</translation>|' "$f"
done
check "refreshed and translated, it passes again" "$copy/scripts/update-translations" --check

# Only listed catalogs are installed, whatever else lies in the output folder.
cmake --build "$BUILD" --target perllauncher_lrelease >/dev/null
touch "$BUILD/locale/perllauncher_xx.qm"
DESTDIR=$work/stage cmake --install "$BUILD" --prefix /suite --component catalogs >/dev/null
check "exactly the listed catalogs are installed" test "$(ls "$work/stage/suite/lib/locale" | tr '\n' ' ')" = \
  "perllauncher_de.qm perllauncher_fr.qm zevoident_de.qm zevoident_fr.qm "

echo "catalogs test: $failures failures"
[ $failures -eq 0 ]
