# Builds the Windows Installer package: cmake -D<var>=<value>... -P BuildMsi.cmake, run by the
# msi target (cmake/PackageWin32.cmake) and by the MSI test, which builds an older version too.
#   WIXL, MSIBUILD, STRIP  the tools (msitools' wixl and msibuild, the mingw strip; STRIP empty
#                          ships the program as it is)
#   SOURCE                 packaging/windows/corvane.wxs
#   PROGRAM, ICON          corvane.exe as built, the application icon
#   VERSION                four numbers, e.g. 1.0.0.7
#   UPGRADE_CODE           the package family's fixed GUID
#   OUTPUT                 the .msi to write

foreach(var WIXL MSIBUILD SOURCE PROGRAM ICON VERSION UPGRADE_CODE OUTPUT)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "BuildMsi.cmake needs -D${var}=...")
  endif()
endforeach()
if(NOT VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "VERSION must be four numbers, not '${VERSION}'")
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed ERROR_VARIABLE err OUTPUT_VARIABLE out)
  if(failed)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}\n${out}${err}")
  endif()
endfunction()

# wixl finds files by names relative to the source, so everything is staged beside a copy of it.
get_filename_component(OUTPUT "${OUTPUT}" ABSOLUTE)
set(stage "${OUTPUT}.stage")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}")
file(COPY_FILE "${SOURCE}" "${stage}/corvane.wxs")
file(COPY_FILE "${ICON}" "${stage}/corvane.ico")
if(STRIP)
  run("${STRIP}" -o "${stage}/corvane.exe" "${PROGRAM}")
else()
  file(COPY_FILE "${PROGRAM}" "${stage}/corvane.exe")
endif()

file(REMOVE "${OUTPUT}")
run("${WIXL}" --arch x86 -D "Version=${VERSION}" -D "UpgradeCode=${UPGRADE_CODE}"
  -D Program=corvane.exe -D Icon=corvane.ico -o "${OUTPUT}" "${stage}/corvane.wxs")

# What wixl 0.101 writes differently from what the source asks for, mended in the database:
# - it knows no component conditions: the policy values are installed only when given;
# - it drops IncludeMaximum, so a package of the same version (the fourth number is not compared)
#   would install beside the old one instead of replacing it; the old row is replaced (its key
#   includes the attributes) by one with migrated features (1), inclusive minimum (256) and
#   inclusive maximum (512);
# - it makes property-setting actions deferred, where they must run at once;
# - it knows no Secure attribute: public properties given on the command line reach the
#   elevated part of the installation only when they are listed as secure.
string(TOUPPER "{${UPGRADE_CODE}}" upgrade)
set(queries
  "UPDATE `Component` SET `Condition` = 'CONSOLEURL' WHERE `Component` = 'PolicyConsoleUrl'"
  "UPDATE `Component` SET `Condition` = 'TRUSTEDORIGINS' WHERE `Component` = 'PolicyTrustedOrigins'"
  "DELETE FROM `Upgrade` WHERE `ActionProperty` = 'OLDERFOUND'"
  "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMin`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ('${upgrade}', '0.0.0', '${VERSION}', 769, 'OLDERFOUND')"
  "UPDATE `CustomAction` SET `Type` = 51 WHERE `Action` = 'KeepConsoleUrl' OR `Action` = 'KeepTrustedOrigins'")
set(args "")
foreach(query IN LISTS queries)
  list(APPEND args -q "${query}")
endforeach()
run("${MSIBUILD}" "${OUTPUT}" ${args})
# Its own call: the value's semicolons would split a CMake list.
execute_process(COMMAND "${MSIBUILD}" "${OUTPUT}" -q
  "UPDATE `Property` SET `Value` = 'OLDERFOUND;NEWERFOUND;CONSOLEURL;TRUSTEDORIGINS' WHERE `Property` = 'SecureCustomProperties'"
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "msibuild could not list the secure properties")
endif()
file(REMOVE_RECURSE "${stage}")
