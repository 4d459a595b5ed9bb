# @brief Include folders that keep each layer's insides to itself.
#
# cd_layer_headers(<name> PUBLIC <header>... | PUBLIC_GLOB <pattern>)
# makes two interface targets for the source folder <name>/:
#   codedistance::<name>_headers    what the libraries of that folder give whoever links them:
#                                   the listed headers alone, as "<name>/<header>", each a line
#                                   that includes the real one (so messages and debuggers name
#                                   the source); any other header of the folder is not found.
#   codedistance::<name>_internals  the whole folder, for its own sources and its tests.
# Neither gives the rest of the tree: a layer sees another only through that one's _headers.
function(cd_layer_headers name)
  cmake_parse_arguments(arg "" "PUBLIC_GLOB" "PUBLIC" ${ARGN})
  set(source ${PROJECT_SOURCE_DIR}/${name})
  set(public ${PROJECT_BINARY_DIR}/layers/public/${name})
  set(internal ${PROJECT_BINARY_DIR}/layers/internal/${name})
  set(headers ${arg_PUBLIC})
  if(arg_PUBLIC_GLOB)
    file(GLOB globbed RELATIVE ${source} CONFIGURE_DEPENDS ${source}/${arg_PUBLIC_GLOB})
    list(APPEND headers ${globbed})
  endif()

  # Written only when they change, so that a new configure rebuilds nothing; one no longer
  # listed goes.
  set(wanted "")
  foreach(header ${headers})
    if(NOT EXISTS ${source}/${header})
      message(FATAL_ERROR "${name}/${header} is listed as public but does not exist")
    endif()
    file(CONFIGURE OUTPUT ${public}/${name}/${header}
         CONTENT "#include \"${source}/${header}\"\n" @ONLY)
    list(APPEND wanted ${public}/${name}/${header})
  endforeach()
  file(GLOB_RECURSE present ${public}/*)
  foreach(file ${present})
    if(NOT file IN_LIST wanted)
      file(REMOVE ${file})
    endif()
  endforeach()

  # The folder under its own name, and nothing beside it (made anew, should the tree move).
  file(MAKE_DIRECTORY ${internal})
  file(CREATE_LINK ${source} ${internal}/${name} SYMBOLIC)

  add_library(cd_${name}_headers INTERFACE)
  target_include_directories(cd_${name}_headers INTERFACE $<BUILD_INTERFACE:${public}>)
  add_library(codedistance::${name}_headers ALIAS cd_${name}_headers)
  add_library(cd_${name}_internals INTERFACE)
  target_include_directories(cd_${name}_internals INTERFACE $<BUILD_INTERFACE:${internal}>)
  add_library(codedistance::${name}_internals ALIAS cd_${name}_internals)
endfunction()
