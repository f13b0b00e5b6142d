# Installs the build in BUILD_DIR under a fresh PREFIX and checks that what a desktop and a software
# centre look for is in its place. Then moves the install elsewhere and runs the game there, from a
# folder of its own, headless for a frame's screenshot, which it can only take with its fonts (found
# from the moved prefix, not the tree), and opens the settings' licences, which it reads from there.
set(MOVED ${PREFIX}-moved)
file(REMOVE_RECURSE ${PREFIX} ${MOVED})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${installed})")
endif()
set(id com.vornak.grimhollow)
set(expected bin/grimhollow share/grimhollow/fonts/DejaVuSans.ttf share/grimhollow/fonts/DejaVuSans-Bold.ttf
             share/grimhollow/NOTICES.txt share/applications/${id}.desktop share/metainfo/${id}.metainfo.xml
             share/doc/grimhollow/LICENSE share/doc/grimhollow/NOTICES.txt)
foreach(size 16 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${id}.png)
endforeach()
foreach(file ${expected})
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# The menu entry names the installed icon and program, and the metainfo the installed menu entry.
file(READ ${PREFIX}/share/applications/${id}.desktop entry)
file(READ ${PREFIX}/share/metainfo/${id}.metainfo.xml metainfo)
foreach(pair "Icon=${id}" "Exec=grimhollow")
  string(FIND "${entry}" "${pair}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "the installed menu entry lacks ${pair}")
  endif()
endforeach()
string(FIND "${metainfo}" "<launchable type=\"desktop-id\">${id}.desktop</launchable>" at)
if(at LESS 0)
  message(FATAL_ERROR "the installed metainfo does not name the installed menu entry")
endif()

file(RENAME ${PREFIX} ${MOVED})
set(elsewhere ${MOVED}/elsewhere)
file(MAKE_DIRECTORY ${elsewhere})
# A fight paused, its settings opened, and their licences.
file(WRITE ${elsewhere}/licences.txt "frames 2\npress StartOk\nframes 10\nkey Escape\nframes 2\n"
                                     "press OpenSettings\nframes 1\npress OpenLicences\nframes 2\n")
execute_process(COMMAND ${MOVED}/bin/grimhollow --headless --scene Battle --max-frames 40 --data-dir ${elsewhere}/data
                        --screenshot 3:${elsewhere}/frame.png --script licences.txt --trace trace.jsonl
                WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE played ERROR_VARIABLE errors OUTPUT_QUIET)
if(NOT played EQUAL 0 OR NOT EXISTS ${elsewhere}/frame.png)
  message(FATAL_ERROR "the moved install did not draw its frame (exit ${played}): ${errors}")
endif()
file(READ ${elsewhere}/trace.jsonl trace)
string(FIND "${trace}" "SDL2 (Simple DirectMedia Layer)" shown)
if(shown LESS 0)
  message(FATAL_ERROR "the moved install's licences do not show its notices")
endif()
file(REMOVE_RECURSE ${MOVED})
