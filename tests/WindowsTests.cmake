# The test programs of the Windows build: the tests whose code and fixtures build for Windows,
# and the tests of the Windows platform calls. ctest runs them under Wine (see
# scripts/wine-run.sh, the cross-compiling emulator).
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(support ${CMAKE_CURRENT_SOURCE_DIR}/support)
add_library(krd_test_support STATIC
    ${support}/TestMain.cpp ${support}/ScopedVariable.cpp ${support}/UniqueTemporaryFolder.cpp
    ${support}/PeImageBuilder.cpp ${support}/windows/TestProcessWindows.cpp)
target_include_directories(krd_test_support PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(krd_test_support PRIVATE ${KRD_WARNINGS})
# Wine sees the host's files on drive Z:.
target_compile_definitions(krd_test_support PUBLIC KRD_SOURCE_DIR="Z:${CMAKE_SOURCE_DIR}")
target_link_libraries(krd_test_support PUBLIC krd_app gtest)

add_executable(krd_exit_with ${CMAKE_CURRENT_SOURCE_DIR}/platform/windows/helper/ExitWith.cpp)

# ctest name -> its sources
set(KRD_WINDOWS_TEST_PROGRAMS platform/windows services/guards services/common)
set(KRD_TEST_SOURCES_platform/windows
    platform/windows/WindowsPlatformTests.cpp platform/CredentialStoreTests.cpp platform/PeVersionResourceTests.cpp)
set(KRD_TEST_SOURCES_services/guards services/guards/GuardTests.cpp)
set(KRD_TEST_SOURCES_services/common services/common/RandomNameTest.cpp)

foreach(name IN LISTS KRD_WINDOWS_TEST_PROGRAMS)
    string(REPLACE "/" "_" program test_${name})
    list(TRANSFORM KRD_TEST_SOURCES_${name} PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
    add_executable(${program} ${sources})
    target_compile_options(${program} PRIVATE ${KRD_WARNINGS})
    target_link_libraries(${program} PRIVATE krd_test_support)
    add_test(NAME windows/${name} COMMAND ${program})
    set_tests_properties(windows/${name} PROPERTIES TIMEOUT 600 ENVIRONMENT WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix)
endforeach()

add_dependencies(test_platform_windows krd_exit_with)
target_compile_definitions(test_platform_windows PRIVATE
    KRD_EXIT_WITH_PATH="Z:$<TARGET_FILE:krd_exit_with>")
