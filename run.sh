#!/usr/bin/env bash
# Sets up what is missing, builds, and starts kadrix: ./run.sh [VIDEO [SUBTITLE]]
# Only what building and running kadrix takes is installed; test.sh adds what the tests need.
set -euo pipefail
here=$PWD
repo=$(cd "$(dirname "$0")" && pwd)
cd "$repo"
source scripts/setup.sh
kadrix_configure build
cmake --build build --target kadrix -j"$(nproc)"
# From the folder it was started in, where a relative VIDEO or SUBTITLE was typed.
cd "$here"
exec "$repo/build/bin/kadrix" "$@"
