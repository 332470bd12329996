#!/usr/bin/env bash
# Pictures of the Windows build's three windows, from kadrix.exe itself under wine, drawn with
# wine's own window frames on an Xvfb display: docs/win32/main.png, settings.png, setdir.png.
# The movie folder picker shows a few folders made on the desktop of a wine prefix of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
kadrix_extra_packages=(g++-mingw-w64-x86-64-posix wine wine64 fonts-wine xvfb imagemagick xdotool optipng)
kadrix_tests=1
source scripts/setup.sh

build=$kadrix_windows_build
kadrix_configure_windows
cmake --build "$build" --target kadrix -j"$(nproc)"

work=$(mktemp -d)
export HOME="$work/home"
mkdir -p "$HOME"
source scripts/wine-session.sh
kadrix_wine_session "$work"
trap 'kadrix_wine_end; rm -rf "$work"' EXIT
kadrix_wine_ready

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
# Clicks a point of a window's client area, which sits inside wine's frame and caption.
click() {
  local id=$1 x=$2 y=$3 width=$4 height=$5 geometry border caption
  geometry=$(xdotool getwindowgeometry --shell "$id")
  eval "$geometry"
  border=$(((WIDTH - width) / 2))
  caption=$((HEIGHT - height - border))
  xdotool mousemove --window "$id" $((border + x)) $((caption + y)) click 1
}
# Cut from the screen: a capture of the window alone shows a dialog's caption as if inactive.
shot() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip "docs/win32/$2.png"
}

mkdir -p docs/win32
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
optipng -quiet -o5 docs/win32/main.png docs/win32/settings.png docs/win32/setdir.png
echo "written: docs/win32/main.png docs/win32/settings.png docs/win32/setdir.png"
