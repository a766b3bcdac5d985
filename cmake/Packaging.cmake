# `cmake --install` and the Debian package (`cpack -G DEB`): the programs,
# the project's loadable libraries and helper programs, the installation
# data, the systemd unit, the desktop entry with its icons, the manual pages
# and the bash completion. The folders are in cmake/InstallDirs.cmake.
set(PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(PACKAGING_BUILD_DIR "${PROJECT_BINARY_DIR}/packaging")

install(TARGETS corvanta-console corvanta-ctl corvanta-admind
        RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# Loaded or started by the programs, never by a user: the account database
# library and the stand-in service, once they are built.
foreach(target corvanta-accountdb corvanta_accountdb corvanta-standin)
  if(TARGET ${target})
    install(TARGETS ${target} LIBRARY DESTINATION "${CORVANTA_INSTALL_LIBDIR}"
                              RUNTIME DESTINATION "${CORVANTA_INSTALL_LIBDIR}")
  endif()
endforeach()

# Every data folder but the unit's: xml (seeded into new installations),
# examples, language files.
file(GLOB data_folders LIST_DIRECTORIES true "${PROJECT_SOURCE_DIR}/data/*")
list(REMOVE_ITEM data_folders "${PROJECT_SOURCE_DIR}/data/systemd")
install(DIRECTORY ${data_folders} DESTINATION "${CORVANTA_INSTALL_DATADIR}")
install(FILES "${PROJECT_SOURCE_DIR}/data/systemd/corvanta-admind.service"
        DESTINATION "${CORVANTA_SYSTEMD_UNIT_DIR}")

# The desktop entry; the icon drawn as SVG, rendered to the usual PNG sizes.
install(FILES "${PACKAGING_DIR}/corvanta-console.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
set(ICON_SVG "${PACKAGING_DIR}/icons/corvanta-console.svg")
install(FILES "${ICON_SVG}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(icon_outputs)
  foreach(size 16 24 32 48 64 128 256)
    set(png "${PACKAGING_BUILD_DIR}/icons/${size}x${size}/corvanta-console.png")
    add_custom_command(
      OUTPUT "${png}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${PACKAGING_BUILD_DIR}/icons/${size}x${size}"
      COMMAND "${RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${ICON_SVG}"
      DEPENDS "${ICON_SVG}"
      VERBATIM)
    list(APPEND icon_outputs "${png}")
    install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
  endforeach()
  add_custom_target(console_icons ALL DEPENDS ${icon_outputs})
else()
  message(STATUS "rsvg-convert not found: the console's icon is installed as SVG only")
endif()

# Manual pages and the changelog, compressed as Debian wants them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(CORVANTA_PACKAGE_MAINTAINER "Corvanta maintainers <corvanta@halvermin.example>"
    CACHE STRING "The package's maintainer, as \"Name <address>\"")
configure_file("${PACKAGING_DIR}/debian/changelog.in" "${PACKAGING_BUILD_DIR}/changelog" @ONLY)
set(compressed_outputs)
foreach(source man/corvanta-ctl.1 man/corvanta-console.1 man/corvanta-admind.8 changelog)
  get_filename_component(name "${source}" NAME)
  if(EXISTS "${PACKAGING_DIR}/${source}")
    set(input "${PACKAGING_DIR}/${source}")
  else()
    set(input "${PACKAGING_BUILD_DIR}/${source}")
  endif()
  set(output "${PACKAGING_BUILD_DIR}/compressed/${name}.gz")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${PACKAGING_BUILD_DIR}/compressed"
    COMMAND sh -c "\"$1\" -9nc \"$2\" > \"$3\"" gzip "${GZIP_PROGRAM}" "${input}" "${output}"
    DEPENDS "${input}"
    VERBATIM)
  list(APPEND compressed_outputs "${output}")
endforeach()
add_custom_target(packaging_docs ALL DEPENDS ${compressed_outputs})
set(compressed "${PACKAGING_BUILD_DIR}/compressed")
install(FILES "${compressed}/corvanta-ctl.1.gz" "${compressed}/corvanta-console.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${compressed}/corvanta-admind.8.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man8")
install(FILES "${PACKAGING_DIR}/bash-completion/corvanta-ctl"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions")
install(FILES "${PACKAGING_DIR}/debian/copyright" "${compressed}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvanta)
set(CPACK_PACKAGE_VENDOR Halvermin)
set(CPACK_PACKAGE_CONTACT "${CORVANTA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "administration console and service for Corvanta MailServer")
# Lines of at most 80 characters, without quotes or semicolons, as CMake
# and the control file want them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "The Corvanta MailServer suite keeps its configuration in an installation\n"
  "folder of binary records and text files. This package edits it locally\n"
  "or over the administration link:\n"
  " - corvanta-console, the administration console (Qt 6),\n"
  " - corvanta-admind, the remote administration service, with a hardened\n"
  "   systemd unit that runs it as the corvanta-admind user,\n"
  " - corvanta-ctl, the same operations on the command line.\n"
  "\n"
  "Note for maintainers: the package creates the corvanta-admind user and the\n"
  "folder /var/lib/corvanta, and keeps both on purge. It neither fills the\n"
  "folder nor enables the service: run corvanta-ctl init as that user, then\n"
  "systemctl enable --now corvanta-admind.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# adduser for the package scripts; the console needs a Qt platform plugin,
# which no library links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, qt6-qpa-plugins")
# The account database library links unixODBC (found by shlibdeps); the
# drivers it reaches are loaded by unixODBC at run time, and only an
# installation that keeps its accounts in a database needs them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "unixodbc, libsqliteodbc, odbc-postgresql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${PACKAGING_DIR}/debian/postinst" "${PACKAGING_DIR}/debian/prerm"
    "${PACKAGING_DIR}/debian/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
