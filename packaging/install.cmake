# What `cmake --install` puts where, and the Debian package that
# `cpack -G DEB` builds from the same rules (see tests/package/check.sh):
#   bin/gorva, bin/gorva-batch            the programs
#   share/applications/gorva.desktop      the menu entry, «Горва»
#   share/icons/hicolor/scalable/apps/    the icon, gorva.svg
# A module the programs load at run time goes to lib/gorva, which they find
# from their own folder as ../lib/gorva; the package takes it from there too.
include(GNUInstallDirs)

if(TARGET gorva-batch)
  install(TARGETS gorva-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET gorva)
  install(TARGETS gorva RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/gorva.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/gorva.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gorva)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "Лаборатория «Горва»")
set(CPACK_PACKAGE_CONTACT "Лаборатория «Горва» <gorva@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "статический расчёт плоских ферм")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Усилия в стержнях, реакции опор и прогиб плоской фермы из 1-16 панелей; "
       "отчёты в тексте и в LaTeX, рисунок фермы. Программа с окнами (gorva) и "
       "пакетная команда (gorva-batch).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the programs link (Qt, libjpeg, the C++ run time) come from
# dpkg-shlibdeps; Qt's window-system plugins are loaded, not linked, so the
# package names them itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
include(CPack)
