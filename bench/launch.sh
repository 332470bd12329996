#!/usr/bin/env bash
# Launch speed under Xvfb, on a quiet machine and then on a busy one:
#   bench/launch.sh [RUNS] [--quiet | --busy]   (21 runs when not given, and never fewer)
# Builds what it needs in build/ first.
set -euo pipefail
cd "$(dirname "$0")/.."
kadrix_tests=1
source scripts/setup.sh
b=build
kadrix_configure "$b"
cmake --build "$b" --target kadrix launch_bench bare_window stamp_player -j"$(nproc)" >/dev/null
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
# No window manager: top-level windows stay children of the root, where the benchmark sees them.
exec xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$b/bench/launch_bench" "$b/bin/kadrix" "$b/bench/bare_window" "$b/bench/stamp_player" "$@"
