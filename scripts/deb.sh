#!/usr/bin/env bash
# Builds the Debian package from a clean copy of the tree and checks it with lintian. Everything
# lands in build-deb/, which git ignores; the last line printed is the path of the .deb.
set -euo pipefail
cd "$(dirname "$0")/.."
kadrix_tests=1
source scripts/setup.sh

out=build-deb
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
src=$out/kadrix-${version%-*}
rm -rf "$out"
mkdir -p "$src"
# The files git tracks or would track, as they stand in the work tree, so no build folder and
# nothing ignored comes along; a file deleted but not yet committed stays out.
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do
    if [ -e "$f" ]; then printf '%s\0' "$f"; fi
  done |
  tar -c --null -T - -f - | tar -x -C "$src" -f -

(cd "$src" && dpkg-buildpackage -us -uc -b -j"$(nproc)")
lintian --info --fail-on error,warning "$out/kadrix_${version}_${arch}.changes"
echo "$out/kadrix_${version}_${arch}.deb"
