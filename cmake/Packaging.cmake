# The Debian package: `cpack` in the build directory writes
# orvo-admin-dhcp_<version>-<release>_<arch>.deb from the install rules.
# tools/package.sh builds it from scratch and checks it with lintian.

set(ORVO_MAINTAINER "orvo-admin-dhcp maintainers <maintainers@orvo.example>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")
set(ORVO_DEB_RELEASE 1 CACHE STRING "Debian revision of the package")
set(ORVO_DEB_VERSION ${PROJECT_VERSION}-${ORVO_DEB_RELEASE})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "orvo")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ORVO_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ORVO_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ORVO_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# cpack indents the lines and turns the empty one into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Configure DHCP server
A desktop tool for the ISC DHCP server. In one window the administrator
edits /etc/dhcp/dhcpd.conf as a tree of subnets, shared networks, ranges,
hosts and options through checked dialogs, browses and searches the lease
database, turns a lease into a host reservation, starts, stops and restarts
the isc-dhcp-server service, chooses the interfaces it listens on and adds
the settings for dynamic updates of a local bind9 DNS server.

The desktop menu entry starts it as root through pkexec.")

# The Qt libraries come from dpkg-shlibdeps; pkexec starts the program from
# the menu; the icon theme lookup needs hicolor's index. Theme icons drawn as
# SVG need Qt's SVG plugin, which nothing links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "pkexec | policykit-1, hicolor-icon-theme")
if(QT_MAJOR_VERSION EQUAL 6)
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "isc-dhcp-server, libqt6svg6, qt6-translations-l10n")
else()
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "isc-dhcp-server, libqt5svg5, qttranslations5-l10n")
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bind9")

# The desktop entry and the polkit action name the program by its configured
# path, so a package of a build for another prefix would start nothing.
set(CPACK_ORVO_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageChecks.cmake)

include(CPack)
