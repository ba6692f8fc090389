# Runs the tests FILTER of PROGRAM from a copy of it in a folder under BASE whose path is at
# least LENGTH characters long, with HOME, TMPDIR and the XDG folders inside that folder too, as
# for a build in a deep clone. Passes when the tests ran and passed.
#   cmake -DPROGRAM=... -DBASE=... -DLENGTH=120 -DFILTER=Suite.Case -P RunFromDeepFolder.cmake

foreach(name PROGRAM BASE LENGTH FILTER)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "${name} is not set")
  endif()
endforeach()

set(deep ${BASE})
set(part 1)
string(LENGTH "${deep}" length)
while(length LESS LENGTH)
  string(APPEND deep /deep-folder-${part})
  math(EXPR part "${part} + 1")
  string(LENGTH "${deep}" length)
endwhile()

file(REMOVE_RECURSE ${BASE})
file(MAKE_DIRECTORY ${deep}/home ${deep}/tmp ${deep}/data ${deep}/cache ${deep}/config ${deep}/run)
file(CHMOD ${deep}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
get_filename_component(name ${PROGRAM} NAME)
file(COPY_FILE ${PROGRAM} ${deep}/${name})
file(CHMOD ${deep}/${name} FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

message(STATUS "running ${FILTER} from ${deep} (${length} characters)")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env HOME=${deep}/home TMPDIR=${deep}/tmp
          XDG_DATA_HOME=${deep}/data XDG_CACHE_HOME=${deep}/cache
          XDG_CONFIG_HOME=${deep}/config XDG_RUNTIME_DIR=${deep}/run
          ${deep}/${name} --gtest_filter=${FILTER}
  WORKING_DIRECTORY ${deep}
  OUTPUT_VARIABLE output ERROR_VARIABLE output
  RESULT_VARIABLE status)
file(REMOVE_RECURSE ${BASE})
message("${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${FILTER} failed from ${deep}: ${status}")
endif()
# A filter that matches nothing passes too; a skip shows as such to the test's skip pattern.
if(NOT output MATCHES "\\[  PASSED  \\] [1-9]" AND NOT output MATCHES "\\[  SKIPPED \\]")
  message(FATAL_ERROR "no test ran for ${FILTER}")
endif()
