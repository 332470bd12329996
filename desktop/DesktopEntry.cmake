# Run at install time, when the prefix is known: installs the desktop entry. Under /usr the
# entry names kadrix by its name, which is on PATH, and is the file as it stands. Under any other
# prefix, ~/.local above all, whose bin folder is on PATH only from the next login and for which
# GIO hides an entry whose program it cannot find, Exec and TryExec name the program by its full
# path.
# Set before it runs: KADRIX_DESKTOP_SOURCE (the entry), KADRIX_DESKTOP_WORK (a file to write
# the changed entry in), KADRIX_BINDIR (the program's folder, relative to the prefix or not).
cmake_path(SET prefix NORMALIZE "${CMAKE_INSTALL_PREFIX}/")
set(destination "${CMAKE_INSTALL_PREFIX}/share/applications")
if(prefix STREQUAL "/usr/")
  file(INSTALL DESTINATION "${destination}" TYPE FILE FILES "${KADRIX_DESKTOP_SOURCE}")
  return()
endif()

cmake_path(ABSOLUTE_PATH KADRIX_BINDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE OUTPUT_VARIABLE bindir)
set(program "${bindir}/kadrix")
# A desktop entry's string escapes: a backslash doubled, and control characters as \n, \t, \r.
function(kadrix_entry_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
# Exec is a command line: a path with a reserved character is quoted, and in the quotes ", `, $
# and \ are escaped; % is a field code unless doubled.
set(argument "${program}")
string(REPLACE "%" "%%" argument "${argument}")
if(argument MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" argument "${argument}")
  set(argument "\"${argument}\"")
endif()
kadrix_entry_string(exec "${argument}")
kadrix_entry_string(tryExec "${program}")

file(READ "${KADRIX_DESKTOP_SOURCE}" entry)
string(REPLACE "\nExec=kadrix " "\nExec=${exec} " entry "${entry}")
string(REPLACE "\nTryExec=kadrix\n" "\nTryExec=${tryExec}\n" entry "${entry}")
file(WRITE "${KADRIX_DESKTOP_WORK}/kadrix.desktop" "${entry}")
file(INSTALL DESTINATION "${destination}" TYPE FILE FILES "${KADRIX_DESKTOP_WORK}/kadrix.desktop")
