#!/usr/bin/env bash
# Fuzzes the settings file reader for a fixed number of inputs: fuzz/run.sh [RUNS]
# (20000 when not given), in a clang build of its own in build-fuzz/, from the seeds in
# fuzz/corpus/. New inputs it finds go to build-fuzz/corpus/, crashes to build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20000}

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz --target ini_fuzz -j"$(nproc)"

mkdir -p build-fuzz/corpus
build-fuzz/fuzz/ini_fuzz -runs="$runs" -max_len=4096 -timeout=10 \
  -artifact_prefix=build-fuzz/ build-fuzz/corpus fuzz/corpus
