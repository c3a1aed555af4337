# Read by cpack for each generator: the .deb also gets Debian's own files
# (the "debian" component, installed below the package root, not the prefix).
if(CPACK_GENERATOR STREQUAL "DEB")
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_LAUNCHER_BINARY_DIR}" perllauncher debian /)
endif()
