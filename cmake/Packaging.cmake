# Debian packages, one per install component:
#   runtime      libqxi18n1     the shared object
#   development  libqxi18n-dev  headers, CMake package, qxi18n.pc, the .so link
#   tool         qxi18n         the command-line tool and its manual page
#
# Build them from a tree configured for the system prefix, so that GNUInstallDirs
# chooses the multiarch library directory (lib/x86_64-linux-gnu):
#   cmake -S . -B build-deb -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-deb && (cd build-deb && cpack -G DEB)

set(QX_PACKAGE_MAINTAINER "qxi18n maintainers <qxi18n@quendrel.invalid>" CACHE STRING
    "Maintainer field of the Debian packages: a name and an address in angle brackets")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qxi18n)
set(CPACK_PACKAGE_VENDOR Quendrel)
set(CPACK_PACKAGE_CONTACT "${QX_PACKAGE_MAINTAINER}")
# The packages carry the product version, the same four fields as the banner.
set(CPACK_PACKAGE_VERSION "${QX_PRODUCT_VERSION}")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX "${PROJECT_BINARY_DIR}/packages")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development)
if(QX_BUILD_TOOLS)
  list(APPEND CPACK_COMPONENTS_ALL tool)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Each package depends on the exact version of the packages of its component
# dependencies (the -dev package and the tool on libqxi18n1).
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_COMPONENT_TOOL_DEPENDS runtime)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libqxi18n1)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# Dependencies of the shared object come from its ELF needs; the package states
# its own so-name in a shlibs file (with the ldconfig trigger) so that programs
# built against it get the right dependency from dpkg-shlibdeps in turn.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# dpkg runs ldconfig once after all packages of a transaction through the
# trigger; CPack adds ldconfig calls to the maintainer scripts as well.
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/libqxi18n1.triggers ${PROJECT_BINARY_DIR}/debian/runtime/triggers COPYONLY)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/runtime/triggers)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
"internationalisation and operating-system portability library
libqxi18n gives programs one place for internationalisation and one portable
way into the operating system: conversion between UTF-8, UTF-16, UTF-32 and
named encodings, case mapping, collation, regular expressions and wildcards,
locale-aware formatting of numbers and dates, a printf-style engine that counts
widths in characters, and wrappers over the environment, files, name
resolution and the dynamic loader. Expensive ICU and PCRE2 objects are cached
per thread and released at thread exit.
.
This package contains the shared library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libqxi18n-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# The headers include ICU's; qxi18n.pc requires icu-uc, icu-i18n and libpcre2-8,
# and the CMake package finds ICU.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libicu-dev, libpcre2-dev, libboost-dev")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
"internationalisation and operating-system portability library (development)
libqxi18n gives programs one place for internationalisation and one portable
way into the operating system, over ICU and PCRE2.
.
This package contains the headers, the CMake package (find_package(qxi18n))
and the pkg-config file (qxi18n.pc).")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME qxi18n)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOL_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_TOOL_DESCRIPTION
"command-line front end of the qxi18n library
qxi18n converts text between encodings, maps case, writes and reads Unicode
escapes, formats numbers and dates for a locale, matches regular expressions
and wildcards, formats printf-style with widths in characters, lists
directories, resolves host names and loads shared libraries, all through
libqxi18n.")

# dpkg-shlibdeps finds libqxi18n.so.1, which no installed package owns yet, in
# the build tree; the tool's dependency on libqxi18n1 comes from the component
# dependency above.
get_target_property(QX_LIBRARY_BUILD_DIR qxi18n BINARY_DIR)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${QX_LIBRARY_BUILD_DIR}")

# A package built from a tree configured for another prefix would put the
# library outside the multiarch directory; cpack refuses such a tree.
set(CPACK_QX_CONFIGURED_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/PackagingCheck.cmake")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/PackagingCompressManPages.cmake")

# Every installed file belongs to one of the packages.
get_cmake_property(QX_INSTALL_COMPONENTS COMPONENTS)
list(REMOVE_ITEM QX_INSTALL_COMPONENTS ${CPACK_COMPONENTS_ALL})
if(QX_INSTALL_COMPONENTS)
  message(FATAL_ERROR "install() rules outside the components ${CPACK_COMPONENTS_ALL}: "
    "${QX_INSTALL_COMPONENTS}; give each rule a COMPONENT")
endif()

include(CPack)
