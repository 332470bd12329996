#!/usr/bin/env bash
# The whole program under a real X server: started with a video and a subtitle, then closed, kadrix
# exits normally and saves the fields as they stand.
# close_saves_test.sh KADRIX CLOSE_WINDOW FAKE_PLAYER
set -euo pipefail
kadrix=$1 closer=$2 player=$3
dir=$(mktemp -d)
source "$(dirname "$0")/../scripts/display.sh"
trap 'kill ${kadrix_display_pid:-} 2>/dev/null; rm -rf "$dir"' EXIT
kadrix_display
cp "$kadrix" "$(dirname "$kadrix")/kadrix-qt.so" "$dir/"
export FAKE_PLAYER_OUT=$dir/argv XDG_RUNTIME_DIR=$dir QT_QPA_PLATFORM=xcb

# Closed the way a window manager closes it, or its window destroyed on the server by another
# client while kadrix stays connected: either is the user's close.
for way in close destroy; do
  rm -f "$dir/argv"
  printf '%s\r\n%s\r\n2000\r\n1\r\nold.avi\r\n\r\n-fs\r\nhttp://h/s\r\n1\r\n0\r\n1\r\n' "$player" "$dir" > "$dir/kadrix.ini"
  "$dir/kadrix" "$dir/my film.avi" "$dir/my film.srt" &
  pid=$!
  if [ $way = close ]; then
    "$closer" kadrix 20 || { kill $pid; exit 1; }
  else
    "$closer" kadrix 20 destroy || { kill $pid; exit 1; }
  fi
  # A kadrix that missed it runs on with no window; the limit only keeps that from hanging here.
  for _ in $(seq 2000); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.01
  done
  if kill -0 $pid 2>/dev/null; then
    kill $pid
    echo "$way: kadrix is still running" >&2
    exit 1
  fi
  wait $pid

  # A video on the command line restores nothing, and the fields it left empty keep what was
  # remembered: the extra parameters, the URL and the switches.
  printf '%s\r\n%s\r\n2000\r\n1\r\n%s\r\n%s\r\n-fs\r\nhttp://h/s\r\n1\r\n0\r\n1\r\n' \
    "$player" "$dir" "$dir/my film.avi" "$dir/my film.srt" > "$dir/expected.ini"
  cmp "$dir/expected.ini" "$dir/kadrix.ini"
  # The player was started before the window, but on a busy machine it may write its record only
  # after kadrix has gone; the limit only keeps a broken run from hanging.
  for _ in $(seq 3000); do
    [ -s "$dir/argv" ] && break
    sleep 0.01
  done
  test -s "$dir/argv" || { echo "$way: the player never started" >&2; exit 1; }
  echo "$way: saved"
done
echo "closed and saved"
