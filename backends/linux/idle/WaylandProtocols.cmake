# Client code of the Wayland protocols the desk services speak, generated at build time from the
# XML files Debian ships: wayland-protocols (ext_idle_notifier_v1, in staging/) and KDE's
# plasma-wayland-protocols (org_kde_kwin_idle).
enable_language(C)
find_program(CORVANE_WAYLAND_SCANNER wayland-scanner REQUIRED)
pkg_get_variable(CORVANE_WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
if(NOT CORVANE_WAYLAND_PROTOCOLS_DIR)
  message(FATAL_ERROR "wayland-protocols not found (install wayland-protocols)")
endif()
find_package(PlasmaWaylandProtocols QUIET)
find_path(CORVANE_PLASMA_PROTOCOLS_DIR idle.xml
  HINTS ${PLASMA_WAYLAND_PROTOCOLS_DIR} PATHS /usr/share/plasma-wayland-protocols REQUIRED)

set(CORVANE_WAYLAND_PROTOCOL_INCLUDE ${CMAKE_CURRENT_BINARY_DIR}/wayland)
set(CORVANE_WAYLAND_PROTOCOL_SOURCES "")

# corvane_wayland_protocol(NAME XML): NAME-client-protocol.h and NAME-protocol.c.
function(corvane_wayland_protocol name xml)
  set(header ${CORVANE_WAYLAND_PROTOCOL_INCLUDE}/${name}-client-protocol.h)
  set(code ${CORVANE_WAYLAND_PROTOCOL_INCLUDE}/${name}-protocol.c)
  add_custom_command(OUTPUT ${header} ${code}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CORVANE_WAYLAND_PROTOCOL_INCLUDE}
    COMMAND ${CORVANE_WAYLAND_SCANNER} client-header ${xml} ${header}
    COMMAND ${CORVANE_WAYLAND_SCANNER} private-code ${xml} ${code}
    DEPENDS ${xml}
    COMMENT "Generating Wayland protocol code for ${name}")
  set(CORVANE_WAYLAND_PROTOCOL_SOURCES ${CORVANE_WAYLAND_PROTOCOL_SOURCES} ${header} ${code}
    PARENT_SCOPE)
endfunction()

corvane_wayland_protocol(ext-idle-notify-v1
  ${CORVANE_WAYLAND_PROTOCOLS_DIR}/staging/ext-idle-notify/ext-idle-notify-v1.xml)
corvane_wayland_protocol(kde-idle ${CORVANE_PLASMA_PROTOCOLS_DIR}/idle.xml)
