# What a user downloads: the program (with the OpenMP DLL where it is one)
# and a short README, in a .zip for Windows and a .tar.gz elsewhere, named
# strovane-<version>-<platform>.
install(TARGETS strovane strovane-compare strovane-rounds RUNTIME DESTINATION .)
if(STROVANE_RUNTIME_DLLS)
  install(FILES ${STROVANE_RUNTIME_DLLS} DESTINATION .)
endif()

# The platform in the name is the target's system and processor as the
# toolchain file (or, for a native build, the build machine) states them:
# linux-x86_64, linux-arm64, windows-arm64, and windows-x64, the name
# Windows itself gives x86_64.
string(TOLOWER "${CMAKE_SYSTEM_NAME}" strovane_system)
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" strovane_processor)
if(strovane_processor MATCHES "^(arm64|aarch64)$")
  set(strovane_processor arm64)
elseif(strovane_processor MATCHES "^(amd64|x86_64|x64)$")
  set(strovane_processor x86_64)
endif()
if(strovane_system STREQUAL "windows" AND strovane_processor STREQUAL "x86_64")
  set(strovane_processor x64)
endif()
set(strovane_platform "${strovane_system}-${strovane_processor}")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(strovane_readme_name README.txt)
  set(strovane_program_name strovane.exe)
else()
  set(CPACK_GENERATOR TGZ)
  set(strovane_readme_name README)
  set(strovane_program_name strovane)
endif()

set(strovane_runtime_note "")
if(STROVANE_RUNTIME_DLLS)
  set(strovane_runtime_note "libomp.dll, the OpenMP runtime, must stay in the same folder as the three programs.")
endif()
if(WIN32)
  set(strovane_newlines CRLF)
else()
  set(strovane_newlines UNIX)
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/README.in ${PROJECT_BINARY_DIR}/packaging/${strovane_readme_name} @ONLY
               NEWLINE_STYLE ${strovane_newlines})
install(FILES ${PROJECT_BINARY_DIR}/packaging/${strovane_readme_name} DESTINATION .)

set(CPACK_PACKAGE_NAME strovane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME "strovane-${PROJECT_VERSION}-${strovane_platform}")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_SOURCE_DIR}/build/packages")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
