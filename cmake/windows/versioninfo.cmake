# cd_add_version_resource(TARGET DESCRIPTION): the program's version, product name, description
# and copyright with its licence (from LICENSE), for the file's properties on Windows.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE cd_copyright_lines REGEX "^Copyright")
list(GET cd_copyright_lines 0 CD_COPYRIGHT)
set(CD_VENDOR "the Code distance authors")

function(cd_add_version_resource target description)
  get_target_property(CD_FILE_NAME ${target} OUTPUT_NAME)
  if(NOT CD_FILE_NAME)
    set(CD_FILE_NAME ${target})
  endif()
  set(CD_FILE_DESCRIPTION ${description})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/versioninfo.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
