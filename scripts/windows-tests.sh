#!/usr/bin/env bash
# Cross-builds the plain parts of kadrix for 64-bit Windows into build-win64/ and runs their
# tests under wine. Each run makes a new wine prefix in that folder and ends its processes at
# the end. test.sh calls it; it also runs on its own. Any arguments go to ctest
# (scripts/windows-tests.sh -L window, say).
set -euo pipefail
cd "$(dirname "$0")/.."
kadrix_extra_packages=(g++-mingw-w64-x86-64-posix zip wine wine64 fonts-wine xvfb nsis)
kadrix_tests=1
source scripts/setup.sh
source scripts/wine-session.sh

build=$kadrix_windows_build
kadrix_wine_session "$build"
kadrix_configure_windows
cmake --build "$build" -j"$(nproc)"

kadrix_wine_ready
(cd "$build" && ctest --output-on-failure -j"$(nproc)" "$@")
