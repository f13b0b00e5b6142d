# Holds the one vocabulary: no source spells a name of common/GameNames.h or a stored-settings key
# of common/SettingsKeys.h as a literal of its own, neither alone ("Slash", "Tutorial") nor as a
# step of an object path ("failPannel/gmRestart").
#
#   cmake -DSOURCE_DIR=<repo> -P tests/NamesCheck.cmake
#
# Left alone: full-line comments; literals with spaces or escapes (texts, scripts, JSON); engine
# tests, benchmarks and fuzz targets that include no game header, which name their own fixtures
# (the settings store's own tests pick keys that look like the game's); and "health", which is
# also a field of the hurt trace event.
cmake_minimum_required(VERSION 3.25)

# Each header, and the fewest names it must yield (fewer means its form has changed).
set(vocabulary_headers common/GameNames.h common/SettingsKeys.h)
set(least_names 50 15)
set(names "")
foreach(header least IN ZIP_LISTS vocabulary_headers least_names)
  file(STRINGS ${SOURCE_DIR}/${header} header_lines REGEX "= \"[^\"]+\";")
  set(header_names "")
  foreach(line IN LISTS header_lines)
    string(REGEX REPLACE ".*= \"([^\"]+)\";.*" "\\1" name "${line}")
    list(APPEND header_names "${name}")
  endforeach()
  list(REMOVE_DUPLICATES header_names)
  list(LENGTH header_names header_count)
  if(header_count LESS least)
    message(FATAL_ERROR "read only ${header_count} names from ${header}: has its form changed?")
  endif()
  list(APPEND names ${header_names})
endforeach()
list(REMOVE_DUPLICATES names)
list(REMOVE_ITEM names health)
list(LENGTH names count)

set(game_folders common combat battle frontend adverts content app)
set(sources "")
foreach(folder IN LISTS game_folders ITEMS platform tests bench fuzz)
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  list(APPEND sources ${found})
endforeach()
list(REMOVE_ITEM sources ${vocabulary_headers})
list(JOIN game_folders "|" game_pattern)

set(offences "")
foreach(source IN LISTS sources)
  file(READ ${SOURCE_DIR}/${source} text)
  if(source MATCHES "^(tests|bench|fuzz)/")
    string(REGEX MATCH "#include \"(${game_pattern})/" game_include "${text}")
    if(NOT game_include)
      continue()
    endif()
  endif()
  # One list item a line: what CMake's lists take for separators or brackets is masked first.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*(//|#include)")
      continue()
    endif()
    # An escaped quote stays inside its literal and marks it as a text to leave alone.
    string(REPLACE "\\\"" "\\q" line "${line}")
    string(REGEX MATCHALL "\"[^\" \\\\]+\"" literals "${line}")
    foreach(literal IN LISTS literals)
      string(REGEX REPLACE "^\"(.*)\"$" "\\1" text "${literal}")
      string(REPLACE "/" ";" steps "${text}")
      foreach(step IN LISTS steps)
        if(step IN_LIST names)
          list(APPEND offences "${source}:${number}: ${literal}")
          break()
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(offences)
  list(JOIN offences "\n  " report)
  list(JOIN vocabulary_headers " and " headers)
  message(FATAL_ERROR "names of ${headers} spelled out again (use their constants):\n  ${report}")
endif()
list(LENGTH sources files)
message(STATUS "${count} names, ${files} sources: no name spelled out twice")
