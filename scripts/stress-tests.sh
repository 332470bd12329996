#!/usr/bin/env bash
# Runs the tests that show windows or start programs again and again, on Linux and under wine,
# while every core is kept busy, and prints how many runs failed:
#   scripts/stress-tests.sh [N]   (N runs of each, 10 when not given)
# A run is one ctest of the tests labelled window or launch; the output of each failed run stays
# in build/stress/ and build-win64/stress/.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
kadrix_tests=1
kadrix_extra_packages=(g++-mingw-w64-x86-64-posix zip wine wine64 fonts-wine xvfb)
source scripts/setup.sh
source scripts/wine-session.sh

linux=build windows=$kadrix_windows_build
kadrix_wine_session "$windows"
kadrix_build "$linux" >/dev/null
kadrix_configure_windows
cmake --build "$windows" -j"$(nproc)" >/dev/null
kadrix_wine_ready

busy=()
trap 'kill "${busy[@]}" 2>/dev/null; kadrix_wine_end' EXIT
for _ in $(seq "$(nproc)"); do
  (while :; do :; done) &
  busy+=($!)
done

# Runs the labelled tests in folder $1 N times; prints the failed runs and sets $failed.
repeat() {
  local folder=$1 name=$2 run log
  mkdir -p "$folder/stress"
  rm -f "$folder"/stress/*.log
  failed=0
  for run in $(seq "$runs"); do
    log="$folder/stress/$run.log"
    if (cd "$folder" && ctest -L 'window|launch' --output-on-failure -j"$(nproc)") >"$log" 2>&1; then
      rm "$log"
    else
      failed=$((failed + 1))
      echo "$name run $run failed:" $(sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) .*/\1/p' "$log")
    fi
  done
}

repeat "$linux" Linux
linux_failed=$failed
repeat "$windows" Windows
windows_failed=$failed

echo "Linux: $linux_failed of $runs runs failed"
echo "Windows: $windows_failed of $runs runs failed"
echo "$((linux_failed + windows_failed)) of $((2 * runs)) runs failed, on $(nproc) busy cores"
[ $((linux_failed + windows_failed)) -eq 0 ]
