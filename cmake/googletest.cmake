# GoogleTest for the tests: the one installed for the target (find_package),
# or else built with the tests from the sources Debian's libgtest-dev and
# googletest packages ship, so that a cross build's workflow preset is one
# command. The cross toolchains look for packages only under their target's
# root, so the build machine's own GoogleTest is never taken for a target's.
find_package(GTest QUIET)
if(NOT GTest_FOUND)
  set(STROVANE_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH
      "GoogleTest sources, built with the tests where none is installed for the target")
  if(NOT EXISTS "${STROVANE_GOOGLETEST_SOURCE}/CMakeLists.txt")
    message(FATAL_ERROR "No GoogleTest is installed for this target and no GoogleTest sources are at "
                        "${STROVANE_GOOGLETEST_SOURCE} (apt-get install libgtest-dev, "
                        "or set STROVANE_GOOGLETEST_SOURCE)")
  endif()
  message(STATUS "GoogleTest: building it from ${STROVANE_GOOGLETEST_SOURCE}")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  # GoogleTest's own code is built with its own warnings, not ours.
  get_directory_property(strovane_compile_options COMPILE_OPTIONS)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
  add_subdirectory("${STROVANE_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${strovane_compile_options}")
endif()
