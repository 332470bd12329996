#!/usr/bin/env bash
# Sets up what is missing, then runs every stage, each to its end whatever the others did: the
# tests, the Debian package and its checks, the tests again under the sanitizers, a short
# fuzzing run, and the Windows build's tests under wine. Ends with one line per stage and the
# count of all tests; exits non-zero when anything failed. Here any compiler warning stops a build.
set -uo pipefail
cd "$(dirname "$0")"
kadrix_tests=1
source scripts/setup.sh || exit 1

# With Debian's own compiler flags (fortified, hardened), so the build a packager makes is the
# one tested and its warnings stop it here.
linux_tests() {
  kadrix_build build -DKADRIX_WERROR=ON \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" &&
    (cd build && ctest --output-on-failure -j"$(nproc)")
}

# The Debian package, built from a clean copy of the tree, and what it holds.
package_checks() {
  scripts/deb.sh && tests/deb_test.sh build-deb/kadrix_*.deb
}

sanitizers() {
  kadrix_build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKADRIX_SANITIZE=ON -DKADRIX_WERROR=ON &&
    (cd build-asan && ctest --output-on-failure -j"$(nproc)")
}

# The settings file reader and the command-line splitter; fuzz/run.sh --minutes N runs longer.
fuzzing() {
  KADRIX_WERROR=ON fuzz/run.sh 20000
}

# The plain parts and the native windows built for Windows, their tests under wine.
windows_tests() {
  scripts/windows-tests.sh
}

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
summary=()
all_passed=0
all_failed=0

# Runs a stage with its output shown and kept. Its tests are the ones ctest counted; a stage
# without ctest, or one that failed outside its tests (a build, a script), counts as one test.
stage() {
  local name=$1 run=$2 log="$logs/$2.log"
  echo
  echo "==== $name"
  "$run" 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]} passed=0 failed=0 counted
  counted=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\1 \2/p' "$log" | tail -n 1)
  if [ -n "$counted" ]; then
    read -r failed total <<<"$counted"
    passed=$((total - failed))
  fi
  if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
    failed=1
  elif [ -z "$counted" ] && [ "$status" -eq 0 ]; then
    passed=1
  fi
  all_passed=$((all_passed + passed))
  all_failed=$((all_failed + failed))
  local verdict=passed
  [ "$status" -eq 0 ] || verdict="FAILED (status $status)"
  summary+=("$(printf '%-16s %-22s %s passed, %s failed' "$name" "$verdict" "$passed" "$failed")")
}

stage "Linux tests" linux_tests
stage "Package checks" package_checks
stage "Sanitizers" sanitizers
stage "Fuzzing" fuzzing
stage "Windows tests" windows_tests

echo
echo "==== Summary"
printf '%s\n' "${summary[@]}"
echo "$all_passed passed, $all_failed failed"
[ "$all_failed" -eq 0 ]
