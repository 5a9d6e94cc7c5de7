# The Debian package: `cpack -G DEB` in a build folder makes it from the
# install rules. dpkg-shlibdeps finds the libraries the binaries link; what the
# program only loads at run time is named here.
set(CPACK_PACKAGE_NAME virelda)
set(CPACK_PACKAGE_VENDOR "Virelda developers")
set(CPACK_PACKAGE_CONTACT "Virelda developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Analyse the statistics of a DB2 group buffer pool")
set(CPACK_PACKAGE_DESCRIPTION
  "Virelda for DB2 reads the statistics file a data collection writes about one\n"
  "group buffer pool of a DB2 data-sharing group and shows it in a tabbed\n"
  "analysis window: the collection and system, the member statistics, the\n"
  "simulated pool sizes as grids and charts, and the objects of the group and\n"
  "member pools with a drill-down to their partitions. Every grid sorts by a\n"
  "column and exports to a comma-separated file.")
list(JOIN CPACK_PACKAGE_DESCRIPTION "" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libqt6gui6 holds the X11 (xcb) platform plugin Qt loads at start-up;
# fonts-liberation is the metric twin of the Arial the windows ask for.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6gui6 (>= 6.4), fonts-liberation")
# The Wayland platform plugin; without it Qt falls back to X11.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

include(CPack)
