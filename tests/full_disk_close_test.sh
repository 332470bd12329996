#!/usr/bin/env bash
# The whole program with its settings on a full file system (run by small_disk.sh): closed by
# another client destroying its window, kadrix tells in a box titled kadrix that the save failed,
# ends well once it is answered, and the old settings are whole.
# full_disk_close_test.sh KADRIX CLOSE_WINDOW FAKE_PLAYER
set -euo pipefail
kadrix=$1 closer=$2 player=$3
runtime=$(mktemp -d)
source "$(dirname "$0")/../scripts/display.sh"
trap 'kill ${kadrix_display_pid:-} 2>/dev/null; rm -rf "$runtime"' EXIT
kadrix_display
export XDG_CONFIG_HOME=$KADRIX_FULL_DISK XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb
mkdir "$KADRIX_FULL_DISK/kadrix"
ini=$KADRIX_FULL_DISK/kadrix/kadrix.ini
printf '%s\r\n/tmp\r\n2000\r\n1\r\nold.avi\r\n\r\n\r\n\r\n0\r\n0\r\n0\r\n' "$player" > "$ini"
cp "$ini" "$KADRIX_FULL_DISK/old.ini"
head -c 1M /dev/zero > "$KADRIX_FULL_DISK/filler" 2>/dev/null || true

# No video, so no player and none of its boxes: what is saved is what was read, and even that
# has no room.
"$kadrix" &
pid=$!
"$closer" kadrix 20 destroy || { kill $pid; exit 1; }
# With the window gone, the one titled kadrix is the box.
"$closer" kadrix 20 || { kill $pid; exit 1; }
wait $pid
cmp "$KADRIX_FULL_DISK/old.ini" "$ini"
test "$(ls -A "$KADRIX_FULL_DISK/kadrix")" = kadrix.ini
echo "told, and the old settings kept"
