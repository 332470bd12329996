#!/bin/sh
# The three windows on a screen of another resolution keep their layout, scaled, in 8 points of
# MS Sans Serif at that resolution: runs their layout tests with wine's LogPixels set to DPI, and
# sets it back at the end. Holds the display, so no other window test runs meanwhile.
# dpi_layout_test.sh DPI TEST.exe...
set -eu
dpi=$1
shift
key='HKCU\Control Panel\Desktop'
restore() {
  WINEDEBUG=-all wine reg delete "$key" /v LogPixels /f >/dev/null 2>&1 || true
}
trap restore EXIT
WINEDEBUG=-all wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
# The tests fail when they see another resolution than the one set here.
export KADRIX_TEST_DPI="$dpi"
failed=0
for test in "$@"; do
  WINEDEBUG=-all wine "$test" --gtest_brief=1 --gtest_filter='*Layout*:*MSSansSerif*:*NoControlIsUnder*:*Indents*' || failed=1
done
exit "$failed"
