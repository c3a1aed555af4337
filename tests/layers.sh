#!/usr/bin/env bash
# Fails when a file includes a layer above its own: launcher -> launch ->
# messages -> platform -> base; the command installer, a program of its own,
# uses only platform and base (its directory-relative operations, lock and
# record are its own, everything else it takes from platform); the catalog
# helper shares the exchange's
# description with messages. Tests beside the code may also include the
# test support. Run with the project's source directory.
set -euo pipefail
cd "${1:?usage: layers.sh SOURCE_DIR}"
declare -A allowed=(
  [base]="base"
  [platform]="platform base"
  [messages]="messages platform base"
  [launch]="launch messages platform base"
  [launcher]="launcher launch messages platform base"
  [installer]="installer platform base"
  [catalogs]="catalogs messages platform base"
)
bad=0
for layer in "${!allowed[@]}"; do
  while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$line")
    case " ${allowed[$layer]} " in *" $target "*) continue ;; esac
    if [ "$target" = support ] && [[ "$file" == *_test.cpp ]]; then continue; fi
    echo "$line: $layer may not include $target/" >&2
    bad=1
  done < <(grep -nE '^#include "[^/"]+/' "$layer"/*.h "$layer"/*.cpp 2>/dev/null || true)
done
[ "$bad" = 0 ] && echo "every include points down"
exit "$bad"
