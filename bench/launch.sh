#!/usr/bin/env bash
# Launch speed under Xvfb: bench/launch.sh [RUNS]  (15 when not given; build with ./run.sh or
# ./test.sh first)
set -euo pipefail
cd "$(dirname "$0")/.."
b=build
cmake --build "$b" --target kadrix launch_bench bare_window stamp_player -j"$(nproc)" >/dev/null
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
exec xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$b/bench/launch_bench" "$b/app/kadrix" "$b/bench/bare_window" "$b/bench/stamp_player" "${1:-15}"
