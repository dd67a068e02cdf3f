# What `cmake --install` puts where, and the Debian package that
# `cpack -G DEB` builds from the same rules (see tests/package/check.sh):
#   bin/gorva, bin/gorva-batch            the programs
#   share/applications/gorva.desktop      the menu entry, «Горва»
#   share/mime/packages/gorva.xml         the type of the data file tmpr.txt
#   share/icons/hicolor/scalable/apps/    the icon, gorva.svg
#   share/man/man1/gorva.1.gz, gorva-batch.1.gz   the manual pages
#   share/doc/gorva/copyright, changelog.Debian.gz
# A module the programs load at run time goes to lib/<multiarch>/gorva (see
# GORVA_QT_OUTPUTS_MODULE_DIR), which they find from their own folder; the
# package takes it from there too.
include(GNUInstallDirs)

set(CPACK_PACKAGE_VERSION 1.0.0)
set(GORVA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/gorva)
set(GORVA_MAN_DIR ${CMAKE_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${GORVA_MAN_DIR})
# Debian wants its documents compressed at the best level and without the
# name and time gzip would store, so that two builds give the same bytes.
find_program(GORVA_GZIP gzip REQUIRED)
set(GORVA_PACKAGE_FILES ${GORVA_MAN_DIR}/changelog.Debian.gz)
add_custom_command(OUTPUT ${GORVA_MAN_DIR}/changelog.Debian.gz
  COMMAND sh -c "${GORVA_GZIP} -9n -c '${CMAKE_CURRENT_LIST_DIR}/changelog.Debian' >'${GORVA_MAN_DIR}/changelog.Debian.gz'"
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog.Debian VERBATIM)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${GORVA_MAN_DIR}/changelog.Debian.gz DESTINATION ${GORVA_DOC_DIR})

if(TARGET gorva-batch)
  install(TARGETS gorva-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The page is made from the program's --help at every build of it, so an
  # option added to the program is on the page of the same build.
  find_program(GORVA_HELP2MAN help2man)
  if(GORVA_HELP2MAN)
    add_custom_command(OUTPUT ${GORVA_MAN_DIR}/gorva-batch.1.gz
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/man/batch_page.sh $<TARGET_FILE:gorva-batch>
              ${CMAKE_CURRENT_LIST_DIR}/man/gorva-batch.h2m ${CPACK_PACKAGE_VERSION}
              ${CMAKE_CURRENT_LIST_DIR}/changelog.Debian ${GORVA_MAN_DIR}/gorva-batch.1.gz
      DEPENDS gorva-batch ${CMAKE_CURRENT_LIST_DIR}/man/batch_page.sh ${CMAKE_CURRENT_LIST_DIR}/man/gorva-batch.h2m
              ${CMAKE_CURRENT_LIST_DIR}/changelog.Debian
      VERBATIM)
    list(APPEND GORVA_PACKAGE_FILES ${GORVA_MAN_DIR}/gorva-batch.1.gz)
    install(FILES ${GORVA_MAN_DIR}/gorva-batch.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    message(WARNING "help2man not found: the package will have no manual page for gorva-batch")
  endif()
endif()
if(TARGET gorva)
  install(TARGETS gorva RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/gorva.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/gorva-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME gorva.xml)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/gorva.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  add_custom_command(OUTPUT ${GORVA_MAN_DIR}/gorva.1.gz
    COMMAND sh -c "${GORVA_GZIP} -9n -c '${CMAKE_CURRENT_LIST_DIR}/man/gorva.1' >'${GORVA_MAN_DIR}/gorva.1.gz'"
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/man/gorva.1 VERBATIM)
  list(APPEND GORVA_PACKAGE_FILES ${GORVA_MAN_DIR}/gorva.1.gz)
  install(FILES ${GORVA_MAN_DIR}/gorva.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
add_custom_target(gorva_package_files ALL DEPENDS ${GORVA_PACKAGE_FILES})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gorva)
set(CPACK_PACKAGE_VENDOR "Лаборатория «Горва»")
set(CPACK_PACKAGE_CONTACT "Лаборатория «Горва» <gorva@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "статический расчёт плоских ферм")
# Lines of at most 80 characters: dpkg shows the description as it is.
# lintian compares the first line with the summary by their Latin letters
# alone, so a first line of Cyrillic only would pass for a copy of it.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Программа с окнами (gorva) и пакетная команда (gorva-batch) находят\n"
       "усилия в стержнях, реакции опор и прогиб плоской фермы из 1-16 панелей\n"
       "и пишут отчёты в тексте, в LaTeX и в PDF и рисунок фермы.")
# The Debian revision: the package is Debian's packaging of version 1.0.0,
# whose changes are in changelog.Debian.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the programs link (Qt, libjpeg, the C++ run time) come from
# dpkg-shlibdeps. What they load or read without linking the package names
# itself: Qt's window-system plugins; DejaVu Sans, the one font the PDF
# report embeds (and the windows' first choice with Cyrillic); Qt's own
# translations, for the standard dialogs and buttons in the user's language.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core, qt6-translations-l10n")
include(CPack)
