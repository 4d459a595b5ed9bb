# A Debian package of the installed tree (cpack -G DEB in the build folder), or for Windows a
# zip of the programs, the README and the licence (cpack -G ZIP).
set(CPACK_PACKAGE_NAME codedistance)
set(CPACK_PACKAGE_VENDOR "the Code distance authors")
set(CD_HOMEPAGE https://github.com/codedistance/codedistance)
set(CPACK_PACKAGE_HOMEPAGE_URL ${CD_HOMEPAGE})
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . RENAME README.txt)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()
set(CD_PACKAGE_MAINTAINER "Code distance authors <codedistance@users.noreply.github.com>"
    CACHE STRING "Maintainer of the Debian package")
set(CPACK_PACKAGE_CONTACT ${CD_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "build binary codes with a guaranteed minimal Hamming distance")
# Lines of at most 80 columns with the blank that the control file puts before each.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Builds, greedily, a set of N-bit words (N up to 32) in which every two words\n\
differ in at least D bit positions, lists it in decimal, hexadecimal and\n\
binary, transforms it (XOR, bit swaps, random bit swaps, sorting) and saves it\n\
as a text listing or as raw 32-bit words. The package holds the window\n\
(codedistance) and the command line (codedistance-cli).")
# The package's own revision: the release of Code distance it packs, packed once.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CD_DEBIAN_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})

# The licence, the Debian changelog and the machine-readable copyright file, in the package's
# documentation folder (share/doc/codedistance).
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(STRIP "${license}" license)
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REGEX REPLACE "\n" "\n " CD_LICENSE_TEXT " ${license}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in
               ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in
               ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
find_program(CD_GZIP gzip REQUIRED)
execute_process(COMMAND ${CD_GZIP} -9nf ${PROJECT_BINARY_DIR}/debian/changelog
                COMMAND_ERROR_IS_FATAL ANY)
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
install(FILES ${PROJECT_BINARY_DIR}/debian/copyright DESTINATION ${docdir})
install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.gz DESTINATION ${docdir}
        RENAME changelog.Debian.gz)
# What lintian may say of the package and why that stands.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${CPACK_PACKAGE_NAME})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link (Qt, the C++ runtime), found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window draws with Liberation Sans and Mono where they are installed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
