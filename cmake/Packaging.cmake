# Installation and the Debian package.
#
# The three programs go side by side into one folder, <prefix>/lib/pollaris, with the
# deployment's vault file "veltrano.qvz" beside them: the station starts the updater from its own
# folder, the updater replaces the station there and both read the vault from there. The station
# and the console are on the PATH as <prefix>/bin/pollaris and <prefix>/bin/pollaris-admin
# (relative links); the station has a menu entry and an icon, both have manual pages. The
# package installs all of it under /usr.
include(GNUInstallDirs)
set(POLLARIS_PROGRAM_DIR lib/pollaris)
foreach(program Pollaris PollarisUpdater pollaris-admin)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${POLLARIS_PROGRAM_DIR})
    endif()
endforeach()

set(package ${PROJECT_SOURCE_DIR}/resources/package)
set(generated ${PROJECT_BINARY_DIR}/package)

# Links on the PATH, made where the install puts the programs (also under DESTDIR).
foreach(link pollaris:Pollaris pollaris-admin:pollaris-admin)
    string(REPLACE ":" ";" link ${link})
    list(GET link 0 name)
    list(GET link 1 program)
    if(TARGET ${program})
        install(CODE "
            set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
            file(MAKE_DIRECTORY \"\${bin}\")
            file(CREATE_LINK ../${POLLARIS_PROGRAM_DIR}/${program} \"\${bin}/${name}\" SYMBOLIC)
            message(STATUS \"Installing: \${bin}/${name} -> ../${POLLARIS_PROGRAM_DIR}/${program}\")")
    endif()
endforeach()

# Manual pages, compressed as Debian keeps them; the console's lists the commands it prints.
set(manuals "")
if(TARGET Pollaris)
    add_custom_command(OUTPUT ${generated}/pollaris.1.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
        COMMAND ${CMAKE_COMMAND} -E copy ${package}/pollaris.1 ${generated}/pollaris.1
        COMMAND gzip -9nf ${generated}/pollaris.1
        DEPENDS ${package}/pollaris.1 VERBATIM)
    list(APPEND manuals ${generated}/pollaris.1.gz)
    install(FILES ${package}/pollaris.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${package}/pollaris.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
if(TARGET pollaris-admin)
    add_custom_command(OUTPUT ${generated}/pollaris-admin.1.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
        COMMAND ${CMAKE_COMMAND} -DADMIN=$<TARGET_FILE:pollaris-admin>
                -DOUT=${generated}/pollaris-admin.1 -DVERSION=${PROJECT_VERSION}
                -P ${PROJECT_SOURCE_DIR}/cmake/AdminManPage.cmake
        COMMAND gzip -9nf ${generated}/pollaris-admin.1
        DEPENDS pollaris-admin ${PROJECT_SOURCE_DIR}/cmake/AdminManPage.cmake VERBATIM)
    list(APPEND manuals ${generated}/pollaris-admin.1.gz)
endif()
add_custom_target(manuals ALL DEPENDS ${manuals})
install(FILES ${manuals} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# What Debian asks of every package's documentation folder.
string(TIMESTAMP POLLARIS_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${package}/changelog.in ${generated}/changelog @ONLY)
add_custom_command(OUTPUT ${generated}/changelog.gz
    COMMAND gzip -9nkf ${generated}/changelog
    DEPENDS ${generated}/changelog VERBATIM)
add_custom_target(changelog ALL DEPENDS ${generated}/changelog.gz)
install(FILES ${package}/copyright ${generated}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pollaris)

# The kiosk session: a display-manager session that runs only the station (docs/deployment.md).
# Its script goes beside the station; the session file, which names the script by its full path,
# is written where display managers read sessions when the install knows its prefix.
if(TARGET Pollaris)
    install(PROGRAMS ${package}/pollaris-kiosk-session DESTINATION ${POLLARIS_PROGRAM_DIR})
    install(CODE "
        set(sessions \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/xsessions\")
        file(READ \"${package}/pollaris-kiosk.desktop.in\" entry)
        string(REPLACE \"@POLLARIS_KIOSK_SESSION@\"
            \"\${CMAKE_INSTALL_PREFIX}/${POLLARIS_PROGRAM_DIR}/pollaris-kiosk-session\" entry \"\${entry}\")
        file(MAKE_DIRECTORY \"\${sessions}\")
        file(WRITE \"\${sessions}/pollaris-kiosk.desktop\" \"\${entry}\")
        message(STATUS \"Installing: \${sessions}/pollaris-kiosk.desktop\")")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pollaris)
set(CPACK_PACKAGE_VENDOR Quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "exam station with its updater and the organizer's console")
set(CPACK_PACKAGE_DESCRIPTION
    "Pollaris is the station an examinee takes an exam on: the organizer's login
and the exam password find the exam, the organizer admits the examinee, and
the station runs the exam against the clock and may show the scored result.
PollarisUpdater installs newer station versions signed by the organizer.
pollaris-admin is the organizer's console: it sets up the database,
publishes exams, admits applicants and scores the results.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quorvane Pollaris team <pollaris@quorvane.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
# The shared libraries the programs link, found by dpkg-shlibdeps, and what they load by name:
# the Qt MySQL driver, the font the interface is laid out with and Qt's own translations.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-mysql, fonts-liberation, qt6-translations-l10n")
include(CPack)
