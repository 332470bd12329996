#!/bin/sh
# The portable zip holds exactly kadrix.exe, the one the build made, an empty kadrix.ini, which
# keeps the settings beside the program, and readme.txt with Windows line ends.
# zip_test.sh CMAKE ZIP EXE
set -eu
cmake=$1
zip=$(realpath "$2")
exe=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

entries=$("$cmake" -E tar tf "$zip" | sort | tr '\n' ' ')
[ "$entries" = "kadrix.exe kadrix.ini readme.txt " ] || fail "$zip holds: $entries"

(cd "$dir" && "$cmake" -E tar xf "$zip")
cmp "$dir/kadrix.exe" "$exe" || fail "kadrix.exe in $zip is not $exe"
[ -f "$dir/kadrix.ini" ] && [ ! -s "$dir/kadrix.ini" ] || fail "kadrix.ini in $zip is not an empty file"

# Every line ends in CR LF, the last one too: the bytes one a line, and no LF without a CR before it.
od -An -v -tx1 "$dir/readme.txt" | tr -s ' ' '\n' | awk '
  $0 == "" { next }
  $0 == "0a" && last != "0d" { bare = 1 }
  { last = $0 }
  END { exit !(last == "0a" && !bare) }' || fail "readme.txt has a line that does not end in CR LF"
exit "$failed"
