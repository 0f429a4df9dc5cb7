# Installation as a Linux desktop program and its Debian package:
#   cmake --install build/default --prefix /usr
#   scripts/package.sh            (cpack -G DEB in the build tree)
include(GNUInstallDirs)

# Installing (and so packaging) needs the three programs, not every test of
# the tree: scripts/package.sh builds those before it packs.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

foreach(program kovra-setup kovra-cli kovra-emu)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
if(TARGET kovra-setup)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/kovra-setup.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/kovra-setup.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kovra-cli.1 ${CMAKE_SOURCE_DIR}/packaging/kovra-emu.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kovra-setup)
# The user guide and its pictures; never the rest of docs/ (the service
# accounts list is for technicians, not for every installation).
install(FILES ${CMAKE_SOURCE_DIR}/docs/user-guide.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kovra-setup)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/images DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kovra-setup OPTIONAL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kovra-setup)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KOVRA")
set(CPACK_PACKAGE_CONTACT "KOVRA CASH SETUP developers <kovra@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Setup and service tool for fiscal cash registers and printers")
set(CPACK_PACKAGE_DESCRIPTION
    "Keeps the code lists of VNT and FAV fiscal devices (header lines, tax rates, departments, operators, "
    "articles, customers), reads and writes them over a serial line, dumps the device memories, levels "
    "prices and imports articles. Also kovra-cli, the same procedures without a window, and kovra-emu, "
    "a device emulator on a pseudo-terminal.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kovra-setup)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries come from dpkg-shlibdeps; what is loaded at run time only is
# named here: the window's platform plugins and the fonts of printed lists.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firebird3.0-server-core, desktop-file-utils")
include(CPack)
