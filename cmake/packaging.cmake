# A Debian package of the installed tree (cpack -G DEB in the build folder), or for Windows a
# zip of the programs, the README and the license (cpack -G ZIP).
set(CPACK_PACKAGE_NAME codedistance)
set(CPACK_PACKAGE_VENDOR "Code distance developers")
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . RENAME README.txt)
  if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  endif()
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()
set(CPACK_PACKAGE_CONTACT "Code distance developers <codedistance@example.org>"
    CACHE STRING "Maintainer of the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "build binary codes with a guaranteed minimal Hamming distance")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Builds, greedily, a set of N-bit words (N up to 32) in which every two words differ in at\n\
least D bit positions, lists it in decimal, hexadecimal and binary, transforms it (XOR, bit\n\
swaps, random bit swaps, sorting) and saves it as a text listing or as raw 32-bit words.\n\
The package holds the window (codedistance) and the command line (codedistance-cli).")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link (Qt, the C++ runtime), found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window draws with Liberation Sans and Mono where they are installed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
