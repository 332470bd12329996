#!/usr/bin/env bash
# Makes the portable Windows zip, build-win64/kadrix-VERSION-win64.zip: kadrix.exe, cross-built in
# Release and stripped, and readme.txt. Shares build-win64/ with windows-tests.sh, which checks
# the zip too.
set -euo pipefail
cd "$(dirname "$0")/.."
kadrix_extra_packages=(g++-mingw-w64-x86-64-posix zip)
kadrix_tests=1
source scripts/setup.sh

build=$kadrix_windows_build
kadrix_configure_windows
cmake --build "$build" -j"$(nproc)" --target kadrix_zip
ls -l "$build"/kadrix-*-win64.zip "$build/win32/kadrix.exe"
