#!/usr/bin/env bash
# Builds the picture maker and writes pictures of the three windows from the real windows:
#   docs/main.png, docs/settings.png, docs/setdir.png  drawn offscreen, for the README;
#   docs/scales/SCALEx/ the same three on a screen, under openbox in Xvfb, at each scale;
#   docs/fonts/POINTSpt-SCALEx/ the same with the desktop's font at 8, 12, 18 and 24 pt, at 1x and 2x.
# tools/screenshots.sh [BUILD_FOLDER [SCALE...]]  (build/ and the scales 1 1.5 2 when not given)
set -euo pipefail
cd "$(dirname "$0")/.."
kadrix_extra_packages=(openbox x11-utils optipng)
kadrix_tests=1
source scripts/setup.sh
build=${1:-build}
shift $(($# > 0 ? 1 : 0))
scales=("$@")
[ ${#scales[@]} -gt 0 ] || scales=(1 1.5 2)
kadrix_configure "$build"
cmake --build "$build" --target screenshots -j"$(nproc)"
shots=$(realpath "$build/tools/screenshots")

mkdir -p docs
QT_QPA_PLATFORM=offscreen "$shots" docs
written=(docs/main.png docs/settings.png docs/setdir.png)

# A display of its own for each set of pictures, with openbox running before the first window is
# shown, on a screen as large as the pictures need: on_screen OUT SCALE SCREEN [POINTS]
on_screen() {
  local out=$1 scale=$2 screen=$3
  shift 3
  mkdir -p "$out"
  (
    source scripts/display.sh
    trap 'kill ${wm:-} ${kadrix_display_pid:-} 2>/dev/null' EXIT
    kadrix_display "$screen"
    openbox >/dev/null 2>&1 &
    wm=$!
    # openbox is managing the screen once the root window names its check window.
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
      sleep 0.1
    done
    env -u QT_QPA_PLATFORM QT_SCALE_FACTOR="$scale" "$shots" "$out" "$@"
  )
  written+=("$out/main.png" "$out/settings.png" "$out/setdir.png")
}

for scale in "${scales[@]}"; do
  on_screen "docs/scales/${scale}x" "$scale" 1920x1080
done
# At 2x the largest fonts make windows wider than a 1920 pixel screen.
for points in 8 12 18 24; do
  on_screen "docs/fonts/${points}pt-1x" 1 1920x1080 "$points"
  on_screen "docs/fonts/${points}pt-2x" 2 3840x2160 "$points"
done

optipng -quiet -o5 "${written[@]}"
echo "written: ${written[*]}"
