# The Windows packages, both per machine into the program files folder, beside each other in
# <build>/packages:
# - an installer made by CPack with makensis (Debian's nsis): corvane.exe, a Start-menu shortcut
#   and an uninstaller; /S installs and uninstalls silently;
# - a Windows Installer package made with wixl (Debian's wixl and msitools), for group policy and
#   device management: cmake --build --preset win32 --target msi. Its public properties CONSOLEURL
#   and TRUSTEDORIGINS become the policy values ConsoleUrl and TrustedOrigins.

set(CPACK_GENERATOR NSIS)
# The installer's commands below carry quotes that CPackConfig.cmake must keep as they are.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Corvane)
# One Uninstall entry and one key for every version, not one per version.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Corvane)
set(CPACK_NSIS_DISPLAY_NAME Corvane)
set(CPACK_NSIS_PACKAGE_NAME Corvane)
set(CPACK_NSIS_INSTALLED_ICON_NAME corvane.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/src/resources/icons/app.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/src/resources/icons/app.ico)
set(CPACK_NSIS_MODIFY_PATH OFF)

# The shortcut is made here rather than from CPACK_PACKAGE_EXECUTABLES, whose shortcuts point
# into a bin folder that this installation does not have.
set(CPACK_NSIS_CREATE_ICONS_EXTRA
  "  CreateShortCut \"$SMPROGRAMS\\$STARTMENU_FOLDER\\Corvane.lnk\" \"$INSTDIR\\corvane.exe\" \"\" \"$INSTDIR\\corvane.exe\" 0 SW_SHOWNORMAL \"\" \"Corvane customer service system\"")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "  Delete \"$SMPROGRAMS\\$MUI_TEMP\\Corvane.lnk\"")

# What Windows' program list offers for a silent removal, and the size it shows (KiB).
set(_uninstall_key "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane")
string(JOIN "\n" CPACK_NSIS_EXTRA_INSTALL_COMMANDS
  "  WriteRegStr SHCTX \"${_uninstall_key}\" \"QuietUninstallString\" '\"$INSTDIR\\Uninstall.exe\" /S'"
  "  !include FileFunc.nsh"
  "  \${GetSize} \"$INSTDIR\" \"/S=0K\" $0 $1 $2"
  "  WriteRegDWORD SHCTX \"${_uninstall_key}\" \"EstimatedSize\" $0")
# The installer records its folder in Software\<vendor>\<key>; CPack removes that key but not
# the vendor's key above it.
string(JOIN "\n" CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
  "  DeleteRegKey SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}\""
  "  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"")

# The Windows Installer package. Its UpgradeCode stays the same for every version, or upgrades
# would install beside the old version instead of replacing it.
set(CORVANE_MSI_UPGRADE_CODE 3C5D5126-EE7E-4860-923A-9D203DB11811)
find_program(CORVANE_WIXL wixl)
find_program(CORVANE_MSIBUILD msibuild)
set(CORVANE_MSI ${CPACK_PACKAGE_DIRECTORY}/corvane-${PROJECT_VERSION}-win32.msi)
# What the MSI test needs to build packages of other versions the same way.
set(CORVANE_MSI_BUILD_ARGS
  -DWIXL=${CORVANE_WIXL} -DMSIBUILD=${CORVANE_MSIBUILD} -DSTRIP=${CMAKE_STRIP}
  -DSOURCE=${PROJECT_SOURCE_DIR}/packaging/windows/corvane.wxs
  -DICON=${PROJECT_SOURCE_DIR}/src/resources/icons/app.ico
  -DUPGRADE_CODE=${CORVANE_MSI_UPGRADE_CODE})
if(CORVANE_WIXL AND CORVANE_MSIBUILD AND TARGET corvane)
  add_custom_command(OUTPUT ${CORVANE_MSI}
    COMMAND ${CMAKE_COMMAND} ${CORVANE_MSI_BUILD_ARGS} -DPROGRAM=$<TARGET_FILE:corvane>
      -DVERSION=${PROJECT_VERSION} -DOUTPUT=${CORVANE_MSI}
      -P ${PROJECT_SOURCE_DIR}/cmake/BuildMsi.cmake
    DEPENDS corvane ${PROJECT_SOURCE_DIR}/packaging/windows/corvane.wxs
      ${PROJECT_SOURCE_DIR}/cmake/BuildMsi.cmake ${PROJECT_SOURCE_DIR}/src/resources/icons/app.ico
    COMMENT "Building the Windows Installer package ${CORVANE_MSI}" VERBATIM)
  add_custom_target(msi DEPENDS ${CORVANE_MSI})
elseif(NOT (CORVANE_WIXL AND CORVANE_MSIBUILD))
  message(STATUS "No wixl or msibuild (Debian's wixl and msitools): no msi target")
endif()
