# What `cmake --install` puts under the prefix, and the Debian package made
# of it (cpack -G DEB). The program finds its data from its own place
# (EXE/../share/ostravue), so the same tree works under any prefix.
include(GNUInstallDirs)
set(_pkg ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS ostravue RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_pkg}/ostravue.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/docs/items-file.md
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/ostravue)
if(OSTRAVUE_GUI)
  install(FILES ${_pkg}/ostravue.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/src/ui/icons/main/ostravue.svg
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
endif()

# The units name the installed program by its full path.
configure_file(${_pkg}/ostravue.service.in ${PROJECT_BINARY_DIR}/packaging/system/ostravue.service @ONLY)
configure_file(${_pkg}/ostravue-user.service.in ${PROJECT_BINARY_DIR}/packaging/user/ostravue.service @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/system/ostravue.service DESTINATION lib/systemd/system)
install(FILES ${PROJECT_BINARY_DIR}/packaging/user/ostravue.service DESTINATION lib/systemd/user)
# The full form: /etc for the /usr prefix, PREFIX/etc for any other.
install(FILES ${_pkg}/ostravue.logrotate RENAME ostravue
  DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/logrotate.d)

# ---- The Debian package -----------------------------------------------------
# One package for the desktop program and --headless. dpkg-shlibdeps finds
# the linked libraries; what Qt and the program only load at run time is
# listed by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ostravue)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Ostravue developers <ostravue@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "service monitor for web, mail, FTP, DNS, ping and databases")
set(CPACK_PACKAGE_DESCRIPTION
  "Ostravue checks HTTP, HTTPS, FTP, SMTP, POP3, DNS, ping and ODBC database items at intervals, keeps a log per item and alerts by mail, notice, sound or program. It runs as a desktop program or headless as a systemd service.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils")
if(OSTRAVUE_GUI)
  # The SVG image plugin (icons), the xcb platform plugin (the window).
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libqt6svg6, qt6-qpa-plugins")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "fonts-wqy-microhei | fonts-noto-cjk, odbc-postgresql, libsqliteodbc, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "logrotate")
# The logrotate file is a configuration file: an upgrade keeps local edits.
file(WRITE ${PROJECT_BINARY_DIR}/packaging/conffiles
  "${CMAKE_INSTALL_FULL_SYSCONFDIR}/logrotate.d/ostravue\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/packaging/conffiles)
include(CPack)
