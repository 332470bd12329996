#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test, then again under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

kadrix_build build
(cd build && ctest --output-on-failure -j"$(nproc)")

kadrix_build build-asan -DKADRIX_SANITIZE=ON
(cd build-asan && ctest --output-on-failure -j"$(nproc)")

# A short fuzzing run of the settings file reader and the command-line splitter;
# fuzz/run.sh --minutes N runs longer.
fuzz/run.sh 20000
