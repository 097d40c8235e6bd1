# The test programs of the Windows build: the tests whose code and fixtures build for Windows,
# and the tests of the Windows platform calls. ctest runs them under Wine (see
# scripts/wine-run.sh, the cross-compiling emulator).
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(support ${CMAKE_CURRENT_SOURCE_DIR}/support)
add_library(krd_test_support STATIC
    ${support}/TestMain.cpp ${support}/ScopedVariable.cpp ${support}/UniqueTemporaryFolder.cpp
    ${support}/PeImageBuilder.cpp ${support}/InstallationRoots.cpp ${support}/ZipBuilder.cpp
    ${support}/windows/TestProcessWindows.cpp)
target_include_directories(krd_test_support PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(krd_test_support PRIVATE ${KRD_WARNINGS})
# Wine sees the host's files on drive Z:.
target_compile_definitions(krd_test_support PUBLIC
    KRD_SOURCE_DIR="Z:${CMAKE_SOURCE_DIR}"
    KRD_APP_PATH="Z:$<TARGET_FILE:KRDSoftwareCenter>")
target_link_libraries(krd_test_support PUBLIC krd_app gtest)

add_executable(krd_exit_with ${CMAKE_CURRENT_SOURCE_DIR}/platform/windows/helper/ExitWith.cpp)

# Test folders whose code and fixtures build for Windows, each one program as in the Linux build,
# and the Windows platform program, which also takes the portable tests of tests/platform.
set(KRD_WINDOWS_TEST_DIRS
    services/guards services/common services/catalogue services/detection
    app/look app/library app/club app/shell plus/catalogue)
foreach(dir IN LISTS KRD_WINDOWS_TEST_DIRS)
    file(GLOB KRD_TEST_SOURCES_${dir} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
endforeach()
list(APPEND KRD_WINDOWS_TEST_DIRS platform/windows)
set(KRD_TEST_SOURCES_platform/windows
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/windows/WindowsPlatformTests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/CredentialStoreTests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/PeVersionResourceTests.cpp)

foreach(name IN LISTS KRD_WINDOWS_TEST_DIRS)
    string(REPLACE "/" "_" program test_${name})
    add_executable(${program} ${KRD_TEST_SOURCES_${name}})
    target_compile_options(${program} PRIVATE ${KRD_WARNINGS})
    target_link_libraries(${program} PRIVATE krd_test_support)
    add_test(NAME windows/${name} COMMAND ${program})
    set_tests_properties(windows/${name} PROPERTIES TIMEOUT 600 ENVIRONMENT WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix)
endforeach()

add_dependencies(test_platform_windows krd_exit_with)
target_compile_definitions(test_platform_windows PRIVATE
    KRD_EXIT_WITH_PATH="Z:$<TARGET_FILE:krd_exit_with>")
