# The application manifest (Windows 10/11, the UTF-8 code page, long paths,
# no elevation) and the version resource of a Windows program, compiled by
# the toolchain's resource compiler into the program.
enable_language(RC)

# 2023.03.06 as the four numbers of a version resource: 2023,3,6,0.
set(strovane_version_numbers "")
foreach(part IN ITEMS PROJECT_VERSION_MAJOR PROJECT_VERSION_MINOR PROJECT_VERSION_PATCH)
  string(REGEX REPLACE "^0+([0-9])" "\\1" number "${${part}}")
  list(APPEND strovane_version_numbers "${number}")
endforeach()
list(APPEND strovane_version_numbers 0)
list(JOIN strovane_version_numbers "," strovane_file_version_commas)
list(JOIN strovane_version_numbers "." strovane_file_version_dots)

function(strovane_windows_resources target description)
  set(strovane_resource_name "${target}")
  set(strovane_resource_description "${description}")
  set(strovane_manifest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in "${strovane_manifest_file}" @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS "${strovane_manifest_file}")
endfunction()
