# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts where, in one of two layouts:
# - portable (`make package`, the archive): one program directory that runs from wherever it
#   lies, the program keeping its files beside its executable; the menu entry template, the
#   AppStream metadata, the icons and the per-user install and uninstall scripts in it are what
#   install-user.sh puts in place for the desktop.
# - system (the Debian package, dh_auto_install): the executable and its sound plugin in a
#   private folder lib/tillmark with bin/tillmark a link to it, the shipped files in
#   share/tillmark (the program's data folder when its own folder holds no catalogue), the menu
#   entry, icons, metadata and manual page in their places under the prefix.
set(TILLMARK_INSTALL_LAYOUT portable CACHE STRING
    "What cmake --install lays out: portable (one program directory) or system (bin, lib, share)")
set_property(CACHE TILLMARK_INSTALL_LAYOUT PROPERTY STRINGS portable system)

set(TILLMARK_APP_ID org.tillmark.Tillmark)
set(TILLMARK_ICON_SIZES 16 22 24 32 48 64 128 256)

if(TILLMARK_INSTALL_LAYOUT STREQUAL "system")
    set(program_dir lib/tillmark)
    install(TARGETS tillmark RUNTIME DESTINATION ${program_dir})
    install(TARGETS tillmark_sound LIBRARY DESTINATION ${program_dir})
    install(FILES ${CMAKE_SOURCE_DIR}/assets/Data.kvt ${CMAKE_SOURCE_DIR}/assets/Prices.old
        ${CMAKE_SOURCE_DIR}/assets/Beep.wav
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tillmark)

    # A relative link, so that the tree works wherever DESTDIR stages it.
    file(RELATIVE_PATH link_target ${CMAKE_INSTALL_FULL_BINDIR}
        ${CMAKE_INSTALL_PREFIX}/${program_dir}/tillmark)
    install(CODE "
        set(link \"\$ENV{DESTDIR}${CMAKE_INSTALL_FULL_BINDIR}/tillmark\")
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}${CMAKE_INSTALL_FULL_BINDIR}\")
        message(STATUS \"Installing: \${link} -> ${link_target}\")
        file(CREATE_LINK \"${link_target}\" \"\${link}\" SYMBOLIC)")

    # The menu entry starts the program through the PATH and needs no working folder: the
    # program finds its folders itself.
    file(READ ${CMAKE_SOURCE_DIR}/packaging/${TILLMARK_APP_ID}.desktop.in entry)
    string(REPLACE "Exec=@EXEC@\n" "Exec=tillmark\n" entry "${entry}")
    string(REPLACE "Path=@PATH@\n" "" entry "${entry}")
    file(WRITE ${CMAKE_BINARY_DIR}/${TILLMARK_APP_ID}.desktop "${entry}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/packaging/${TILLMARK_APP_ID}.desktop.in)
    install(FILES ${CMAKE_BINARY_DIR}/${TILLMARK_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/${TILLMARK_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    foreach(size IN LISTS TILLMARK_ICON_SIZES)
        install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/tillmark-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${TILLMARK_APP_ID}.png)
    endforeach()
    install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/tillmark.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${TILLMARK_APP_ID}.svg)
    # The program speaks Russian only, so its one manual page is the Russian one, in the place
    # every locale reads.
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/tillmark.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
elseif(TILLMARK_INSTALL_LAYOUT STREQUAL "portable")
    install(TARGETS tillmark RUNTIME DESTINATION .)
    install(TARGETS tillmark_sound LIBRARY DESTINATION .)
    install(FILES ${CMAKE_SOURCE_DIR}/assets/Data.kvt ${CMAKE_SOURCE_DIR}/assets/Prices.old
        ${CMAKE_SOURCE_DIR}/assets/Beep.wav ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
        ${CMAKE_SOURCE_DIR}/packaging/${TILLMARK_APP_ID}.desktop.in
        ${CMAKE_SOURCE_DIR}/packaging/${TILLMARK_APP_ID}.metainfo.xml
        DESTINATION .)
    install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/install-user.sh
        ${CMAKE_SOURCE_DIR}/scripts/uninstall-user.sh DESTINATION .)
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/icons DESTINATION .
        FILES_MATCHING PATTERN "*.png" PATTERN "*.svg")
    # The README's pictures, at the path it names them by.
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/screenshots DESTINATION docs
        FILES_MATCHING PATTERN "*.png")
else()
    message(FATAL_ERROR "TILLMARK_INSTALL_LAYOUT is portable or system, not ${TILLMARK_INSTALL_LAYOUT}")
endif()

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME tillmark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME tillmark-${PROJECT_VERSION}-linux-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
