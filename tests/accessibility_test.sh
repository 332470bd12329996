#!/usr/bin/env bash
# Runs the accessibility test on a display and a session bus of its own; the bus starts at-spi2's
# accessibility bus and registry when the first reader asks for them, and ends them with itself.
# accessibility_test.sh TEST [ARG...]
set -euo pipefail
source "$(dirname "$0")/../scripts/display.sh"
trap 'kill ${kadrix_display_pid:-} 2>/dev/null' EXIT
kadrix_display
# Not the accessibility bus of the desktop the test was started from, if any.
unset AT_SPI_BUS_ADDRESS
dbus-run-session -- "$@"
