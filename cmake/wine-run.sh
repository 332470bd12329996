#!/bin/sh
# Runs a cross-built Windows program under wine, for CTest. WINEPREFIX comes from the caller.
WINEDEBUG=-all exec wine "$@"
