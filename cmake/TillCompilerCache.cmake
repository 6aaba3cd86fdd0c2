# ccache, when present, for every compile. The base folder is the source tree, so that two
# checkouts of the project (worktrees, a CI clone) share one cache: paths become relative to it.
find_program(TILL_CCACHE ccache)
if(TILL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # Precompiled headers need the sloppiness below (and -fpch-preprocess, see till_pch) to be
  # cached.
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${TILL_CCACHE})
endif()

# Test programs spend their time in the optimised libraries they link; their own sources are
# compiled without optimisation, which halves what the test build costs.
function(till_quick_compile target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# till_pch(<target> <header>... | REUSE_FROM <target>): precompiled headers, parsed once per
# target instead of once per file.
function(till_pch target)
  target_precompile_headers(${target} ${ARGN})
  if(TILL_CCACHE)
    target_compile_options(${target} PRIVATE -fpch-preprocess)
  endif()
endfunction()
