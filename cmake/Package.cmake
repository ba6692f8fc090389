# Packages made with CPack from the install rules: a .deb for the Linux shell (cpack -G DEB in
# the build folder), with its dependencies computed by dpkg-shlibdeps from what the program links;
# the Windows installers in PackageWin32.cmake.

set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR "Corvane")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${CORVANE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop shell of the Corvane customer-service console")
# Lines of a package's long description stay under 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Corvane shows the agent console of the Corvane customer-service system in a"
  "window of its own and adds what a web page cannot do alone: a tray icon with"
  "balloons and a small menu, closing to the tray, flashing for attention,"
  "desktop-wide hot keys, idle-time reports to the console, screen capture and"
  "starting the remote-assistance program.")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(CORVANE_BACKEND STREQUAL "linux")
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SECTION net)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CORVANE_MAINTAINER}")
  # What the console's own web features need and a minimal system may lack: the decoder of its
  # AAC ring tones, the engine's way to the desktop's sound server, and the dictionary of the
  # spell checker (the string table's other language, Chinese, has none in Debian).
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-libav, gstreamer1.0-pulseaudio, hunspell-en-us")
  # What an administrator reads before installing (apt show): where the parts that are not in
  # the package go. An empty line separates paragraphs.
  string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}" ""
    "The remote-assistance program is not included: install it as"
    "${CPACK_PACKAGING_INSTALL_PREFIX}/${CORVANE_INSTALL_APPDIR}/rcviewer.exe. The console address and other"
    "settings go into /etc/xdg/corvane/corvane.conf; the autostart entry"
    "/etc/xdg/autostart/org.corvane.Shell.desktop is turned off until"
    "Hidden=false is set there. See corvane(1).")
  # The autostart entry under /etc is the administrator's to edit: dpkg keeps their change over
  # upgrades and removes the file on purge only. CPack marks nothing as a conffile by itself.
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/linux/conffiles)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
elseif(CORVANE_BACKEND STREQUAL "win32")
  include(${CMAKE_CURRENT_LIST_DIR}/PackageWin32.cmake)
endif()

include(CPack)
