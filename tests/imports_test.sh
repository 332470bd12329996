#!/bin/sh
# kadrix.exe is one static file: every DLL it imports is a part of Windows, none from the
# compiler (libstdc++, libgcc, libwinpthread) or any other library that would have to ship
# beside it.
# imports_test.sh OBJDUMP EXE
set -eu
objdump=$1
exe=$2

# Windows' own DLLs, lower case.
system_dlls="advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll
oleacc.dll oleaut32.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll"

imports=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
# Every Windows program imports kernel32; without it the listing itself was not read.
case " $(echo $imports) " in
*" kernel32.dll "*) ;;
*)
  echo "FAIL: no import of kernel32.dll read from $exe" >&2
  exit 1
  ;;
esac

failed=0
for dll in $imports; do
  case " $(echo $system_dlls) " in
  *" $dll "*) ;;
  *)
    echo "FAIL: $exe imports $dll, which is no part of Windows" >&2
    failed=1
    ;;
  esac
done
[ "$failed" -eq 0 ] && echo "imports only Windows' own DLLs:" $imports
exit "$failed"
