# Installs the build in BUILD_DIR under a fresh PREFIX, then runs the installed game headless for a
# frame's screenshot, which it can only take with its fonts (found from the prefix, not the tree).
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${installed})")
endif()
foreach(file bin/grimhollow share/grimhollow/fonts/DejaVuSans.ttf share/grimhollow/fonts/DejaVuSans-Bold.ttf
             share/applications/grimhollow.desktop)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
execute_process(COMMAND ${PREFIX}/bin/grimhollow --headless --max-frames 3 --data-dir ${PREFIX}/data
                        --screenshot 3:${PREFIX}/frame.png
                RESULT_VARIABLE played ERROR_VARIABLE errors OUTPUT_QUIET)
if(NOT played EQUAL 0 OR NOT EXISTS ${PREFIX}/frame.png)
  message(FATAL_ERROR "the installed game did not draw its frame (exit ${played}): ${errors}")
endif()
file(REMOVE_RECURSE ${PREFIX})
