# The JUCE modules are compiled once into one static library that the application and every
# test program link.
# The modules and settings are named once here; the Windows compile check takes the same.
set(KRD_JUCE_MODULES juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra juce_cryptography)
set(KRD_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_MODAL_LOOPS_PERMITTED=1)
foreach(module IN LISTS KRD_JUCE_MODULES)
    list(APPEND KRD_JUCE_DEFINITIONS JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()

add_library(krd_juce STATIC)
list(TRANSFORM KRD_JUCE_MODULES PREPEND juce:: OUTPUT_VARIABLE krd_juce_module_targets)
target_link_libraries(krd_juce
    PRIVATE ${krd_juce_module_targets}
    PUBLIC juce::juce_recommended_config_flags)
target_compile_definitions(krd_juce
    PUBLIC
        JUCE_USE_CURL=1
        ${KRD_JUCE_DEFINITIONS}
    INTERFACE
        $<TARGET_PROPERTY:krd_juce,COMPILE_DEFINITIONS>)
target_include_directories(krd_juce SYSTEM INTERFACE $<TARGET_PROPERTY:krd_juce,INCLUDE_DIRECTORIES>)
# JUCE's own sources are not ours to warn about.
target_compile_options(krd_juce PRIVATE -w)
set_target_properties(krd_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)
# Debian builds JUCE against the system's zlib, libpng and libjpeg (and libcurl on Linux); for
# Windows they are static libraries built beforehand (scripts/prepare-windows-deps.sh).
if(WIN32)
    set(ZLIB_USE_STATIC_LIBS ON)  # no DLLs beside the program
    find_package(ZLIB REQUIRED)
    find_package(PNG REQUIRED)
    find_package(JPEG REQUIRED)
    target_link_libraries(krd_juce PUBLIC PNG::PNG JPEG::JPEG ZLIB::ZLIB)
else()
    target_link_libraries(krd_juce PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS juce::pkgconfig_JUCE_CURL_LINUX_DEPS)
endif()
