#!/usr/bin/env bash
# Builds the Windows file dialog benchmark in build-win64/ and runs it under wine, in a new prefix
# of its own (build-win64/bench/wineprefix) on a private Xvfb, ended at the end. Its arguments go
# to the benchmark: bench/file_dialog_win32.sh [RUNS [CLICKS]]
set -euo pipefail
cd "$(dirname "$0")/.."
kadrix_extra_packages=(g++-mingw-w64-x86-64-posix zip wine wine64 fonts-wine xvfb nsis)
# The same options as the Windows tests' build, which this one shares.
kadrix_tests=1
source scripts/setup.sh
source scripts/wine-session.sh

build=$kadrix_windows_build
kadrix_wine_session "$build/bench"
kadrix_configure_windows
cmake --build "$build" --target file_dialog_win32_bench -j"$(nproc)"

kadrix_wine_ready
wine "$build/bench/file_dialog_win32_bench.exe" "$@"
