#!/usr/bin/env bash
# kadrix as its X server's only client, as under xinit or in an Xvfb of its own. Such a server
# starts afresh when its last client leaves, and the toolkit would wait for that, so the first
# stage's look at the display must still be connected when the toolkit connects. The server's
# audit log tells in which order the clients came and went.
# lone_client_test.sh KADRIX
set -euo pipefail
kadrix=$1
dir=$(mktemp -d)
source "$(dirname "$0")/../scripts/display.sh"
trap 'kill ${pid:-} ${kadrix_display_pid:-} 2>/dev/null; rm -rf "$dir"' EXIT

# -audit 4 in place of the other tests' -noreset: this server starts afresh when its last client
# leaves, and its log says who came and went.
kadrix_display_log=$dir/audit kadrix_display 1024x768 -audit 4
export HOME=$dir XDG_CONFIG_HOME=$dir/config XDG_CACHE_HOME=$dir/cache \
  XDG_RUNTIME_DIR=$dir QT_QPA_PLATFORM=xcb

"$kadrix" &
pid=$!
# Until kadrix has connected twice, or has ended; the limit only keeps a broken run from hanging.
for _ in $(seq 3000); do
  [ "$(grep -c "connected from .* pid=$pid " "$dir/audit" || true)" -ge 2 ] && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.01
done
kill -0 $pid 2>/dev/null || { echo "kadrix ended:" >&2; cat "$dir/audit" >&2; exit 1; }

# kadrix's "client N connected" and "client N disconnected", in the server's order. Only its own:
# on a machine where other tests come and go, a client of another's may find this server under
# the number its own server had, and leave again.
order=$(sed -n 's/^.*: client \([0-9]*\) \(connected\|disconnected\)\( from .* pid=\([0-9]*\) \)\{0,1\}.*$/\1 \2 \4/p' "$dir/audit" |
  awk -v pid=$pid '$2 == "connected" { ours[$1] = ($3 == pid) } ours[$1] { print $1 " " $2 }')
if [ "$(wc -l <<<"$order")" != 2 ] || [ "$(cut -d' ' -f2 <<<"$order" | tr '\n' ' ')" != "connected connected " ]; then
  echo "the server saw:" >&2
  cat "$dir/audit" >&2
  exit 1
fi
echo "both connections open together"
