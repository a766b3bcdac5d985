# Where `cmake --install` and the package put things. With the prefix /usr
# (the package presets) these are Debian's places: /usr/bin,
# /usr/lib/<triplet>/corvanta, /usr/share/corvanta, /lib/systemd/system and
# the system installation folder /var/lib/corvanta.
include(GNUInstallDirs)

set(CORVANTA_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/corvanta")
set(CORVANTA_INSTALL_LIBDIR "${CMAKE_INSTALL_LIBDIR}/corvanta")
set(CORVANTA_INSTALLED_HOME "${CMAKE_INSTALL_FULL_LOCALSTATEDIR}/lib/corvanta")
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(default_unit_dir "/lib/systemd/system")
else()
  set(default_unit_dir "lib/systemd/system")
endif()
set(CORVANTA_SYSTEMD_UNIT_DIR "${default_unit_dir}" CACHE STRING
    "Folder of the systemd unit (relative to the prefix, or absolute)")

# The programs find the data and library folders relative to their own.
file(RELATIVE_PATH CORVANTA_DATA_FROM_BINDIR "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_DATADIR}/corvanta")
file(RELATIVE_PATH CORVANTA_LIBRARY_FROM_BINDIR "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_LIBDIR}/corvanta")
