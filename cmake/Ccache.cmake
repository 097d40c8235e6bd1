# ccache, when present. juce_core uses __DATE__ and __TIME__, which defeat the cache unless
# the time macros are declared harmless.
find_program(KRD_CCACHE ccache)
if(KRD_CCACHE)
    set(launcher ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=time_macros ${KRD_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
