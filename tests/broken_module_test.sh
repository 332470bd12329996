#!/usr/bin/env bash
# A windows module that cannot be this program's is told of in one line, with status 1, and is
# never loaded: cut short anywhere (once it was mapped past its end and the program died of SIGBUS
# without a word), another build's, or not a module at all. Nor is a whole one that someone else
# could have written, run as an ordinary user (nobody, under root) against another user's files;
# a link to one that no one else could is followed and loaded.
# broken_module_test.sh KADRIX CLOSE_WINDOW
set -euo pipefail
kadrix=$1 closer=$2 module=$(dirname "$1")/kadrix-qt.so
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

# As the user the test is about: nobody, when we are root, for whom root's files are trusted and
# daemon's are another user's.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chmod 755 "$dir"
  # The sanitizers' leak suppressions, where nobody can read them: a build under root's home is
  # out of reach, and a leak check that cannot read them ends the program.
  if [[ ${LSAN_OPTIONS:-} =~ (^|:)suppressions=([^:]*) ]]; then
    supp=${BASH_REMATCH[2]}
    cp "$supp" "$dir/lsan.supp" && chmod 644 "$dir/lsan.supp"
    export LSAN_OPTIONS=${LSAN_OPTIONS/"$supp"/"$dir/lsan.supp"}
  fi
fi
mkdir -p "$dir/config" "$dir/runtime"
chmod 700 "$dir/runtime"
[ ${#as_user[@]} -eq 0 ] || chown nobody:nogroup "$dir/config" "$dir/runtime"

whole() { cp "$module" "$dir/bin/kadrix-qt.so"; }
others_write_it() { whole; chmod o+w "$dir/bin/kadrix-qt.so"; }
group_writes_it() { whole; chmod g+w "$dir/bin/kadrix-qt.so"; }
others_write_its_folder() { whole; chmod 1777 "$dir/bin"; }
another_users() { whole; chown daemon "$dir/bin/kadrix-qt.so"; }
linked() { mkdir -p "$dir/lib"; cp "$module" "$dir/lib/kadrix-qt.so"; ln -s "$dir/lib/kadrix-qt.so" "$dir/bin/kadrix-qt.so"; }
linked_to_one_others_write() { linked; chmod o+w "$dir/lib/kadrix-qt.so"; }
linked_into_a_folder_others_write() { linked; chmod 777 "$dir/lib"; }

# name|what makes the module|the reason told; none: it is loaded
trust_rows=(
  "others may write it|others_write_it|others may write it"
  "its group may write it|group_writes_it|others in its group may write it"
  "others may write its folder|others_write_its_folder|others may write its folder $dir/bin"
  "another user's|another_users|it belongs to another user"
  "a link to one others may write|linked_to_one_others_write|others may write it"
  "a link into a folder others may write|linked_into_a_folder_others_write|others may write the folder $dir/lib it leads to"
  "a link to one of root's|linked|"
)
if [ ${#as_user[@]} -eq 0 ]; then
  # Ourselves: daemon's file cannot be made, and our own group may be ours alone.
  trust_rows=("${trust_rows[0]}" "${trust_rows[2]}" "${trust_rows[4]}" "${trust_rows[5]}" "${trust_rows[6]}")
fi
for row in "${trust_rows[@]}"; do
  IFS='|' read -r name make reason <<<"$row"
  rm -rf "$dir/bin" "$dir/lib" && mkdir "$dir/bin"
  cp "$kadrix" "$dir/bin/"
  $make
  status=0
  if [ -z "$reason" ]; then
    # Loaded: its window comes up, and closes as a user closes it.
    XDG_RUNTIME_DIR=$dir/runtime "${as_user[@]}" "$dir/bin/kadrix" 2>"$dir/said" >/dev/null </dev/null &
    pid=$!
    if "$closer" kadrix 20 && wait $pid; then
      echo "ok: $name"
    else
      kill $pid 2>/dev/null || true
      echo "FAILED: $name: its window never came up and closed, said:" >&2
      cat "$dir/said" >&2
      failed=1
    fi
    continue
  fi
  timeout 20 "${as_user[@]}" "$dir/bin/kadrix" 2>"$dir/said" >/dev/null </dev/null || status=$?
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
