# The installed layout: one program directory, as the program expects its
# files beside it (MOLTRAX, the hook host and library, the language library,
# the platform's libraries and programs, the system libraries below sysdll),
# and a `moltrax` command on PATH that is the program itself.
include(GNUInstallDirs)
set(MOLTRAX_INSTALL_DIR lib/moltrax)

install(TARGETS moltrax mltrxhk mltrxat pmmsgbox pmvio pmstart
        RUNTIME DESTINATION ${MOLTRAX_INSTALL_DIR})
install(TARGETS mltrxdll mltrxeng os2base os2pm os2x11
        LIBRARY DESTINATION ${MOLTRAX_INSTALL_DIR})
install(FILES ${MOLTRAX_BIN_DIR}/MLTRXENG.HLP DESTINATION ${MOLTRAX_INSTALL_DIR})

# The manual page moltrax(1), written from the help source at build time,
# compressed as Debian wants it.
set(MOLTRAX_MANPAGE ${CMAKE_BINARY_DIR}/moltrax.1.gz)
add_custom_command(OUTPUT ${MOLTRAX_MANPAGE}
                   COMMAND gzip -9nc ${MOLTRAX_BIN_DIR}/moltrax.1 > ${MOLTRAX_MANPAGE}
                   DEPENDS moltrax_man ${MOLTRAX_BIN_DIR}/moltrax.1)
add_custom_target(moltrax_manpage_gz ALL DEPENDS ${MOLTRAX_MANPAGE})
install(FILES ${MOLTRAX_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(TARGETS sysdll_pmviop sysdll_pmshapi sysdll_pmwpmri
        LIBRARY DESTINATION ${MOLTRAX_INSTALL_DIR}/sysdll)

# A symbolic link keeps the program's exit status and arguments as they are;
# the program finds its directory from its own executable, not from argv[0].
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK ../${MOLTRAX_INSTALL_DIR}/MOLTRAX
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/moltrax\" SYMBOLIC)
")

# The menu entry opens the settings notebook. The login entry restores the
# last state (moltrax /Initialize); it is installed beside the program, not
# among the system's autostart entries, so each user enables it himself by
# copying it to ~/.config/autostart (README and moltrax(1) say how).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/moltrax.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/moltrax-autostart.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/moltrax/autostart RENAME moltrax.desktop)

# The package's own documents: its changelog (compressed as Debian wants it,
# reproducibly) and copyright.
set(MOLTRAX_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${MOLTRAX_CHANGELOG}
                   COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${MOLTRAX_CHANGELOG}
                   DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(moltrax_changelog ALL DEPENDS ${MOLTRAX_CHANGELOG})
install(FILES ${MOLTRAX_CHANGELOG} ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/moltrax)

set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_NAME moltrax)
set(CPACK_PACKAGE_VERSION 2.0.0)
set(CPACK_PACKAGE_CONTACT "Moltrax! developers <dev@moltrax.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "answers the system's confirmation message boxes for the user")
set(CPACK_PACKAGE_DESCRIPTION
    "Moltrax! watches the message boxes of every Presentation Manager program
on the desktop. When a box whose text equals an active action profile gets
the focus, it presses, defaults or disables the profile's button. It has a
command line for scripts and a settings notebook to manage the profiles.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The private libraries of the program directory satisfy each other; only
# the system's libraries become dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_INSTALL_PREFIX}/${MOLTRAX_INSTALL_DIR})
# The drawing libraries are loaded when a window is first drawn, so no
# binary names fontconfig and freetype; the fonts are looked up by family.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfontconfig1, libfreetype6, fonts-dejavu-core, fonts-liberation2, libatspi2.0-0")
# The desktop bridge answers native dialogs only where the session has an
# accessibility bus; without it PM's boxes are answered all the same.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "at-spi2-core")
include(CPack)
