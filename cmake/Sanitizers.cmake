# Sanitizer and fuzzing builds. Each one is a build folder of its own (scripts/test-sanitizers.sh,
# scripts/fuzz.sh). The flags go on every target of the tree, the JUCE library included, so that
# the framework's code we run is checked the same way as ours.
set(KRD_SANITIZE "" CACHE STRING "Sanitizers for the whole build: address (with undefined behaviour), thread, or empty")
set_property(CACHE KRD_SANITIZE PROPERTY STRINGS "" address thread)
option(KRD_FUZZ "Build the libFuzzer targets of fuzz/ (clang only), with address and undefined behaviour sanitizers" OFF)

set(krd_address_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)

if(KRD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "KRD_FUZZ needs clang (configure with CC=clang CXX=clang++)")
    endif()
    if(KRD_SANITIZE)
        message(FATAL_ERROR "KRD_FUZZ brings its own sanitizers: leave KRD_SANITIZE empty")
    endif()
    # Coverage for the fuzzer in every library; only the fuzz programs link libFuzzer's main.
    set(krd_sanitizer_flags -fsanitize=fuzzer-no-link ${krd_address_flags})
    # The parsers under test run in juce_core. The graphics and GUI modules, which no target
    # exercises, are left unoptimised: instrumented at -O2 they take three times as long to build.
    foreach(module IN ITEMS juce_graphics juce_gui_basics juce_gui_extra)
        set_source_files_properties(${JUCE_MODULES_DIR}/${module}/${module}.cpp PROPERTIES COMPILE_OPTIONS -O0)
    endforeach()
elseif(KRD_SANITIZE STREQUAL "address")
    set(krd_sanitizer_flags ${krd_address_flags})
elseif(KRD_SANITIZE STREQUAL "thread")
    set(krd_sanitizer_flags -fsanitize=thread)
elseif(KRD_SANITIZE)
    message(FATAL_ERROR "KRD_SANITIZE must be address, thread or empty, not '${KRD_SANITIZE}'")
endif()

if(krd_sanitizer_flags)
    add_compile_options(${krd_sanitizer_flags} -fno-omit-frame-pointer)
    add_link_options(${krd_sanitizer_flags})
endif()
