# Drawing many files into a folder shows a progress line when standard error is a terminal (a pseudo-terminal
# from script(1) here), and none when it is not.
#   QORVEL, SCRIPT (script of util-linux), DIR (made afresh), SAMPLES
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
set(files)
foreach(name sunset.bmp rings.gif badge.bmp bricks.bmp sprites.bmp sunset-topdown.bmp)
  list(APPEND files ${SAMPLES}/${name})
endforeach()
list(JOIN files " " joined)
execute_process(COMMAND ${SCRIPT} -qec "${QORVEL} draw ${joined} -o ${DIR}/terminal/ >/dev/null" /dev/null
                RESULT_VARIABLE status OUTPUT_VARIABLE terminal)
string(ASCII 27 escape)
if(NOT status EQUAL 0 OR NOT terminal MATCHES "\r${escape}\\[Kqorvel: 6/6 ${SAMPLES}/sunset-topdown.bmp")
  message(FATAL_ERROR "no progress line on a terminal (exit ${status}):\n${terminal}")
endif()
execute_process(COMMAND ${QORVEL} draw ${files} -o ${DIR}/plain/ RESULT_VARIABLE status OUTPUT_QUIET
                ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "a progress line (or a message) without a terminal (exit ${status}):\n${err}")
endif()
