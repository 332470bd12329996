#!/bin/sh
# kadrix starts the player before any toolkit is loaded: the program itself, and every library
# it pulls in, holds no Qt and no fontconfig. Those come only with the windows module, which it
# loads once the player runs, and with fontconfig's own loading when the font is looked up.
# first_stage_libraries_test.sh PROGRAM MODULE
set -eu
program=$1
module=$2

# The whole tree the loader would map, by name.
libraries() {
  LC_ALL=C ldd "$1" | sed -n 's/^[[:space:]]*\([^[:space:]]*\.so[^[:space:]]*\).*/\1/p'
}
forbidden() {
  grep -E '^lib(Qt[0-9]|fontconfig)' || true
}

# The module needs Qt by these names: the check reads what it should.
if [ -z "$(libraries "$module" | forbidden)" ]; then
  echo "FAIL: no Qt library read from $module; the listing was not read" >&2
  exit 1
fi

found=$(libraries "$program" | forbidden)
if [ -n "$found" ]; then
  echo "FAIL: $program needs" $found >&2
  exit 1
fi
echo "no Qt or fontconfig in:" $(libraries "$program")
