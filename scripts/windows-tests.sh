#!/usr/bin/env bash
# Cross-builds the plain parts of kadrix for 64-bit Windows into build-win64/ and runs their
# tests under wine. Each run makes a new wine prefix in that folder and ends its processes at
# the end. test.sh calls it; it also runs on its own.
set -euo pipefail
cd "$(dirname "$0")/.."
kadrix_extra_packages=(g++-mingw-w64-x86-64-posix wine wine64 fonts-wine xvfb)
kadrix_tests=1
source scripts/setup.sh

build=build-win64
mkdir -p "$build"
export WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all
# No offer to install .NET or the HTML engine: the tests need neither, and there is no network.
export WINEDLLOVERRIDES="mscoree,mshtml="

# wine's own processes keep whatever output they were started with, and a pipe to one never
# closes: every wine process here writes to /dev/null, and the services are up before the first
# test starts. The prefix is made first, while the build runs (the build needs no wine), and only
# then comes the one server for the whole run.
wineserver -k >/dev/null 2>&1 || true
rm -rf "$WINEPREFIX"

# The window tests draw on a display of their own, which the wine processes find from the start.
source scripts/display.sh
kadrix_display
trap 'wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1; kill $kadrix_display_pid 2>/dev/null || true' EXIT
(wineboot -i && wineserver -w) >/dev/null 2>&1 &
prefix=$!

# The toolchain is chosen once, when the build folder is new; CMake keeps it from then on.
toolchain=()
[ -f "$build/CMakeCache.txt" ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake)
kadrix_build "$build" "${toolchain[@]}" -DKADRIX_WERROR=ON

wait "$prefix"
# wine links the prefix's desktop to the home folder; the folder picker's tests make and rename
# folders on the desktop, so it gets a folder of its own inside the prefix.
for desktop in "$WINEPREFIX"/drive_c/users/*/Desktop; do
  if [ -L "$desktop" ]; then rm "$desktop" && mkdir "$desktop"; fi
done
# wine does not look in its own fonts folder, and MS Sans Serif would fall back to another face.
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
wineserver -p >/dev/null 2>&1
# With no window manager, wine waits 2 s for one at every hide unless it manages no window.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
(cd "$build" && ctest --output-on-failure -j"$(nproc)")
