# Read by cpack before it builds each package.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_QX_CONFIGURED_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "Debian packages install under /usr: configure the tree with "
    "-DCMAKE_INSTALL_PREFIX=/usr (it is '${CPACK_QX_CONFIGURED_PREFIX}'), so that the "
    "library goes to the multiarch directory")
endif()
