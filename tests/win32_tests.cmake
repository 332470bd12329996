# The tests of the Windows build: the plain parts, run by CTest under wine (the toolchain file's
# emulator). GoogleTest is built from Debian's source with the cross compiler.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# A stand-in player: writes the command line it was given and the folder it started in to
# %FAKE_PLAYER_OUT%. A windowed program, as the player is, so it needs no console.
add_executable(fake_player_win32 WIN32 fake_player_win32.cpp)

# One executable per test file: kadrix_win32_tests(<library> <test>...)
function(kadrix_win32_tests library)
  foreach(name IN LISTS ARGN)
    add_executable(${name} ${name}.cpp)
    target_link_libraries(${name} PRIVATE ${library} GTest::gtest_main)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 120)
  endforeach()
endfunction()

kadrix_win32_tests(kadrix_core
  integer_test
  player_args_test
  command_line_test
  launch_win32_test
)
# The launch test finds the fake player beside itself.
add_dependencies(launch_win32_test fake_player_win32)

kadrix_win32_tests(kadrix_core
  ini_file_test
  ini_sessions_test
  os_win32_test
)
target_link_libraries(os_win32_test PRIVATE shell32 ole32 uuid)
# These make and remove files under the prefix's one %APPDATA% (which wine takes from the registry
# whatever the environment says) and at the root of its drive, and one moves %APPDATA% for a
# while, which the launch test reads: they must not run at the same time.
set_tests_properties(ini_file_test ini_sessions_test os_win32_test launch_win32_test PROPERTIES RESOURCE_LOCK user_files)

# What the settings dialog, its cache size field and the folder picker do, with no toolkit.
kadrix_win32_tests(kadrix_core
  layout_test
  spin_rules_test
  settings_behaviour_test
)

# The command-line arguments as start-up takes them, what the main window does, and start-up
# and close as both programs run them, with no toolkit.
kadrix_win32_tests(kadrix_core
  start_arguments_test
)
target_compile_definitions(start_arguments_test PRIVATE KADRIX_VERSION="${KADRIX_VERSION}")
kadrix_win32_tests(kadrix_core
  main_behaviour_test
  program_test
)

# The native windows, driven by window messages and input; the tests need a display for wine.
kadrix_win32_tests(kadrix_win32
  main_window_win32_test
  modal_dialog_win32_test
  spin_edit_win32_test
  settings_dialog_win32_test
  file_dialog_win32_test
  folder_picker_win32_test
  accessibility_win32_test
)
target_link_libraries(accessibility_win32_test PRIVATE oleacc oleaut32 ole32)

# With kadrix.exe's manifest, so they see the controls and the resolution it does.
foreach(name main_window_win32_test modal_dialog_win32_test spin_edit_win32_test settings_dialog_win32_test
    file_dialog_win32_test folder_picker_win32_test accessibility_win32_test)
  target_sources(${name} PRIVATE ${KADRIX_MANIFEST_RC})
endforeach()

# kadrix.exe as a whole, started as a user starts it.
kadrix_win32_tests(kadrix_core
  program_win32_test
)
target_compile_definitions(program_win32_test PRIVATE KADRIX_EXE="$<TARGET_FILE:kadrix>"
  KADRIX_VERSION="${KADRIX_VERSION}")
target_link_libraries(program_win32_test PRIVATE version shell32)
add_dependencies(program_win32_test kadrix fake_player_win32)

# A save at close in a folder that refuses writing, as Program Files to an ordinary user.
add_test(NAME refusing_folder_test COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/refusing_folder_test.sh
  $<TARGET_FILE:program_win32_test> $<TARGET_FILE:kadrix>)
set_tests_properties(refusing_folder_test PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)

# The same windows on a 120 pixels per inch screen, a 125 % one.
add_test(NAME dpi_layout_test COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/dpi_layout_test.sh 120
  $<TARGET_FILE:main_window_win32_test> $<TARGET_FILE:settings_dialog_win32_test>
  $<TARGET_FILE:folder_picker_win32_test>)
set_tests_properties(dpi_layout_test PROPERTIES TIMEOUT 120)

# The installer, installed and uninstalled silently in a prefix of its own, on a display of its own.
if(KADRIX_INSTALLER)
  add_test(NAME installer_test COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/installer_test.sh ${PROJECT_SOURCE_DIR}
    ${KADRIX_INSTALLER} $<TARGET_FILE:kadrix> $<TARGET_FILE:fake_player_win32>)
  set_tests_properties(installer_test PROPERTIES TIMEOUT 240 LABELS launch)
else()
  add_test(NAME installer_test COMMAND sh -c "echo 'no makensis: install nsis' >&2; exit 1")
endif()

# What the portable zip ships, checked on this machine rather than under wine.
add_test(NAME imports_test COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/imports_test.sh ${CMAKE_OBJDUMP} $<TARGET_FILE:kadrix>)
add_test(NAME zip_test COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/zip_test.sh ${CMAKE_COMMAND} ${KADRIX_ZIP} $<TARGET_FILE:kadrix>)
set_tests_properties(imports_test zip_test PROPERTIES TIMEOUT 60)

# The tests that show windows share one display: windows that come up at the same time take the
# activation, and so the focus, from each other. One at a time.
set(window_tests main_window_win32_test modal_dialog_win32_test spin_edit_win32_test
  settings_dialog_win32_test file_dialog_win32_test folder_picker_win32_test program_win32_test
  accessibility_win32_test dpi_layout_test refusing_folder_test)
set_tests_properties(${window_tests} PROPERTIES RESOURCE_LOCK display)
# Labels pick the tests that lean on the display or on started processes, for runs of their own
# (ctest -L 'window|launch'). kadrix.exe as a whole both shows windows and starts the player.
set_tests_properties(${window_tests} PROPERTIES LABELS window)
set_tests_properties(launch_win32_test PROPERTIES LABELS launch)
set_tests_properties(program_win32_test PROPERTIES LABELS "window;launch")
set_tests_properties(refusing_folder_test PROPERTIES LABELS "window;launch")
# kadrix.exe in a folder of any name must leave %APPDATA%\kadrix alone, which the settings tests use.
set_tests_properties(program_win32_test PROPERTIES RESOURCE_LOCK "display;user_files")
