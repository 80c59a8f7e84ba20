# SPDX-License-Identifier: GPL-2.0-or-later
# Installation: the two programs, the desktop entry, the icon, the manual pages and the
# software-centre metadata (AppStream), in the folders GNUInstallDirs names, so that
# `cmake --install <build> --prefix /usr/local` puts HELIOX4 in the desktop's application menu
# with its icon and makes `man heliox4` work.
include(GNUInstallDirs)

set(heliox_data ${PROJECT_SOURCE_DIR}/data)

# heliox4 itself may not be defined in every tree (the table tool is built alone in some);
# the configure must not fail then: the data files are installed all the same.
if(TARGET heliox4)
  install(TARGETS heliox4 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # --version reports the project version next to the program's own "2.1/95".
  target_compile_definitions(heliox4 PRIVATE HELIOX4_PROJECT_VERSION="${PROJECT_VERSION}")
endif()
if(TARGET heliox4-table)
  install(TARGETS heliox4-table RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES ${heliox_data}/heliox4.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${heliox_data}/icons/heliox4.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${heliox_data}/icons/heliox4.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
install(FILES ${heliox_data}/man/heliox4.1 ${heliox_data}/man/heliox4-table.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${heliox_data}/metainfo/org.example.heliox4.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
