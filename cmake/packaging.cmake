# Debian packages of the installed tree, one per component (cpack -G DEB in the build folder),
# or for Windows a zip of the programs, the README, the licence and the library in a folder of
# its own (cpack -G ZIP), and a setup program that installs the same tree (cpack -G NSIS).
set(CPACK_PACKAGE_NAME codedistance)
set(CPACK_PACKAGE_VENDOR "the Code distance authors")
set(CD_HOMEPAGE https://github.com/codedistance/codedistance)
set(CPACK_PACKAGE_HOMEPAGE_URL ${CD_HOMEPAGE})
if(WIN32)
  # Written for Windows users at build time (cli/CMakeLists.txt), with the options' --help.
  install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_STRIP_FILES ON)
  # The setup program: our own NSIS script (cmake/windows/NSIS.template.in), a 64-bit installer
  # into Program Files\Code distance, named codedistance-<version>-win64-setup.exe.
  set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/windows)
  set(CPACK_NSIS_DISPLAY_NAME "Code distance")
  set(CPACK_PACKAGE_INSTALL_DIRECTORY "Code distance")
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/windows/cpackgenerator.cmake)
  include(CPack)
  return()
endif()
set(CD_PACKAGE_MAINTAINER "Code distance authors <codedistance@users.noreply.github.com>"
    CACHE STRING "Maintainer of the Debian packages")
set(CPACK_PACKAGE_CONTACT ${CD_PACKAGE_MAINTAINER})
# The packages' own revision: the release of Code distance they pack, packed once.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CD_DEBIAN_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# CPack labels a package with the building machine's architecture; a cross build's runs elsewhere.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

# One package per install component, split as Debian splits a library: the programs, the
# shared library, what building against it takes, and the Python module.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(cd_library_package libcodedistance${PROJECT_VERSION_MAJOR})
set(cd_packages programs=codedistance library=${cd_library_package}
                development=libcodedistance-dev)
if(TARGET codedistance_python)
  list(APPEND cd_packages python=python3-codedistance)
endif()

# Each package has the licence as the machine-readable copyright file, the Debian changelog
# and what lintian may say of it and why that stands, in its own documentation folder.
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
file(READ ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides overrides)
set(CPACK_COMPONENTS_ALL)
foreach(entry ${cd_packages})
  string(REPLACE "=" ";" entry ${entry})
  list(GET entry 0 component)
  list(GET entry 1 package)
  list(APPEND CPACK_COMPONENTS_ALL ${component})
  string(TOUPPER ${component} COMPONENT)
  set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME ${package})
  set(docdir ${CMAKE_INSTALL_DATADIR}/doc/${package})
  install(FILES ${PROJECT_BINARY_DIR}/debian/copyright DESTINATION ${docdir}
          COMPONENT ${component})
  install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.gz DESTINATION ${docdir}
          RENAME changelog.Debian.gz COMPONENT ${component})
  string(REPLACE "codedistance: " "${package}: " package_overrides "${overrides}")
  string(REPLACE "/doc/codedistance/" "/doc/${package}/" package_overrides "${package_overrides}")
  if(component STREQUAL "library")
    string(APPEND package_overrides "
# CPack writes a postinst and a postrm that call ldconfig for any library below /usr/lib, and
# has no way to leave them out; the package has the ldconfig trigger as well, so the call only
# repeats what the trigger does.
${package}: maintscript-calls-ldconfig [postinst]
${package}: maintscript-calls-ldconfig [postrm]
")
  endif()
  file(WRITE ${PROJECT_BINARY_DIR}/debian/${package}.lintian-overrides "${package_overrides}")
  install(FILES ${PROJECT_BINARY_DIR}/debian/${package}.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${package}
          COMPONENT ${component})
endforeach()
set(cd_same_library "${cd_library_package} (= ${CD_DEBIAN_VERSION})")

# The descriptions: a summary, then lines of at most 80 columns with the blank that the control
# file puts before each.
set(cd_what_it_does "Builds, greedily, a set of N-bit words (N up to 32) in which every two words\n\
differ in at least D bit positions, lists it in decimal, hexadecimal and\n\
binary, transforms it (XOR, bit swaps, random bit swaps, sorting) and saves it\n\
as a text listing or as raw 32-bit words.")
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION
    "build binary codes with a guaranteed minimal Hamming distance\n${cd_what_it_does}\n\
The package holds the window (codedistance) and the command line\n\
(codedistance-cli).")
# The libraries the programs link (Qt, the C++ runtime), found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS ON)
# The window draws with Liberation Sans and Mono where they are installed.
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_RECOMMENDS fonts-liberation)

set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION
    "binary codes with a guaranteed minimal Hamming distance (library)\n${cd_what_it_does}\n\
The package holds the shared library libcodedistance.")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SHLIBDEPS ON)
# Its shlibs file (what a program built against it depends on) and the ldconfig trigger, written
# here: CPack's own would call ldconfig from maintainer scripts.
file(WRITE ${PROJECT_BINARY_DIR}/debian/library/shlibs
     "libcodedistance ${PROJECT_VERSION_MAJOR} ${cd_library_package} (>= ${PROJECT_VERSION})\n")
file(WRITE ${PROJECT_BINARY_DIR}/debian/library/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/library/shlibs
                                               ${PROJECT_BINARY_DIR}/debian/library/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "binary codes with a guaranteed minimal Hamming distance (development)\n\
${cd_what_it_does}\n\
The package holds the C and C++ headers, the static library, the CMake\n\
package (find_package(CodeDistance)) and the pkg-config file (codedistance).")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS ${cd_same_library})

set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_DESCRIPTION
    "binary codes with a guaranteed minimal Hamming distance (Python 3)\n\
${cd_what_it_does}\n\
The package holds the Python 3 module codedistance, with numpy arrays for\n\
codes.")
# dpkg-shlibdeps finds the C and C++ runtimes; the library of this build it is told is
# private, and the dependency on its package is given here.
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/api)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${cd_same_library}, python3 (>= 3.9), python3-numpy")
include(CPack)
