# Packages of the suite layout, made by scripts/package: from a POSIX build
# a .deb and a .tar.gz (from the lean build), from the Windows build a .zip.
set(CPACK_PACKAGE_NAME perllauncher)
set(CPACK_PACKAGE_VENDOR "${LAUNCHER_VENDOR}")
set(CPACK_PACKAGE_VERSION ${LAUNCHER_PACKAGE_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console launcher that runs a tool suite's Perl scripts as commands")
set(CPACK_PACKAGE_DESCRIPTION
  "One launcher executable serves every command of a tool suite: each command\n"
  "runs the Perl script that bears its name with the suite's own interpreter,\n"
  "forwards its command line exactly as Windows would, waits, and returns the\n"
  "script's exit status. Without the interpreter it runs the native fallback\n"
  "program NAME_org instead.\n"
  "\n"
  "The package installs the launcher, its message catalogs and the command\n"
  "installer, which gives every script of a suite its command.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)

if(WIN32)
  # Unpacked into the installation root: cmd\, lib\locale\, lib\tools\.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME perllauncher-${LAUNCHER_PACKAGE_VERSION}-windows-x64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_GENERATOR "TGZ;DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /opt/perllauncher)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "perllauncher developers <maintainers@perllauncher.invalid>")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/debian/postinst ${CMAKE_CURRENT_LIST_DIR}/debian/prerm)

  # Debian's own files live outside the installation root, so only the .deb
  # has them (packaging/project.cmake adds this component for it), never a
  # cmake --install.
  set(LAUNCHER_DEBIAN_DOC /usr/share/doc/perllauncher)
  # The changelog names the version the package ships (the one version
  # source, LAUNCHER_PRODUCT_VERSION); its date is the build's, or
  # SOURCE_DATE_EPOCH for a reproducible one.
  set(LAUNCHER_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog)
  string(TIMESTAMP LAUNCHER_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${LAUNCHER_CHANGELOG} @ONLY)
  set(LAUNCHER_CHANGELOG_GZ ${LAUNCHER_CHANGELOG}.gz)
  find_program(LAUNCHER_GZIP gzip REQUIRED)
  add_custom_command(OUTPUT ${LAUNCHER_CHANGELOG_GZ}
    COMMAND ${LAUNCHER_GZIP} -9n -c ${LAUNCHER_CHANGELOG} > ${LAUNCHER_CHANGELOG_GZ}
    DEPENDS ${LAUNCHER_CHANGELOG}
    VERBATIM)
  add_custom_target(debian_changelog ALL DEPENDS ${LAUNCHER_CHANGELOG_GZ})
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${LAUNCHER_CHANGELOG_GZ}
    DESTINATION ${LAUNCHER_DEBIAN_DOC} COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides RENAME perllauncher
    DESTINATION /usr/share/lintian/overrides COMPONENT debian EXCLUDE_FROM_ALL)
  set(CPACK_LAUNCHER_BINARY_DIR ${CMAKE_BINARY_DIR})
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/project.cmake)
endif()
include(CPack)
