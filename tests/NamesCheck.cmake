# Holds the one vocabulary: no source spells a name of content/GameNames.h as a literal of its own,
# neither alone ("Slash") nor as a step of an object path ("failPannel/gmRestart").
#
#   cmake -DSOURCE_DIR=<repo> -P tests/NamesCheck.cmake
#
# Left alone: full-line comments; literals with spaces or escapes (texts, scripts, JSON); engine
# tests and benchmarks that include no game header, which name their own fixtures; and "health",
# which is also a field of the hurt trace event.
cmake_minimum_required(VERSION 3.25)

set(vocabulary_header content/GameNames.h)
file(STRINGS ${SOURCE_DIR}/${vocabulary_header} header_lines REGEX "= \"[^\"]+\";")
set(names "")
foreach(line IN LISTS header_lines)
  string(REGEX REPLACE ".*= \"([^\"]+)\";.*" "\\1" name "${line}")
  list(APPEND names "${name}")
endforeach()
list(REMOVE_DUPLICATES names)
list(REMOVE_ITEM names health)
list(LENGTH names count)
if(count LESS 50)
  message(FATAL_ERROR "read only ${count} names from ${vocabulary_header}: has its form changed?")
endif()

set(game_folders combat battle frontend adverts content app)
set(sources "")
foreach(folder IN LISTS game_folders ITEMS platform tests bench)
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  list(APPEND sources ${found})
endforeach()
# The stored-settings keys are a vocabulary of their own ("PrivacyPolicy" is a key and a screen).
list(REMOVE_ITEM sources ${vocabulary_header} frontend/SettingsKeys.h)
list(JOIN game_folders "|" game_pattern)

set(offences "")
foreach(source IN LISTS sources)
  file(READ ${SOURCE_DIR}/${source} text)
  if(source MATCHES "^(tests|bench)/")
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
  message(FATAL_ERROR "names of ${vocabulary_header} spelled out again (use its constants):\n  ${report}")
endif()
list(LENGTH sources files)
message(STATUS "${count} names, ${files} sources: no name spelled out twice")
