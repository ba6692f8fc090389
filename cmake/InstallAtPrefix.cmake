# Run at install time, when the prefix is known (cmake --install --prefix X, or /usr when CPack
# stages the .deb with DESTDIR): the files whose text or place depends on it. The manual page
# names the folders of the installed tree, not those of the prefix the build was configured
# with. Set by the caller: CORVANE_GENERATED_DIR, CORVANE_PACKAGING_DIR, CORVANE_INSTALL_APPDIR.

# The GNU rule: /usr keeps its configuration in /etc, any other prefix in PREFIX/etc. Desktops
# read autostart entries from /etc/xdg/autostart only (XDG_CONFIG_DIRS), so only the package's
# and a /usr install's entry take effect; another prefix's is there to copy.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(sysconfdir /etc)
else()
  set(sysconfdir ${CMAKE_INSTALL_PREFIX}/etc)
endif()
set(autostart_dir ${sysconfdir}/xdg/autostart)

# A folder per destination: the package tests build a .deb and install into a prefix at once.
string(MD5 destination "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(work ${CORVANE_GENERATED_DIR}/install-${destination})
file(MAKE_DIRECTORY ${work})

# Hyphens in a manual page are typographic unless escaped; paths and host names want minus signs.
string(REPLACE "-" "\\-" CORVANE_MAN_APPDIR "${CMAKE_INSTALL_PREFIX}/${CORVANE_INSTALL_APPDIR}")
string(REPLACE "-" "\\-" CORVANE_MAN_AUTOSTART "${autostart_dir}/org.corvane.Shell.desktop")
# A deep prefix makes that path wider than a terminal: it may break after any slash.
string(REPLACE "/" "/\\:" CORVANE_MAN_AUTOSTART "${CORVANE_MAN_AUTOSTART}")
file(READ ${CORVANE_GENERATED_DIR}/corvane.1.in page)
string(CONFIGURE "${page}" page @ONLY)
file(WRITE ${work}/corvane.1 "${page}")
# Read compressed; -n keeps the file the same at every install.
file(REMOVE ${work}/corvane.1.gz)
execute_process(COMMAND gzip -9n corvane.1 WORKING_DIRECTORY ${work} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip of the manual page failed (${rc})")
endif()
file(INSTALL DESTINATION ${CMAKE_INSTALL_PREFIX}/share/man/man1 TYPE FILE
  FILES ${work}/corvane.1.gz)

file(INSTALL DESTINATION ${autostart_dir} TYPE FILE
  FILES ${CORVANE_PACKAGING_DIR}/corvane-autostart.desktop RENAME org.corvane.Shell.desktop)
