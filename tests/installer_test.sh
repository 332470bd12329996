#!/usr/bin/env bash
# The installer under wine, in a new prefix of its own on a display of its own: a silent install
# puts kadrix.exe in Program Files with a Start menu entry, an uninstall key and "Open with"
# entries, and takes over no type; the installed kadrix.exe starts the player it finds on PATH
# and keeps its settings in %APPDATA%; a silent uninstall takes away all it put there and leaves
# those settings and the user's own keys.
# installer_test.sh SOURCE_DIR SETUP_EXE KADRIX_EXE FAKE_PLAYER_EXE
set -euo pipefail
# A step that fails ends the test; it says which, as fail() says what came out wrong.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
source_dir=$1
setup=$(realpath "$2")
exe=$(realpath "$3")
player=$(realpath "$4")

work=$(mktemp -d)
# A home of its own, which the prefix's folders link to, and no menu entries made for this
# machine's desktop from the Start menu entry.
mkdir "$work/home"
export HOME="$work/home" WINEPREFIX="$work/prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
source "$source_dir/scripts/display.sh"
end() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  kill "${kadrix_display_pid:-}" 2>/dev/null || true
  rm -rf "$work"
}
trap end EXIT
kadrix_display
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
# wine's processes keep the output they were started with; none is handed a pipe.
quiet() { "$@" >/dev/null 2>&1; }
# A Windows name for a file of this machine.
windows_name() { printf 'Z:%s' "${1//\//\\}"; }
# The text of a registry key, or nothing when there is none (reg says so on its standard output).
key() {
  local text
  if text=$(wine reg query "$1" 2>/dev/null); then tr -d '\r' <<<"$text"; fi
}
# Waits, up to a minute, until the command succeeds.
wait_for() {
  local i
  for i in $(seq 600); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

quiet wineboot -i
quiet wineserver -w
# With no window manager, wine waits 2 s for one at every hide unless it manages no window.
quiet wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
# The user's own player for .avi, which the installer must leave as it is.
quiet wine reg add 'HKLM\Software\Classes\.avi' /ve /d users.player.avi /f

quiet wine "$setup" /S
programs="$WINEPREFIX/drive_c/Program Files/kadrix"
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/kadrix.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\kadrix'
application_key='HKLM\Software\Classes\Applications\kadrix.exe'
types=".avi .mpg .mpeg .mov .m2v .wmv .asf .rm .mkv .vob .avs"

# What was installed.
[ "$(cd "$programs" 2>/dev/null && ls | sort | tr '\n' ' ')" = "kadrix.exe readme.txt uninstall.exe " ] ||
  fail "Program Files\\kadrix holds: $(ls "$programs" 2>&1 | tr '\n' ' ')"
cmp -s "$programs/kadrix.exe" "$exe" || fail "the installed kadrix.exe is not the one built"
[ -f "$start_menu" ] || fail "no Start menu entry"
uninstall=$(key "$uninstall_key")
for value in 'DisplayName    REG_SZ    kadrix' 'DisplayVersion    REG_SZ    [0-9]' \
  'Publisher    REG_SZ    .' 'DisplayIcon    REG_SZ    C:\\Program Files\\kadrix\\kadrix.exe,0' \
  'EstimatedSize    REG_DWORD    0x[0-9a-f]*[1-9a-f]' \
  'UninstallString    REG_SZ    "C:\\Program Files\\kadrix\\uninstall.exe"'; do
  grep -q "^ *$value" <<<"$uninstall" || fail "the uninstall key has no $value: $uninstall"
done
grep -qF 'REG_SZ    "C:\Program Files\kadrix\kadrix.exe" "%1"' <<<"$(key "$application_key\\shell\\open\\command")" ||
  fail "Open with has no command for kadrix.exe"
supported=$(key "$application_key\\SupportedTypes")
for type in $types; do
  grep -q "^ *\\$type " <<<"$supported" || fail "kadrix.exe does not say it opens $type"
  [ -n "$(key "HKLM\\Software\\Classes\\$type\\OpenWithList\\kadrix.exe")" ] || fail "no Open with entry for $type"
done
grep -q 'users.player.avi' <<<"$(key 'HKLM\Software\Classes\.avi')" || fail "the user's player for .avi was taken over"
[ -z "$(key 'HKLM\Software\Classes\.mkv' | grep REG_SZ || true)" ] || fail ".mkv was given a default player"

# The installed copy has no kadrix.ini beside it: its settings go to %APPDATA%\kadrix, and with
# no player beside it, it takes the one on PATH.
mkdir -p "$work/player"
cp "$player" "$work/player/mplayer.exe"
played="$work/played"
export WINEPATH
WINEPATH=$(windows_name "$work/player")
export FAKE_PLAYER_OUT
FAKE_PLAYER_OUT=$(windows_name "$played")
# A video that is there: one that is not is told of and never played.
mkdir -p "$WINEPREFIX/drive_c/films" && : > "$WINEPREFIX/drive_c/films/first.avi"
wine 'C:\Program Files\kadrix\kadrix.exe' 'C:\films\first.avi' >/dev/null 2>&1 &
kadrix=$!
if wait_for test -s "$played"; then
  grep -qF 'mplayer.exe' "$played" && grep -qF '"C:\films\first.avi"' "$played" ||
    fail "the player was started as: $(cat "$played")"
else
  fail "kadrix.exe started no player"
fi
# taskkill without /f asks the windows to close, as their close box does; kadrix saves then.
wait_for quiet wine taskkill /im kadrix.exe || fail "kadrix.exe's window could not be asked to close"
wait "$kadrix" || fail "kadrix.exe ended with status $?"
settings=$(ls "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/kadrix/kadrix.ini 2>/dev/null | head -1 || true)
if [ -n "$settings" ]; then
  head -1 "$settings" | grep -qF "$(windows_name "$work/player")\\mplayer.exe" ||
    fail "the settings name another player: $(head -1 "$settings")"
  grep -qF 'C:\films\first.avi' "$settings" || fail "the settings do not keep the video: $(cat "$settings")"
  cp "$settings" "$work/settings.saved"
else
  fail "no kadrix.ini in %APPDATA%\\kadrix"
fi
[ ! -e "$programs/kadrix.ini" ] || fail "a kadrix.ini was made in Program Files"

# The uninstaller runs from a copy of itself in the temp folder and ends when the folder is gone.
quiet wine 'C:\Program Files\kadrix\uninstall.exe' /S
wait_for test ! -e "$programs" || fail "Program Files\\kadrix is still there: $(ls "$programs" | tr '\n' ' ')"
quiet wineserver -w
[ ! -e "$start_menu" ] || fail "the Start menu entry is still there"
[ -z "$(key "$uninstall_key")" ] || fail "the uninstall key is still there"
[ -z "$(key "$application_key")" ] || fail "the Open with application key is still there"
for type in $types; do
  [ -z "$(key "HKLM\\Software\\Classes\\$type\\OpenWithList\\kadrix.exe")" ] || fail "the Open with entry for $type is still there"
done
grep -q 'users.player.avi' <<<"$(key 'HKLM\Software\Classes\.avi')" || fail "the user's .avi key went with kadrix"
[ -z "$(key 'HKLM\Software\Classes\.mkv')" ] || fail "the .mkv key the installer made is still there"
if [ -n "$settings" ]; then
  cmp -s "$settings" "$work/settings.saved" || fail "the user's settings did not stay as they were"
fi
exit "$failed"
