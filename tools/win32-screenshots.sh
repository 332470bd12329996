#!/usr/bin/env bash
# Pictures of the Windows build's three windows, from kadrix.exe itself under wine, drawn with
# wine's own window frames on an Xvfb display: docs/win32/main.png, settings.png, setdir.png,
# and the installer's pages in docs/win32/installer/. With a resolution, say
# tools/win32-screenshots.sh 144, the three windows on a screen of that many pixels per inch (wine's
# LogPixels), in docs/win32/144dpi/. The movie folder picker shows a few folders made on the
# desktop of a wine prefix of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
dpi=${1:-96}
kadrix_extra_packages=(g++-mingw-w64-x86-64-posix zip wine wine64 fonts-wine xvfb imagemagick xdotool optipng nsis)
kadrix_tests=1
source scripts/setup.sh

build=$kadrix_windows_build
kadrix_configure_windows
cmake --build "$build" --target kadrix kadrix_installer -j"$(nproc)"
out=docs/win32
[ "$dpi" = 96 ] || out="docs/win32/${dpi}dpi"

work=$(mktemp -d)
export HOME="$work/home"
mkdir -p "$HOME"
source scripts/wine-session.sh
# Room for the main window at 150 % and more.
kadrix_wine_session "$work" 1600x1200
trap 'kadrix_wine_end; rm -rf "$work"' EXIT
kadrix_wine_ready
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1

# kadrix beside a player, with settings that need no message at start.
app="$WINEPREFIX/drive_c/kadrix"
mkdir -p "$app" "$WINEPREFIX/drive_c/films"
cp "$build/win32/kadrix.exe" "$app/"
cp "$build/win32/kadrix.exe" "$app/mplayer.exe"
printf 'C:\\kadrix\\mplayer.exe\r\nC:\\films\r\n1000\r\n0\r\n' > "$app/kadrix.ini"
desktop=$(wine cmd /c 'echo %USERPROFILE%\Desktop' 2>/dev/null | tr -d '\r')
desktop=$(winepath -u "$desktop" 2>/dev/null)
mkdir -p "$desktop/Films/2025" "$desktop/Films/Holidays" "$desktop/Series" "$desktop/Subtitles"

wine 'C:\kadrix\kadrix.exe' >/dev/null 2>&1 &

# The window with this title, once it is drawn.
window() {
  local id=""
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [ -n "$id" ] && break
    sleep 0.05
  done
  [ -n "$id" ] || { echo "no window \"$1\"" >&2; exit 1; }
  sleep 0.5
  echo "$id"
}
# A length of the 96 pixels per inch layout at this resolution.
scaled() { echo $(($1 * dpi / 96)); }
# Clicks a point of a window's client area, which sits inside wine's frame and caption; all in
# the layout's pixels.
click() {
  local id=$1 x=$2 y=$3 width=$4 height=$5 geometry border caption
  geometry=$(xdotool getwindowgeometry --shell "$id")
  eval "$geometry"
  border=$(((WIDTH - $(scaled "$width")) / 2))
  caption=$((HEIGHT - $(scaled "$height") - border))
  xdotool mousemove --window "$id" $((border + $(scaled "$x"))) $((caption + $(scaled "$y"))) click 1
}
# Cut from the screen: a capture of the window alone shows a dialog's caption as if inactive.
shot() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip "$out/$2.png"
}

mkdir -p "$out"
main=$(window kadrix)
shot "$main" main
click "$main" 616 300 689 337
settings=$(window settings)
shot "$settings" settings
click "$settings" 477 76 536 231
setdir=$(window "movie directory")
shot "$setdir" setdir
xdotool key --window "$setdir" Escape
xdotool key --window "$settings" Escape
sleep 0.3
xdotool windowclose "$main" 2>/dev/null || true
written=("$out/main.png" "$out/settings.png" "$out/setdir.png")

# The installer's pages, and the uninstaller's, each moved on with Enter, as its default button
# is the next page's.
if [ "$dpi" = 96 ]; then
  out=docs/win32/installer
  mkdir -p "$out"
  wine "$(winepath -w "$build"/kadrix-*-setup.exe)" >/dev/null 2>&1 &
  setup=$(window "kadrix .* Setup")
  shot "$setup" welcome
  xdotool key --window "$setup" Return
  sleep 0.5
  shot "$setup" folder
  xdotool key --window "$setup" Return
  # The last page comes when the files are in.
  for _ in $(seq 200); do
    [ -e "$WINEPREFIX/drive_c/Program Files/kadrix/uninstall.exe" ] && break
    sleep 0.05
  done
  sleep 1.5
  shot "$setup" finished
  xdotool key --window "$setup" Return
  wine 'C:\Program Files\kadrix\uninstall.exe' >/dev/null 2>&1 &
  uninstall=$(window "kadrix .* Uninstall ?")
  shot "$uninstall" uninstall
  xdotool key --window "$uninstall" Return
  sleep 1.5
  shot "$uninstall" uninstalled
  xdotool key --window "$uninstall" Return
  written+=("$out/welcome.png" "$out/folder.png" "$out/finished.png" "$out/uninstall.png" "$out/uninstalled.png")
fi
optipng -quiet -o5 "${written[@]}"
echo "written: ${written[*]}"
