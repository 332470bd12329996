#!/usr/bin/env bash
# The whole program under a real X server: started with a video and a subtitle, then closed the
# way a window manager closes it, kadrix exits normally and saves the fields as they stand.
# close_saves_test.sh KADRIX CLOSE_WINDOW FAKE_PLAYER
set -euo pipefail
kadrix=$1 closer=$2 player=$3
dir=$(mktemp -d)
source "$(dirname "$0")/../scripts/display.sh"
trap 'kill ${kadrix_display_pid:-} 2>/dev/null; rm -rf "$dir"' EXIT
kadrix_display
cp "$kadrix" "$(dirname "$kadrix")/kadrix-qt.so" "$dir/"
printf '%s\r\n%s\r\n2000\r\n1\r\nold.avi\r\n\r\n-fs\r\nhttp://h/s\r\n1\r\n0\r\n1\r\n' "$player" "$dir" > "$dir/kadrix.ini"
export FAKE_PLAYER_OUT=$dir/argv XDG_RUNTIME_DIR=$dir QT_QPA_PLATFORM=xcb

"$dir/kadrix" "$dir/my film.avi" "$dir/my film.srt" &
pid=$!
"$closer" kadrix 20 || { kill $pid; exit 1; }
wait $pid

# A video on the command line restores nothing, so the other fields and switches are empty.
printf '%s\r\n%s\r\n2000\r\n1\r\n%s\r\n%s\r\n\r\n\r\n0\r\n0\r\n0\r\n' \
  "$player" "$dir" "$dir/my film.avi" "$dir/my film.srt" > "$dir/expected.ini"
cmp "$dir/expected.ini" "$dir/kadrix.ini"
# The player was started before the window, but on a busy machine it may write its record only
# after kadrix has gone; the limit only keeps a broken run from hanging.
for _ in $(seq 3000); do
  [ -s "$dir/argv" ] && break
  sleep 0.01
done
test -s "$dir/argv" || { echo "the player never started" >&2; exit 1; }
echo "closed and saved"
