# Read by cpack for each generator: the setup program's name says what it is beside the zip.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
  # One tree, as in the zip, not a folder per install component.
  set(CPACK_MONOLITHIC_INSTALL ON)
endif()
