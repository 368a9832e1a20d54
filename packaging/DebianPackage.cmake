# The Debian package, built by `cpack` in the build folder (scripts/check-package.sh builds it, installs
# it and starts the installed program). It depends on Debian's own packages only: the shared libraries
# that the program links, found by dpkg-shlibdeps, and what it loads at run time besides.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME superheroes)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Super heroes catalogue developers <superheroes@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of comic-book super heroes (Qt 6, Firebird 3)")
# Lines of the extended description stay under 80 characters with the space that the control file puts
# before each.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A desktop catalogue of comic-book super heroes for a Russian-speaking
user. It browses the heroes and their reference tables in a grid, edits them
through SQL statements that it shows before they run, and searches them by
field values. The first start creates an embedded Firebird catalogue with
sample heroes in the user's data folder; a catalogue on a Firebird server
works too.")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the Firebird client library and the embedded
# engine, Qt's Russian translations, Liberation Sans, the font that the windows take on Debian, and
# libsecret, through which QtKeychain reaches the desktop's secret store. (Qt's X11 platform plugin comes
# with libqt6gui6.)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libfbclient2 (>= 3.0), firebird3.0-server-core, qt6-translations-l10n, fonts-liberation2, libsecret-1-0")
# A secret store that keeps the server password; without one the password is kept nowhere.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "firebird3.0-server, firebird3.0-utils")
include(CPack)
