#!/usr/bin/env bash
# Makes the portable Windows zip, build-win64/kadrix-VERSION-win64.zip: kadrix.exe, cross-built in
# Release and stripped, and readme.txt. Shares build-win64/ with windows-tests.sh, which checks
# the zip too.
set -euo pipefail
cd "$(dirname "$0")/.."
kadrix_extra_packages=(g++-mingw-w64-x86-64-posix)
kadrix_tests=1
source scripts/setup.sh

build=build-win64
toolchain=()
[ -f "$build/CMakeCache.txt" ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake)
# The same options as windows-tests.sh, so neither script makes the other rebuild everything.
kadrix_configure "$build" "${toolchain[@]}" -DKADRIX_WERROR=ON
cmake --build "$build" -j"$(nproc)" --target kadrix_zip
ls -l "$build"/kadrix-*-win64.zip "$build/win32/kadrix.exe"
