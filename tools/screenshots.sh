#!/usr/bin/env bash
# Builds the picture maker and writes docs/main.png, docs/settings.png and docs/setdir.png
# from the real windows: tools/screenshots.sh [BUILD_FOLDER] (build/ when not given).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
build=${1:-build}
kadrix_configure "$build"
cmake --build "$build" --target screenshots -j"$(nproc)"
mkdir -p docs
QT_QPA_PLATFORM=offscreen "$build/tools/screenshots" docs
echo "written: docs/main.png docs/settings.png docs/setdir.png"
