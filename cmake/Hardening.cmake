# The hardening Debian builds its packages with (dpkg-buildflags with hardening=+all: stack
# protector, fortified libc calls, format checks, read-only relocations bound at start, position
# independent executables), for every optimised build of the Linux shell, so that the .deb made
# from build/ as README says is hardened without a build of its own. Debug builds go without:
# _FORTIFY_SOURCE needs optimisation, and fortified calls bypass the address sanitizer.
#
# Only the hardening flags are taken from dpkg-buildflags, not its -O2, -g or path remapping,
# which are the build type's business. A packager's own DEB_BUILD_MAINT_OPTIONS is honoured.

option(CORVANE_HARDENING "Build optimised Linux builds with the hardening of dpkg-buildflags" ON)

function(_corvane_dpkg_buildflags out variable)
  set(options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
  if(options STREQUAL "")
    set(options "hardening=+all")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=${options}
      ${CORVANE_DPKG_BUILDFLAGS} --get ${variable}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${variable} failed (${rc})")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(kept "")
  foreach(flag IN LISTS flags)
    if(flag MATCHES "^-(fstack-protector|fstack-clash-protection|fcf-protection|mbranch-protection|[DU]_FORTIFY_SOURCE|Wformat|Werror=format-security|Wl,-z,|specs=)")
      list(APPEND kept ${flag})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

function(_corvane_apply_hardening)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
  if(NOT CORVANE_HARDENING OR NOT CORVANE_BACKEND STREQUAL "linux" OR type STREQUAL "DEBUG"
     OR type STREQUAL "" OR CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    return()
  endif()
  find_program(CORVANE_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT CORVANE_DPKG_BUILDFLAGS)
    message(WARNING "dpkg-buildflags not found (package dpkg-dev): built without hardening")
    return()
  endif()
  _corvane_dpkg_buildflags(cppflags CPPFLAGS)
  _corvane_dpkg_buildflags(cxxflags CXXFLAGS)
  _corvane_dpkg_buildflags(ldflags LDFLAGS)
  list(JOIN cppflags " " shown)
  list(JOIN cxxflags " " more)
  list(JOIN ldflags " " linked)
  message(STATUS "Hardening: ${shown} ${more} ${linked}")
  # C too: the generated Wayland protocol code is C.
  add_compile_options(${cppflags} ${cxxflags})
  add_link_options(${ldflags})
  # PIE explicitly, not only because Debian's compilers default to it.
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON PARENT_SCOPE)
  # For the package tests, which check the hardening only where it was applied.
  set(CORVANE_HARDENED ON PARENT_SCOPE)
endfunction()

_corvane_apply_hardening()
