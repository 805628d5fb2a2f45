# The Debian package: `cpack -G DEB` in a build tree configured by `make
# package` (prefix /usr, the games layout, MIROVAST_DEBIAN_LAYOUT) packs what
# `cmake --install` would install. The dependencies are not written here:
# dpkg-shlibdeps derives them from the libraries the programs link. One is
# written: on a Wayland desktop SDL draws the window's title bar through
# libdecor, which loads its drawing plugin itself, so no linked library
# names it. The game plays without it (a window with no title bar, and
# under X nothing is missing), hence a recommendation, which apt installs
# by default, not a dependency.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirovast)
set(CPACK_PACKAGE_VENDOR "The Mirovast developers")
set(CPACK_PACKAGE_CONTACT "The Mirovast developers <${MIROVAST_CONTACT}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade shooter drawn in vector lines")
set(CPACK_PACKAGE_DESCRIPTION
    "Mirovast is a single-player arcade shooter drawn in vector lines. The player
flies a ship in a square playfield whose edges wrap around, shoots drifting
rocks that break into smaller rocks, fights seekers that home in, swarms that
split and gunships that fire back, and collects bonuses for points, shield
energy, smart bombs, lives, more guns and a longer gun range.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # mirovast_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MIROVAST_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo | libdecor-0-plugin-1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
