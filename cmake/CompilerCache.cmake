# Every build of the tree (main, fuzz, ThreadSanitizer, AddressSanitizer) compiles through ccache,
# keyed so that a clone in another folder finds what any other clone compiled: paths under the
# source root are hashed relative to it, the working directory is not hashed, and the debug
# information names sources relative to the root, so an object taken from another clone's compile
# is the one this clone would have made.
# Sources compiled with a precompiled header are cached only when ccache may pass over the header's
# defines and time stamps; the header holds standard headers alone (cmake/PrecompiledHeaders.cmake).
function(quillmere_use_compiler_cache root)
  find_program(CCACHE_PROGRAM ccache)
  if(NOT CCACHE_PROGRAM)
    return()
  endif()
  set(launcher env
      CCACHE_BASEDIR=${root}
      CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher} PARENT_SCOPE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher} PARENT_SCOPE)
  add_compile_options(-ffile-prefix-map=${root}/=)
  # clang stamps its precompiled headers with their build time unless told not to, and ccache
  # refuses to cache a source whose header carries a stamp.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()
