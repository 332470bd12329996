#!/usr/bin/env bash
# Makes the Windows installer, build-win64/kadrix-VERSION-setup.exe, with Debian's NSIS: kadrix.exe
# cross-built in Release and stripped, into Program Files, with a Start menu entry, an entry in
# Add/Remove Programs and "Open with" for the video types. Shares build-win64/ with
# windows-tests.sh, which installs and uninstalls it under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
kadrix_extra_packages=(g++-mingw-w64-x86-64-posix zip nsis)
kadrix_tests=1
source scripts/setup.sh

build=$kadrix_windows_build
kadrix_configure_windows
cmake --build "$build" -j"$(nproc)" --target kadrix_installer
ls -l "$build"/kadrix-*-setup.exe
