# ccache, when present. juce_core uses __DATE__ and __TIME__, which defeat the cache unless
# the time macros are declared harmless. Paths are hashed relative to the source tree, so that
# two checkouts of the project share their cache.
find_program(KRD_CCACHE ccache)
if(KRD_CCACHE)
    set(launcher ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=time_macros CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${KRD_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
