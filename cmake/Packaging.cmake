# `cpack -G DEB`: a Debian package of the installed programs. The shared
# libraries they link are found by dpkg-shlibdeps (package dpkg-dev); what
# they load at run time is declared by hand: the SQLite driver of Qt Help
# and the colour pictures' font.
set(CPACK_PACKAGE_NAME kestrun)
set(CPACK_PACKAGE_VENDOR "ZPX")
set(CPACK_PACKAGE_CONTACT "Kestrun <kestrun@kestrun.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Training logbook for runners")
set(CPACK_PACKAGE_DESCRIPTION
    "Kestrun keeps a runner's logbook: runs with laps and splits, courses, milestones, \
types of run, shoes, special events, calendars, lists, charts, reports and a \
runner's calculator. ferrox3 upgrades a version-2 installation.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.kestrun.example")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, fonts-noto-color-emoji")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
include(CPack)
