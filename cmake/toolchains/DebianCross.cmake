# The part the cross toolchain files share. The including file sets
#   QX_CROSS_PROCESSOR  CMAKE_SYSTEM_PROCESSOR of the target (aarch64, i686)
#   QX_CROSS_PREFIX     the prefix of Debian's cross compilers (aarch64-linux-gnu)
#   QX_CROSS_MULTIARCH  the target's Debian multiarch directory (aarch64-linux-gnu)
#   QX_CROSS_DEBIAN     the target's Debian architecture (arm64)
#   QX_CROSS_QEMU       the user-mode emulator that runs the target's programs
#
# The compiler is Debian's cross g++ with its own C library and libstdc++; ICU,
# PCRE2, Boost, GoogleTest and Google Benchmark come from the target's Debian
# packages, unpacked into a sysroot by scripts/make-sysroot.sh. The sysroot is
# QX_SYSROOT (a -D setting or the environment), by default build-sysroot-ARCH
# at the top of the source tree:
#
#   scripts/make-sysroot.sh arm64 build-sysroot-arm64
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
#
# Test programs run under the emulator with the sysroot as its library prefix
# (CMAKE_CROSSCOMPILING_EMULATOR); without the emulator (not installed, or
# -DQX_CROSS_EMULATOR=OFF) the tree still builds, but for the tool's manual
# page, whose generator would have to run.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${QX_CROSS_PROCESSOR})
set(CMAKE_LIBRARY_ARCHITECTURE ${QX_CROSS_MULTIARCH})
set(CMAKE_C_COMPILER ${QX_CROSS_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${QX_CROSS_PREFIX}-g++)

if(NOT QX_SYSROOT)
  if(DEFINED ENV{QX_SYSROOT})
    set(QX_SYSROOT $ENV{QX_SYSROOT})
  else()
    set(QX_SYSROOT ${CMAKE_CURRENT_LIST_DIR}/../../build-sysroot-${QX_CROSS_DEBIAN})
  endif()
endif()
get_filename_component(QX_SYSROOT ${QX_SYSROOT} ABSOLUTE)
if(NOT EXISTS ${QX_SYSROOT}/.sysroot)
  get_filename_component(qx_top ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
  message(FATAL_ERROR "no ${QX_CROSS_DEBIAN} sysroot in ${QX_SYSROOT}; make it with\n"
    "  ${qx_top}/scripts/make-sysroot.sh ${QX_CROSS_DEBIAN} ${QX_SYSROOT}")
endif()
# The checks CMake compiles in scratch projects read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QX_SYSROOT)

# Libraries, headers and packages only from the sysroot; programs (pkg-config,
# the emulator, the documentation tools) from the host.
list(APPEND CMAKE_FIND_ROOT_PATH ${QX_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The sysroot's pkg-config files name their paths from their own place.
set(ENV{PKG_CONFIG_LIBDIR} "${QX_SYSROOT}/usr/lib/${QX_CROSS_MULTIARCH}/pkgconfig:${QX_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The sysroot's libraries need others of the sysroot (libicuuc needs
# libicudata): the linker finds those through -rpath-link.
set(qx_link "-Wl,-rpath-link,${QX_SYSROOT}/usr/lib/${QX_CROSS_MULTIARCH}:${QX_SYSROOT}/lib/${QX_CROSS_MULTIARCH}")
set(CMAKE_EXE_LINKER_FLAGS_INIT ${qx_link})
set(CMAKE_SHARED_LINKER_FLAGS_INIT ${qx_link})
set(CMAKE_MODULE_LINKER_FLAGS_INIT ${qx_link})

find_program(QX_CROSS_EMULATOR ${QX_CROSS_QEMU})
if(QX_CROSS_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QX_CROSS_EMULATOR} -L ${QX_SYSROOT})
endif()
