# Sourced by the scripts and tests that need an X server: kadrix_display [WIDTHxHEIGHT [OPTION...]]
# starts one of their own (1024x768 when not given) on a free display number (the server picks it
# and says which, so two runs never race for one), exports DISPLAY, and sets kadrix_display_pid for
# the caller's EXIT trap to end it. OPTIONs given are the server's in place of -noreset; its own
# messages go to the file kadrix_display_log names, when set.
kadrix_display() {
  local number size=${1:-1024x768}
  [ $# -gt 0 ] && shift
  local options=("$@")
  # -noreset: by default the server starts afresh each time its last client leaves, and the
  # tests' helpers come and go one after another (tests/lone_client_test.sh runs kadrix alone on
  # a server that does).
  [ ${#options[@]} -gt 0 ] || options=(-noreset)
  number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp "${options[@]}" 3>"$number" >/dev/null \
    2>"${kadrix_display_log:-/dev/null}" &
  kadrix_display_pid=$!
  # The server writes the number, with a newline, once it takes connections.
  until [ -s "$number" ] && [ -z "$(tail -c 1 "$number")" ]; do
    if ! kill -0 "$kadrix_display_pid" 2>/dev/null; then
      rm -f "$number"
      echo "Xvfb did not start" >&2
      return 1
    fi
    sleep 0.02
  done
  DISPLAY=":$(cat "$number")"
  export DISPLAY
  rm -f "$number"
}
