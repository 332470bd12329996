#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test, then again under the sanitizers, and the
# plain parts' tests cross-built for Windows under wine.
# Here any compiler warning stops a build.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

# With Debian's own compiler flags (fortified, hardened), so the build a packager makes is the
# one tested and its warnings stop it here.
kadrix_build build -DKADRIX_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
(cd build && ctest --output-on-failure -j"$(nproc)")

# The Debian package, built from a clean copy of the tree, and what it holds.
scripts/deb.sh
tests/deb_test.sh build-deb/kadrix_*.deb

kadrix_build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKADRIX_SANITIZE=ON -DKADRIX_WERROR=ON
(cd build-asan && ctest --output-on-failure -j"$(nproc)")

# A short fuzzing run of the settings file reader and the command-line splitter;
# fuzz/run.sh --minutes N runs longer.
KADRIX_WERROR=ON fuzz/run.sh 20000

# The core and the settings file built for Windows, their tests under wine.
scripts/windows-tests.sh
