#!/usr/bin/env bash
# Sets up what is missing, builds, and starts kadrix: ./run.sh [VIDEO [SUBTITLE]]
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
# Only the program: the tests are test.sh's, in the same folder.
kadrix_configure build
cmake --build build --target kadrix -j"$(nproc)"
exec build/app/kadrix "$@"
