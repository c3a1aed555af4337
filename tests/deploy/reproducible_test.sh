#!/usr/bin/env bash
# Packages that rebuild to the same bytes. The .deb and the .tar.gz are made
# a second time from a copy of the sources in another directory, its own
# lean build reusing the cached static Qt Core, a few seconds later; the
# zip's programs are built again there and compared, and the zip is made
# twice from the Windows build. Each must equal, byte for byte, the
# one scripts/package made; when one does not, diffoscope (when installed)
# shows where. Neither source directory may appear in a shipped program.
#   reproducible_test.sh [linux|windows]      both when none is named
# The Linux packages compared are those scripts/package made before.
set -euo pipefail
source_dir=$(realpath "$(dirname "$0")/../..")
what=${1:-all}
source "$source_dir/tests/deploy/check.sh"
cd "$source_dir"
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH
work=$(mktemp -d /tmp/perllauncher-rebuild.XXXXXX)
trap 'rm -rf "$work"' EXIT

same() {
  if cmp -s "$1" "$2"; then return 0; fi
  if command -v diffoscope >/dev/null; then diffoscope "$1" "$2" | head -n 60 || true; fi
  return 1
}

# The working tree as it is (tracked and new files), without any build.
copy=$work/elsewhere/perllauncher
mkdir -p "$copy/build/locale"
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$copy"
# The catalogs come from the host build, as for every other build.
cp build/locale/*.qm "$copy/build/locale/"
sleep 2

if [ "$what" != windows ]; then
  (cd "$copy" && scripts/package linux >/dev/null)
  for package in build-lean/perllauncher*.deb build-lean/perllauncher*.tar.gz; do
    check "$(basename "$package") is the same when built in another directory" \
      same "$package" "$copy/$package"
  done
  mkdir "$work/tree"
  tar -xzf "$copy"/build-lean/perllauncher*.tar.gz -C "$work/tree"
  for program in "$work"/tree/*/opt/perllauncher/cmd/perllauncher "$work"/tree/*/opt/perllauncher/lib/tools/*; do
    check "$(basename "$program") names no source directory" \
      fails grep -q -a -e "$source_dir" -e "$copy" "$program"
  done
fi

if [ "$what" != linux ]; then
  # The zip's programs built again in the other directory: the same bytes.
  LAUNCHER_QT_WINDOWS=$(scripts/build-qt-windows | tail -n 1)
  export LAUNCHER_QT_WINDOWS
  (cd "$copy" && cmake --preset windows >/dev/null &&
    cmake --build --preset windows --target perllauncher install-commands perllauncher-catalogs >/dev/null)
  for program in perllauncher.exe installer/install-commands.exe perllauncher-catalogs.exe; do
    check "$(basename "$program") is the same when built in another directory" \
      same "build-windows/$program" "$copy/build-windows/$program"
  done
  zip=$(scripts/package windows)
  cp "$zip" "$work/first.zip"
  sleep 2
  scripts/package windows >/dev/null
  check "$(basename "$zip") is the same when made again" same "$work/first.zip" "$zip"
fi

echo "reproducible packages: $failures failed"
[ "$failures" -eq 0 ]
