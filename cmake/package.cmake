# The Debian package: `cpack -G DEB` in a build tree (scripts/package does it) makes
# heliox4_<version>_<arch>.deb from the same install rules as `cmake --install`, under /usr.
# The version is the project's; the run-time dependencies come from dpkg-shlibdeps; the
# binaries are stripped. package_staging.cmake adds what only a Debian package carries (the
# compressed manual pages, the copyright file and the changelog) to CPack's staging tree.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME heliox4)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_CONTACT "Seed 51eb236f maintainers <maintainers@users.noreply.c-seed-51eb236f.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hourly solar radiation on an inclined plane")
# One paragraph per line; CPack indents them and joins paragraphs with " ." lines.
set(CPACK_PACKAGE_DESCRIPTION [=[
HELIOX4 computes the solar radiation that falls on a plane of any slope and
orientation, hour by hour, for one place and one day of the year: direct,
diffuse, ground-reflected and total irradiance (Liu & Jordan isotropic sky
with a clearness-index correlation for the diffuse fraction), the sums of
the day and the day's total in MJ/m2.

It is the 1995 Spanish calculator brought back to Linux: the inputs are
typed into a framed 80x25 text form in a window, the table is shown on a
second screen and the report goes to the default CUPS printer. The
heliox4-table command gives the same table as CSV or JSON for scripts.]=])

# Native package: the project is its own upstream, so there is no Debian revision and the
# changelog is changelog.gz (data/debian/changelog, whose newest entry is this version).
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# heliox4-table loads cairo only to draw a chart (--plot), so dpkg-shlibdeps cannot see it;
# ncurses-term has the terminfo entries of the terminals ncurses-base lacks (kitty, alacritty,
# ghostty...), which heliox4 in a terminal needs over SSH.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcairo2, ncurses-term")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# CPack runs the tree's preinstall step before it installs; without this, that step builds
# every target (tests and benchmarks too). scripts/package builds the two programs itself, and
# `cmake --install` never built anything anyway.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_HELIOX_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
set(CPACK_HELIOX_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_staging.cmake)

include(CPack)
