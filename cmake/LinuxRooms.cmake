# The Linux backend is split into rooms, one folder and one static library each. A room's
# sources include its own headers and those of the rooms it links as "<room>/Name.h", and
# nothing else of the backend: each room's include root holds one link, to its own folder, so
# an include of a room it does not link finds no file.
#
# corvane_linux_room(<room> [ROOMS <room>...] [PUBLIC <lib>...] [PRIVATE <lib>...]
#                    [SOURCES <file>...])
# makes corvane_linux_<room> (alias corvane::linux_<room>) from the files of the folder <room>,
# linking the ROOMS publicly: they are what the room may use.
function(corvane_linux_room room)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ROOMS;PUBLIC;PRIVATE;SOURCES")
  corvane_glob_sources(sources ${room})
  set(target corvane_linux_${room})
  add_library(${target} STATIC ${sources} ${arg_SOURCES})
  add_library(corvane::linux_${room} ALIAS ${target})
  set(root ${CMAKE_CURRENT_BINARY_DIR}/include-roots/${room})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${room} ${root}/${room} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
  list(TRANSFORM arg_ROOMS PREPEND corvane::linux_ OUTPUT_VARIABLE rooms)
  target_link_libraries(${target} PUBLIC corvane::core ${rooms} ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  add_dependencies(${target} corvane_linux_room_includes)
  set_property(DIRECTORY APPEND PROPERTY CORVANE_LINUX_ROOMS "${room}")
  set_property(DIRECTORY APPEND PROPERTY CORVANE_LINUX_ROOM_SOURCES ${sources})
  string(REPLACE ";" "," allowed "${arg_ROOMS}")
  set_property(DIRECTORY APPEND PROPERTY CORVANE_LINUX_ROOM_RULES "${room}:${allowed}")
endfunction()

# The include roots leave three ways around them: a path with "..", "linux/<room>/..." through
# the backends/ root of corvane::backend_common, and a room that another linked room links in
# turn (its root comes along). Checked before any room compiles, and again whenever a source of
# a room changes.
function(corvane_linux_room_check)
  get_property(rules DIRECTORY PROPERTY CORVANE_LINUX_ROOM_RULES)
  get_property(sources DIRECTORY PROPERTY CORVANE_LINUX_ROOM_SOURCES)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/linux-room-includes.checked)
  string(REPLACE ";" "|" rule_text "${rules}")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DROOMS_DIR=${CMAKE_CURRENT_SOURCE_DIR}" "-DRULES=${rule_text}"
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLinuxRoomIncludes.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/CheckLinuxRoomIncludes.cmake ${sources}
    COMMENT "Checking that each Linux room includes only the rooms it links"
    VERBATIM)
  add_custom_target(corvane_linux_room_includes DEPENDS ${stamp})
endfunction()
