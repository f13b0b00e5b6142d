# Fails when two tracked paths differ only by case: a clone on a case-insensitive file system (the
# macOS and Windows defaults) would keep only one of them.
#
#   cmake -DSOURCE_DIR=<repo> -P tests/CaseCheck.cmake
cmake_minimum_required(VERSION 3.25)

# Outside a git checkout (a source archive) there is nothing tracked to check: the test is skipped.
find_package(Git QUIET)
if(NOT GIT_FOUND OR NOT EXISTS ${SOURCE_DIR}/.git)
  message(STATUS "not a git checkout: no tracked paths to check")
  return()
endif()
execute_process(COMMAND ${GIT_EXECUTABLE} -c core.quotepath=off -C ${SOURCE_DIR} ls-files
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "git ls-files failed in ${SOURCE_DIR}")
endif()
string(REPLACE ";" "<semicolon>" listing "${listing}")
string(STRIP "${listing}" listing)
string(REPLACE "\n" ";" paths "${listing}")

# A folder collides as much as a file does ("Battle/x.h" beside "battle/y.h"), so every leading
# part of every path counts. Each is listed as its folded form, a separator, and itself; sorted,
# two spellings of one folded form sit side by side.
set(entries "")
foreach(path IN LISTS paths)
  set(prefix "")
  string(REPLACE "/" ";" parts "${path}")
  foreach(part IN LISTS parts)
    string(APPEND prefix "${part}")
    string(TOLOWER "${prefix}" folded)
    list(APPEND entries "${folded}<as>${prefix}")
    string(APPEND prefix "/")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES entries)
list(SORT entries)
set(previous_folded "")
set(previous_path "")
set(clashes "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^(.*)<as>(.*)$" "\\1" folded "${entry}")
  string(REGEX REPLACE "^(.*)<as>(.*)$" "\\2" path "${entry}")
  if(folded STREQUAL previous_folded)
    list(APPEND clashes "${previous_path} and ${path}")
  endif()
  set(previous_folded "${folded}")
  set(previous_path "${path}")
endforeach()
if(clashes)
  list(JOIN clashes "\n  " report)
  message(FATAL_ERROR "paths that differ only by case:\n  ${report}")
endif()
list(LENGTH paths count)
message(STATUS "${count} paths: no two differ only by case")
