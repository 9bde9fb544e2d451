# SPDX-FileCopyrightText: 2026 The Corvane developers
# SPDX-License-Identifier: MIT
#
# What `cmake --install` puts where: the program, its desktop entry, icon,
# AppStream metainfo, manual page and licence.

set(CORVANE_APP_ID "io.github.corvane.WebSimulator" CACHE STRING
    "Reverse-DNS id of the desktop entry and the AppStream metainfo")
set(CORVANE_HOMEPAGE "https://corvane.github.io/" CACHE STRING "The project's web site")
set(CORVANE_SCREENSHOT_URL "${CORVANE_HOMEPAGE}screenshot.png" CACHE STRING
    "Where software centres fetch the screenshot (docs/screenshot.png) from")
string(REGEX REPLACE "\\.[^.]*$" "" CORVANE_DEVELOPER_ID "${CORVANE_APP_ID}")

install(TARGETS corvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES assets/corvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${CORVANE_APP_ID}.desktop)
install(FILES assets/corvane.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

configure_file(assets/corvane.metainfo.xml.in ${PROJECT_BINARY_DIR}/${CORVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${CORVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages are installed compressed, without a time stamp (reproducible builds).
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/corvane.1.gz
                   COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/docs/corvane.1 > ${PROJECT_BINARY_DIR}/corvane.1.gz
                   DEPENDS docs/corvane.1 VERBATIM)
add_custom_target(manual ALL DEPENDS ${PROJECT_BINARY_DIR}/corvane.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/corvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Debian looks for a package's licence under this name.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
                   COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/docs/changelog > ${PROJECT_BINARY_DIR}/changelog.gz
                   DEPENDS docs/changelog VERBATIM)
add_custom_target(changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
