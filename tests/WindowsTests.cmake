# The test programs of the Windows build: the tests whose code and fixtures build for Windows,
# and the tests of the Windows platform calls. ctest runs them under Wine (see
# scripts/wine-run.sh, the cross-compiling emulator).
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB KRD_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support/windows/*.cpp)
# Rename faults are injected by interposing the C library's rename, which only the Linux build can do.
list(FILTER KRD_TEST_SUPPORT_SOURCES EXCLUDE REGEX "/RenameFaults\\.cpp$")
add_library(krd_test_support STATIC ${KRD_TEST_SUPPORT_SOURCES})
target_include_directories(krd_test_support PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(krd_test_support PRIVATE ${KRD_WARNINGS})
# Wine sees the host's files on drive Z:.
target_compile_definitions(krd_test_support PUBLIC
    KRD_SOURCE_DIR="Z:${CMAKE_SOURCE_DIR}"
    KRD_APP_PATH="Z:$<TARGET_FILE:KRDSoftwareCenter>")
target_link_libraries(krd_test_support PUBLIC krd_app gtest crypt32)
# The HTTPS test backend runs on the host, started through Wine's "start /unix".
find_program(KRD_HOST_PYTHON python3 REQUIRED)
target_compile_definitions(krd_test_support PRIVATE KRD_HOST_PYTHON="${KRD_HOST_PYTHON}")

# Wine kills a process with SIGKILL when the Unix side of its exit outlasts half a second after its
# last thread, which a loaded machine can make happen to a test program that passed: each Windows
# test runs through a program that exits with the code Windows recorded (see scripts/wine-run.sh).
add_executable(krd_keep_exit_code ${CMAKE_CURRENT_SOURCE_DIR}/support/windows/runner/KeepExitCode.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/windows/WineStartRetry.cpp)
target_include_directories(krd_keep_exit_code PRIVATE ${CMAKE_SOURCE_DIR})

add_executable(krd_exit_with ${CMAKE_CURRENT_SOURCE_DIR}/platform/windows/helper/ExitWith.cpp)
add_executable(krd_write_marker ${CMAKE_CURRENT_SOURCE_DIR}/platform/windows/helper/WriteMarker.cpp)
# The stand-in installer of the download tasks' packages, which the support library copies.
add_executable(krd_stand_in_setup ${CMAKE_CURRENT_SOURCE_DIR}/platform/windows/helper/StandInSetup.cpp)
target_compile_definitions(krd_test_support PRIVATE KRD_STAND_IN_SETUP_PATH="Z:$<TARGET_FILE:krd_stand_in_setup>")

# Test folders whose code and fixtures build for Windows, each one program as in the Linux build,
# and the Windows platform program, which also takes the portable tests of tests/platform.
set(KRD_WINDOWS_TEST_DIRS
    services/guards services/common services/catalogue services/detection
    app/look app/library app/club app/shell app/render plus/catalogue plus/relay
    app/window services/backend services/download services/update plus/media app/tasks)
foreach(dir IN LISTS KRD_WINDOWS_TEST_DIRS)
    file(GLOB KRD_TEST_SOURCES_${dir} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
endforeach()
# The relay over Winsock; curl and GStreamer, which read through it in the Linux build, are not here.
list(FILTER KRD_TEST_SOURCES_plus/relay EXCLUDE REGEX "/RelayToolsTests\\.cpp$")
# The demo backend is started the way scripts/start.sh starts it, a host tool of the Linux build.
list(FILTER KRD_TEST_SOURCES_services/backend EXCLUDE REGEX "/DemoBackendTests\\.cpp$")
# A full disk is made with a file size limit, which only the Linux build can set.
list(FILTER KRD_TEST_SOURCES_services/download EXCLUDE REGEX "/SaveStreamWriteFailureTest\\.cpp$")
# An installation cut short is made by interposing the C library's rename, which only the Linux build can do.
list(FILTER KRD_TEST_SOURCES_app/tasks EXCLUDE REGEX "/StartupRecoveryTests\\.cpp$")
list(APPEND KRD_WINDOWS_TEST_DIRS platform/windows)
set(KRD_TEST_SOURCES_platform/windows
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/windows/WindowsPlatformTests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/windows/WindowsInstallerTests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/windows/WindowsUpdateLaunchTests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/windows/WindowsSessionTests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/windows/MediaEngineWindowsTests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/windows/NativeVideoWindowsTests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/windows/VideoWindowHostTests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/CredentialStoreTests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/PeVersionResourceTests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/FileRenameTests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/CheckedFileOutputTests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/SocketControlTests.cpp)
# The HTTP stream over WinINet and the test backend it talks to.
list(APPEND KRD_WINDOWS_TEST_DIRS platform/http)
set(KRD_TEST_SOURCES_platform/http
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/HttpStreamTests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/TestBackendTests.cpp)

foreach(name IN LISTS KRD_WINDOWS_TEST_DIRS)
    string(REPLACE "/" "_" program test_${name})
    add_executable(${program} ${KRD_TEST_SOURCES_${name}})
    target_compile_options(${program} PRIVATE ${KRD_WARNINGS})
    target_link_libraries(${program} PRIVATE krd_test_support)
    add_test(NAME windows/${name} COMMAND ${program})
    set_tests_properties(windows/${name} PROPERTIES TIMEOUT 600 ENVIRONMENT WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix)
endforeach()
# The task program's sandboxes change settings of the whole prefix (the user's AppData folder, the
# credential store's key) that the programs running beside it must not see: it has a prefix of its own.
# A test whose backend did not start fails in its SetUp with the step that failed, instead of
# showing a refused first exchange.
set_tests_properties(windows/app/tasks PROPERTIES ENVIRONMENT WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-tasks)
# A second start of the application hands over by sending to every JUCE message window of the
# desktop, waiting up to 8 s for each; the programs beside it answer only between their tests.
set_tests_properties(windows/app/shell PROPERTIES ENVIRONMENT WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-shell)
# The application windows those tests open must not come over the window whose tooltip waits for
# the mouse.
set_tests_properties(windows/app/shell windows/app/window PROPERTIES RESOURCE_LOCK display)

# Fixtures of the Windows platform tests: a stand-in program, an MSI package made with wixl, and a
# folder behind a symbolic link of the host.
find_program(KRD_WIXL wixl REQUIRED)
set(msi_folder ${CMAKE_CURRENT_BINARY_DIR}/msi)
file(WRITE ${msi_folder}/readme.txt "installed by msiexec\n")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/platform/windows/fixtures/TestPackage.wxs ${msi_folder}/TestPackage.wxs COPYONLY)
add_custom_command(OUTPUT ${msi_folder}/TestPackage.msi
    COMMAND ${KRD_WIXL} -a x64 TestPackage.wxs -o TestPackage.msi
    WORKING_DIRECTORY ${msi_folder}
    DEPENDS ${msi_folder}/TestPackage.wxs)
add_custom_target(krd_test_msi DEPENDS ${msi_folder}/TestPackage.msi)

set(reparse_folder ${CMAKE_CURRENT_BINARY_DIR}/reparse)
file(MAKE_DIRECTORY ${reparse_folder}/target)
file(CREATE_LINK ${reparse_folder}/target ${reparse_folder}/link SYMBOLIC)

add_dependencies(test_platform_windows krd_exit_with krd_write_marker krd_test_msi)
add_dependencies(test_app_tasks krd_stand_in_setup)
target_compile_definitions(test_platform_windows PRIVATE
    KRD_EXIT_WITH_PATH="Z:$<TARGET_FILE:krd_exit_with>"
    KRD_WRITE_MARKER_PATH="Z:$<TARGET_FILE:krd_write_marker>"
    KRD_TEST_MSI_PATH="Z:${msi_folder}/TestPackage.msi"
    KRD_REPARSE_LINK_PATH="Z:${reparse_folder}/link"
    KRD_REPARSE_TARGET_PATH="Z:${reparse_folder}/target")

# The Windows program renders the pages as the Linux one does (given the Linux program's path).
if(KRD_LINUX_PROGRAM)
    add_test(NAME windows/render-matches-linux
             COMMAND ${CMAKE_SOURCE_DIR}/scripts/compare-renders.sh ${KRD_LINUX_PROGRAM} $<TARGET_FILE:KRDSoftwareCenter>)
    set_tests_properties(windows/render-matches-linux PROPERTIES TIMEOUT 600 ENVIRONMENT WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix)
endif()

# The test backend signs its certificates so that Wine's crypt32 verifies them.
add_test(NAME windows/backend-certificates
         COMMAND ${KRD_HOST_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/backend/test_certificates.py)
# A backend started by a Windows test program ends only with that program's lifeline connection.
add_test(NAME windows/backend-lifeline
         COMMAND ${KRD_HOST_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/backend/test_lifeline.py)
# A program whose Unix-side exit is slow is killed by Wine, yet its test passes through the runner.
add_test(NAME windows/keep-exit-code
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/windows/runner/test-keep-exit-code.sh $<TARGET_FILE:krd_exit_with>)
set_tests_properties(windows/keep-exit-code PROPERTIES ENVIRONMENT WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix)

get_property(windows_tests DIRECTORY PROPERTY TESTS)
set_property(TEST ${windows_tests} APPEND PROPERTY ENVIRONMENT KRD_WINE_RUNNER=$<TARGET_FILE:krd_keep_exit_code>)
