# 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CD_AARCH64_SYSROOT /usr/aarch64-linux-gnu CACHE PATH "The ARM C library's folder")
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# Debian's arm64 packages installed beside the native ones (multiarch) sit under / in their own
# folders: the window's Qt comes from there, its moc and uic from the native Qt.
set(CMAKE_FIND_ROOT_PATH ${CD_AARCH64_SYSROOT} /)
set(QT_HOST_PATH /usr CACHE PATH "The native Qt's prefix, whose tools the build runs")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "The native Qt's CMake files")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Tests and programs run under qemu, with the cross C library as the root of its dynamic loader.
find_program(CD_QEMU qemu-aarch64)
# Once Debian's arm64 C library is installed (multiarch), the cross one's loader would find it
# first and hang on the mismatch: the root is then / for both.
if(EXISTS /lib/ld-linux-aarch64.so.1)
  set(cd_qemu_root /)
else()
  set(cd_qemu_root ${CD_AARCH64_SYSROOT})
endif()
if(CD_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CD_QEMU} -L ${cd_qemu_root})
endif()
