# Windows on ARM64 with a clang-based MinGW-w64 compiler for aarch64-w64-mingw32:
# the Zig wrappers that tools/prepare-windows-arm64 makes, or an llvm-mingw
# installation (set STROVANE_MINGW_ARM64 to the folder holding its bin/).
# OpenMP comes from LLVM's runtime, which on Windows is only a DLL: libomp.dll
# ships beside the programs (STROVANE_RUNTIME_DLLS).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ARM64)

set(strovane_cache "$ENV{STROVANE_CACHE}")
if(NOT strovane_cache)
  if(DEFINED ENV{XDG_CACHE_HOME})
    set(strovane_cache "$ENV{XDG_CACHE_HOME}/strovane-toolchains")
  else()
    set(strovane_cache "$ENV{HOME}/.cache/strovane-toolchains")
  endif()
endif()
set(STROVANE_MINGW_ARM64 "${strovane_cache}/aarch64-w64-mingw32" CACHE PATH "A clang MinGW-w64 toolchain for aarch64-w64-mingw32")
set(STROVANE_LIBOMP_ARM64 "${STROVANE_MINGW_ARM64}/libomp" CACHE PATH "LLVM's OpenMP runtime built for aarch64-w64-mingw32")
set(STROVANE_WINE_ARM64 "${strovane_cache}/wine-arm64/usr/lib/wine/wine64" CACHE FILEPATH "Wine's ARM64 loader")

set(CMAKE_C_COMPILER "${STROVANE_MINGW_ARM64}/bin/aarch64-w64-mingw32-clang")
set(CMAKE_CXX_COMPILER "${STROVANE_MINGW_ARM64}/bin/aarch64-w64-mingw32-clang++")
set(CMAKE_AR "${STROVANE_MINGW_ARM64}/bin/aarch64-w64-mingw32-ar" CACHE FILEPATH "")
set(CMAKE_RANLIB "${STROVANE_MINGW_ARM64}/bin/aarch64-w64-mingw32-ranlib" CACHE FILEPATH "")
set(CMAKE_RC_COMPILER "${STROVANE_MINGW_ARM64}/bin/aarch64-w64-mingw32-windres")

set(CMAKE_FIND_ROOT_PATH "${STROVANE_MINGW_ARM64}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(OpenMP_CXX_FLAGS "-fopenmp=libomp -I${STROVANE_LIBOMP_ARM64}/include" CACHE STRING "")
set(OpenMP_CXX_LIB_NAMES "omp" CACHE STRING "")
set(OpenMP_omp_LIBRARY "${STROVANE_LIBOMP_ARM64}/lib/libomp.dll.a" CACHE FILEPATH "")
set(STROVANE_RUNTIME_DLLS "${STROVANE_LIBOMP_ARM64}/bin/libomp.dll" CACHE STRING "")

# Programs built here, the tests among them, run under ARM64 Wine through qemu.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../../tools/wine-exec" "${STROVANE_WINE_ARM64}")

# Zig's clang refuses a header to precompile ("language 'h' is unsupported").
set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
