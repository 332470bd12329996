#!/usr/bin/env bash
# The whole program, as an ordinary user, ended the ways a session ends without a window close:
# SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl+C) and its X server gone. Each time
# kadrix saves what a close would have saved and ends as asked. It is started with a film, as a
# file manager starts it, so the video is this session's change and the remembered parameters,
# URL and switches stay.
# As root it runs twice: in the machine's temporary folder, and again on a tmpfs of its own, in a
# mount namespace of its own so that nothing outlives it.
# end_saves_test.sh KADRIX CLOSE_WINDOW FAKE_PLAYER
set -euo pipefail
kadrix=$1 closer=$2 player=$3
if [ -z "${KADRIX_END_ON:-}" ]; then
  KADRIX_END_ON=$(dirname "$(mktemp -u)") bash "$0" "$@"
  if [ "$(id -u)" = 0 ] && unshare --mount --propagation private true 2>/dev/null; then
    on=$(mktemp -d)
    KADRIX_END_ON=$on unshare --mount --propagation private sh -c \
      'mount -t tmpfs -o size=512m,mode=0755 kadrix-end "$KADRIX_END_ON" && exec bash "$@"' sh "$0" "$@"
    rmdir "$on"
  fi
  exit 0
fi
echo "in $KADRIX_END_ON ($(stat -f -c %T "$KADRIX_END_ON"))"
dir=$(mktemp -d -p "$KADRIX_END_ON")
source "$(dirname "$0")/../scripts/display.sh"
trap 'kill ${kadrix_display_pid:-} 2>/dev/null || true; rm -rf "$dir"' EXIT
cp "$kadrix" "$(dirname "$kadrix")/kadrix-qt.so" "$player" "$dir/"
player=$dir/$(basename "$player")
run=()
if [ "$(id -u)" = 0 ]; then
  run=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chown nobody:nogroup "$dir"
fi
chmod 700 "$dir"
export FAKE_PLAYER_OUT=$dir/argv XDG_RUNTIME_DIR=$dir QT_QPA_PLATFORM=xcb HOME=$dir

remembered() {
  printf '%s\r\n%s\r\n2000\r\n1\r\nold.avi\r\nold.srt\r\n-vo null\r\nhttp://h/s\r\n1\r\n0\r\n1\r\n' "$player" "$dir"
}
# Only the video and its subtitle (none) are this session's.
expected() {
  printf '%s\r\n%s\r\n2000\r\n1\r\n%s\r\n\r\n-vo null\r\nhttp://h/s\r\n1\r\n0\r\n1\r\n' "$player" "$dir" "$dir/film.avi"
}

# Waits for kadrix to end; the limit only keeps one that missed its end from hanging here.
ended() {
  local pid=$1
  for _ in $(seq 2000); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.01
  done
  kill "$pid"
  return 1
}

for way in TERM HUP INT display; do
  [ -n "${kadrix_display_pid:-}" ] && kill -0 "$kadrix_display_pid" 2>/dev/null || kadrix_display
  remembered > "$dir/kadrix.ini"
  chown --reference="$dir" "$dir/kadrix.ini"
  # In a shell of its own, so that SIGINT is not ignored as a background job's would be.
  "${run[@]}" setsid "$dir/kadrix" "$dir/film.avi" &
  pid=$!
  "$closer" kadrix 20 wait || { kill $pid; exit 1; }
  if [ $way = display ]; then
    kill "$kadrix_display_pid"
    want=1
  else
    kill -s $way $pid
    want=$((128 + $(kill -l $way)))
  fi
  ended $pid || { echo "$way: kadrix is still running" >&2; exit 1; }
  status=0
  wait $pid || status=$?
  [ $status = $want ] || { echo "$way: ended with $status, not $want" >&2; exit 1; }
  if ! cmp "$dir/kadrix.ini" <(expected); then
    echo "$way: kadrix.ini holds" >&2
    od -c "$dir/kadrix.ini" | head -20 >&2
    exit 1
  fi
  echo "$way: saved, status $status"
done
echo "every end saved"
