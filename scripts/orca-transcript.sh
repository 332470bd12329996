#!/usr/bin/env bash
# Hears kadrix as a screen reader user does: runs Orca with its debug log on a private session
# (an Xvfb, a session bus with at-spi2's bus and registry, speech-dispatcher speaking into
# nothing), starts kadrix, presses the keys of the main task, and prints what Orca said after
# each key.
#   scripts/orca-transcript.sh [BUILD]     BUILD: the build folder, build/ when not given
# Not a test: Orca's timing is its own, so the script waits for its log to go quiet after each
# key, and what it prints is for a person to read. The whole debug log is kept in
# orca-debug.log in the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

kadrix_extra_packages=(orca speech-dispatcher xdotool xvfb dbus at-spi2-core bsdutils)
source scripts/setup.sh
if [ ! -f "$build/CMakeCache.txt" ]; then
  kadrix_configure "$build"
fi
cmake --build "$build" --target kadrix -j6 >/dev/null

work=$(mktemp -d)
source scripts/display.sh
cleanup() {
  kill ${kadrix_display_pid:-} 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
kadrix_display 1024x768

# A home of the run's own: Orca's settings as on a first start, kadrix's settings file with a
# player that starts and ends at once, named as the player is so the dialect is mplayer's.
mkdir -p "$work/home" "$work/config/kadrix" "$work/config/speech-dispatcher/modules" "$work/videos"
cp /bin/true "$work/mplayer"
printf '%s\r\n' "$work/mplayer" "$work/videos" 1000 0 >"$work/config/kadrix/kadrix.ini"
# speech-dispatcher needs an output module that takes the text; on a machine without sound its
# generic module with a command that reads the text and plays nothing is that null output.
cat >"$work/config/speech-dispatcher/speechd.conf" <<'EOF'
AddModule "silent" "sd_generic" "silent.conf"
DefaultModule silent
AudioOutputMethod "libao"
EOF
cat >"$work/config/speech-dispatcher/modules/silent.conf" <<'EOF'
GenericExecuteSynth "cat >/dev/null"
AddVoice "en" "MALE1" "silent"
EOF

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"
export XDG_DATA_HOME="$work/home/.local/share" XDG_VIDEOS_DIR="$work/videos"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
unset AT_SPI_BUS_ADDRESS
log="$build/orca-debug.log"
: >"$log"
log=$(cd "$(dirname "$log")" && pwd)/$(basename "$log")
kadrix=$(cd "$build" && pwd)/bin/kadrix

session() {
  set -euo pipefail
  # Orca writes its log through a buffer, which would hold a key's words back until the next
  # key; a log that is a terminal is written line by line.
  script -qfec "orca --replace --debug-file /dev/stdout" "$log" >/dev/null 2>&1 &
  local orca=$!
  # Until Orca listens on the bus.
  until grep -q "SPEECH OUTPUT: .Screen reader on" "$log" 2>/dev/null; do
    kill -0 $orca 2>/dev/null || { echo "Orca did not start" >&2; exit 1; }
    sleep 0.1
  done
  "$kadrix" >/dev/null 2>&1 &
  local kadrix_pid=$!
  local window=""
  until window=$(xdotool search --name '^kadrix$' 2>/dev/null | head -n 1) && [ -n "$window" ]; do
    sleep 0.1
  done
  # There is no window manager to give a new window the focus.
  xdotool windowfocus --sync "$window"
  quiet

  local from
  press() {
    local label=$1
    shift
    from=$(wc -l <"$log")
    xdotool "$@"
    quiet
    echo "== $label"
    tail -n +"$((from + 1))" "$log" | said
  }

  echo "== kadrix opens"
  said <"$log"
  press "type a video name" type --delay 20 "clip.avi"
  for stop in "Load video file" "Subtitle file:" "Load subtitle file" "Additional parameters:" \
    "Help" "fullscreen" "always on top" "deinterlace" "Play movie"; do
    press "Tab (to $stop)" key Tab
  done
  press "Space on Play" key space
  for stop in "URL" "Play URL" "Player command line" "Settings"; do
    press "Tab (to $stop)" key Tab
  done
  press "Shift+Tab" key shift+Tab
  press "Tab" key Tab
  press "Space on Settings" key space
  for stop in "Select mplayer location" "movie directory:" "Select movie directory" "cache size (kB):"; do
    press "Tab (to $stop)" key Tab
  done
  press "Up" key Up
  press "Up" key Up
  press "Down" key Down
  press "Page Up" key Prior
  press "typing 5" key 5
  press "Shift+Tab" key shift+Tab
  press "Space on Select (the picker)" key space
  press "Tab (to Cancel)" key Tab
  press "Tab (to the tree)" key Tab
  press "Down" key Down
  press "Shift+Tab (to Cancel)" key shift+Tab
  press "Shift+Tab (to OK)" key shift+Tab
  press "Space on OK" key space
  press "Escape (settings closed)" key Escape
  press "close the main window" windowclose "$window"
  wait $kadrix_pid 2>/dev/null || true
  kill $orca 2>/dev/null || true
  wait $orca 2>/dev/null || true
}

# The words of Orca's speech lines, without the voice it chose.
said() {
  tr -d '\r' | sed -n "s/^.*SPEECH OUTPUT: '\(.*\)' *{.*$/   \1/p; t; s/^.*SPEECH OUTPUT: '\(.*\)'$/   \1/p" | grep -v '^ *$' || true
}

# Until Orca's log has not grown for a second, at most ten seconds.
quiet() {
  local size=-1 now still=0 tries=0
  while [ $still -lt 10 ] && [ $tries -lt 100 ]; do
    now=$(stat -c %s "$log")
    if [ "$now" = "$size" ]; then still=$((still + 1)); else still=0; fi
    size=$now
    tries=$((tries + 1))
    sleep 0.1
  done
}

export -f session quiet said
export log kadrix
dbus-run-session -- bash -c session
