#!/bin/sh
# A folder and its kadrix.ini that refuse every write, as Program Files does to an ordinary user.
# Under wine the tests run as root, whom no permission stops; an immutable folder and file
# (chattr +i) stop root too, and wine tells the program access was denied. Runs the program test
# that closes kadrix.exe there; skipped (77) where files cannot be made immutable.
# refusing_folder_test.sh PROGRAM_TEST.exe KADRIX.exe
set -eu
test_exe=$1
kadrix=$2
name="kadrix-refusing-$$"
folder="$WINEPREFIX/drive_c/$name"
release() {
  chattr -i "$folder/kadrix.ini" "$folder" 2>/dev/null || true
  rm -rf "$folder"
}
trap release EXIT
mkdir "$folder"
cp "$kadrix" "$folder/kadrix.exe"
cp "$kadrix" "$folder/mplayer.exe"
printf 'C:\\%s\\mplayer.exe\r\nC:\\%s\r\n1000\r\n0\r\n' "$name" "$name" >"$folder/kadrix.ini"
if ! chattr +i "$folder/kadrix.ini" "$folder" 2>/dev/null; then
  echo "cannot make files immutable here (needs root on a file system that has the flag)" >&2
  exit 77
fi
KADRIX_REFUSING_FOLDER="C:\\$name" WINEDEBUG=-all wine "$test_exe" --gtest_brief=1 \
  --gtest_filter='ProgramWin32.ASaveWhereTheFolderRefuses*'
