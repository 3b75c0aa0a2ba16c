# Installation and the Debian package.
#
# The three programs go side by side into one folder, with the deployment's vault file
# "veltrano.qvz" beside them: the station starts the updater from its own folder, the updater
# replaces the station there and both read the vault from there. `cmake --install` puts them in
# <prefix>/bin; the package installs them in /opt/pollaris/bin.
include(GNUInstallDirs)
foreach(program Pollaris PollarisUpdater pollaris-admin)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()

# The kiosk session: a display-manager session that runs only the station (docs/deployment.md).
# Display managers read sessions from /usr/share/xsessions only; the session's script is
# installed beside the station, in the package's folder.
set(POLLARIS_PACKAGE_PREFIX /opt/pollaris)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/resources/kiosk/pollaris-kiosk-session
    DESTINATION ${CMAKE_INSTALL_BINDIR})
set(POLLARIS_KIOSK_SESSION ${POLLARIS_PACKAGE_PREFIX}/${CMAKE_INSTALL_BINDIR}/pollaris-kiosk-session)
configure_file(${PROJECT_SOURCE_DIR}/resources/kiosk/pollaris-kiosk.desktop.in
    ${PROJECT_BINARY_DIR}/pollaris-kiosk.desktop @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/pollaris-kiosk.desktop DESTINATION /usr/share/xsessions)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pollaris)
set(CPACK_PACKAGE_VENDOR Quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Exam station Pollaris, its updater PollarisUpdater and the console pollaris-admin")
set(CPACK_PACKAGING_INSTALL_PREFIX ${POLLARIS_PACKAGE_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quorvane Pollaris team <pollaris@quorvane.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
# The shared libraries the programs link, found by dpkg-shlibdeps, and what they load by name:
# the Qt MySQL driver and the font the interface is laid out with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-mysql, fonts-liberation")
include(CPack)
