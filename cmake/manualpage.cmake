# Manual pages are installed compressed, as Debian and most systems keep them.
#   cd_install_manual_page(SOURCE SECTION)
function(cd_install_manual_page source section)
  if(WIN32)
    return()
  endif()
  find_program(CD_GZIP gzip REQUIRED)
  get_filename_component(name ${source} NAME)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  # -n: no name or time stamp inside, so the package is the same in every build.
  add_custom_command(OUTPUT ${compressed}
                     COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${CD_GZIP} ${source} ${compressed}
                     DEPENDS ${source} VERBATIM)
  add_custom_target(manual-page-${name} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
