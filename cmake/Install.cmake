# Where an installed Linux shell's files go. The program lives in an application folder of its
# own, lib/corvane, because it looks beside its real executable (never argv[0] or the working
# folder) for rcviewer.exe and for web-process extensions in web-extensions/; bin/corvane is a
# relative link to it. The desktop entry, icons, AppStream metadata and manual page go under
# share/ where desktops look for them; the autostart entry, turned off, under etc/xdg/autostart
# (/etc for the package). The stand-in rcviewer.exe is a test tool: never installed.

# The installed program is built hardened: included here, before any target exists.
include(${CMAKE_CURRENT_LIST_DIR}/Hardening.cmake)

set(CORVANE_INSTALL_APPDIR lib/corvane)
set(CORVANE_MAINTAINER "Corvane developers <packaging@corvane.example>")
set(CORVANE_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging/linux)
set(CORVANE_GENERATED_DIR ${PROJECT_BINARY_DIR}/packaging)

# A web-process extension builds into <build>/bin/web-extensions, beside the shell as when
# installed, and is installed with it.
function(corvane_install_web_extension target)
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/web-extensions)
  install(TARGETS ${target} LIBRARY DESTINATION ${CORVANE_INSTALL_APPDIR}/web-extensions)
endfunction()

function(_corvane_install_linux)
  if(NOT TARGET corvane)
    return()
  endif()
  install(TARGETS corvane RUNTIME DESTINATION ${CORVANE_INSTALL_APPDIR})
  # Relative, so that the tree works wherever it is unpacked (a package's staging folder, a
  # test's temporary root).
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(MAKE_DIRECTORY \"\${bin}\")
    message(STATUS \"Installing: \${bin}/corvane -> ../${CORVANE_INSTALL_APPDIR}/corvane\")
    file(CREATE_LINK ../${CORVANE_INSTALL_APPDIR}/corvane \"\${bin}/corvane\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${bin}/corvane\")")

  # The build's date, or SOURCE_DATE_EPOCH's for a reproducible package.
  string(TIMESTAMP CORVANE_RELEASE_DATE "%Y-%m-%d" UTC)
  string(TIMESTAMP CORVANE_RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
  string(REPLACE "-" "\\-" CORVANE_MAN_CONSOLE_HOST "${CORVANE_CONSOLE_HOST}")
  configure_file(${CORVANE_PACKAGING_DIR}/org.corvane.Shell.metainfo.xml.in
    ${CORVANE_GENERATED_DIR}/org.corvane.Shell.metainfo.xml @ONLY)
  # The manual page's folders are filled in at install time (InstallAtPrefix.cmake); configuring
  # leaves their names in place.
  foreach(name CORVANE_MAN_APPDIR CORVANE_MAN_AUTOSTART)
    set(${name} "@${name}@")
  endforeach()
  configure_file(${CORVANE_PACKAGING_DIR}/corvane.1.in ${CORVANE_GENERATED_DIR}/corvane.1.in @ONLY)

  install(FILES ${CORVANE_PACKAGING_DIR}/org.corvane.Shell.desktop DESTINATION share/applications)
  install(FILES ${CORVANE_GENERATED_DIR}/org.corvane.Shell.metainfo.xml DESTINATION share/metainfo)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/resources/icons/hicolor DESTINATION share/icons)
  configure_file(${CORVANE_PACKAGING_DIR}/changelog.in ${CORVANE_GENERATED_DIR}/changelog @ONLY)
  # Changelogs are read compressed; -n keeps the file the same at every build.
  add_custom_command(OUTPUT ${CORVANE_GENERATED_DIR}/changelog.gz
    COMMAND sh -c "gzip -9nc changelog > changelog.gz"
    DEPENDS ${CORVANE_GENERATED_DIR}/changelog
    WORKING_DIRECTORY ${CORVANE_GENERATED_DIR} VERBATIM)
  add_custom_target(corvane_install_files ALL DEPENDS ${CORVANE_GENERATED_DIR}/changelog.gz)
  install(FILES ${CORVANE_GENERATED_DIR}/changelog.gz ${CORVANE_PACKAGING_DIR}/copyright
    DESTINATION share/doc/corvane)
  # The manual page and the autostart entry (under /etc for the package).
  install(CODE "
    set(CORVANE_GENERATED_DIR \"${CORVANE_GENERATED_DIR}\")
    set(CORVANE_PACKAGING_DIR \"${CORVANE_PACKAGING_DIR}\")
    set(CORVANE_INSTALL_APPDIR \"${CORVANE_INSTALL_APPDIR}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/InstallAtPrefix.cmake\")")
endfunction()

# The Windows shell carries its icons, strings, version and manifest as resources inside
# corvane.exe; rcviewer.exe is looked for beside it.
function(_corvane_install_win32)
  if(TARGET corvane)
    install(TARGETS corvane RUNTIME DESTINATION .)
  endif()
endfunction()

# The targets exist only once every folder is read.
if(CORVANE_BACKEND STREQUAL "linux")
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _corvane_install_linux)
elseif(CORVANE_BACKEND STREQUAL "win32")
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _corvane_install_win32)
endif()
