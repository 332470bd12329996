# Sourced by the scripts that run the Windows tests under wine. kadrix_wine_session <build>
# [WIDTHxHEIGHT] starts a session for that build folder: a new wine prefix in it, a display of its
# own (of that size, 1024x768 when not given), and an
# EXIT trap that ends both. The prefix is made in the background, so the caller can build
# meanwhile (the build needs no wine); kadrix_wine_ready waits for it and finishes the set-up.
# From then on ctest can run in that folder as many times as the caller likes.
kadrix_wine_session() {
  mkdir -p "$1"
  export WINEPREFIX="$(cd "$1" && pwd)/wineprefix" WINEDEBUG=-all
  # No offer to install .NET or the HTML engine: the tests need neither, and there is no network.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # wine takes its code page and the way it writes file names from the locale: with none set (C),
  # a name such as "caf\xE9" cannot be made at all. The tests read the English, Western one.
  export LC_ALL=C.UTF-8

  # wine's own processes keep whatever output they were started with, and a pipe to one never
  # closes: every wine process here writes to /dev/null, and the services are up before the
  # first test starts. The prefix is made first, and only then comes the one server for the
  # whole session.
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"

  # The window tests draw on a display of their own, which the wine processes find from the
  # start.
  source "$(dirname "${BASH_SOURCE[0]}")/display.sh"
  kadrix_display "${2:-1024x768}"
  trap kadrix_wine_end EXIT
  (wineboot -i && wineserver -w) >/dev/null 2>&1 &
  kadrix_wine_prefix_pid=$!
}

kadrix_wine_ready() {
  wait "$kadrix_wine_prefix_pid"
  # wine links the prefix's desktop to the home folder; the folder picker's tests make and
  # rename folders on the desktop, so it gets a folder of its own inside the prefix.
  local desktop
  for desktop in "$WINEPREFIX"/drive_c/users/*/Desktop; do
    if [ -L "$desktop" ]; then rm "$desktop" && mkdir "$desktop"; fi
  done
  # wine does not look in its own fonts folder, and MS Sans Serif would fall back to another face.
  cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
  wineserver -p >/dev/null 2>&1
  # With no window manager, wine waits 2 s for one at every hide unless it manages no window.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  # A program that crashes would wait for ever behind wine's crash dialog, and the test would
  # only time out; without the dialog it ends at once, with its registers and stack on stderr.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
}

# Ends the session's wine processes and its display; a caller with an EXIT trap of its own calls
# it from there.
kadrix_wine_end() {
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  kill "${kadrix_display_pid:-}" 2>/dev/null || true
}
