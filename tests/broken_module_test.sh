#!/usr/bin/env bash
# A windows module that cannot be this program's is told of in one line, with status 1, and is
# never loaded: cut short anywhere (once it was mapped past its end and the program died of SIGBUS
# without a word), another build's, or not a module at all.
# broken_module_test.sh KADRIX
set -euo pipefail
kadrix=$1 module=$(dirname "$1")/kadrix-qt.so
dir=$(mktemp -d)
source "$(dirname "$0")/../scripts/display.sh"
trap 'kill ${kadrix_display_pid:-} 2>/dev/null; rm -rf "$dir"' EXIT
kadrix_display
export XDG_CONFIG_HOME=$dir/config XDG_RUNTIME_DIR=$dir QT_QPA_PLATFORM=xcb
size=$(stat -c %s "$module")

program_itself() { cat "$kadrix"; }
a_text() { echo "not a module"; }
# The build's note, its identifier with one digit changed: another build's is as long as ours.
another_build() { perl -0777 -pe 's/(kadrix\0\0[0-9a-f]{39})([0-9a-f])/$1 . ($2 eq "0" ? "1" : "0")/e'; }

# name|what makes the module from the real one|the reason told
rows=(
  "its first byte only|head -c 1|it is not a module"
  "its header only|head -c 64|the file is cut short"
  "a tenth of it|head -c $((size / 10))|the file is cut short"
  "half of it|head -c $((size / 2))|the file is cut short"
  "all but its last byte|head -c $((size - 1))|the file is cut short"
  "empty|head -c 0|it is not a module"
  "another build's|another_build|it comes from another build of kadrix"
  "one with no build's mark (the program itself)|program_itself|it comes from another build of kadrix"
  "a text|a_text|it is not a module"
)
failed=0
for row in "${rows[@]}"; do
  IFS='|' read -r name make reason <<<"$row"
  rm -rf "$dir/bin" && mkdir "$dir/bin"
  cp "$kadrix" "$dir/bin/"
  $make <"$module" >"$dir/bin/kadrix-qt.so"
  if cmp -s "$module" "$dir/bin/kadrix-qt.so"; then
    echo "FAILED: $name: the module came out unchanged" >&2
    failed=1
    continue
  fi
  # A module taken would open the window and wait; the limit only keeps that from hanging here.
  status=0
  timeout 20 "$dir/bin/kadrix" 2>"$dir/said" >/dev/null </dev/null || status=$?
  expected="kadrix: cannot load its windows ($dir/bin/kadrix-qt.so): $reason"
  if [ "$status" -ne 1 ] || [ "$(cat "$dir/said")" != "$expected" ]; then
    echo "FAILED: $name: status $status, said:" >&2
    cat "$dir/said" >&2
    failed=1
  else
    echo "ok: $name"
  fi
done
exit $failed
