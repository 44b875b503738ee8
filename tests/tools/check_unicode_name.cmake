# A picture whose name lies outside every ANSI code page is read, measured and written under a name of the same
# kind, and shows the picture's pixels.
#   QORVEL, EMULATOR (may be empty, lists joined by "|"), DIR (made afresh), SAMPLE (a BMP), COMPARE (ImageMagick)
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
set(source "画像-ω.bmp")
set(target "出力-ω.png")
file(COPY_FILE ${SAMPLE} "${DIR}/${source}")
execute_process(COMMAND ${EMULATOR} ${QORVEL} info ${source} WORKING_DIRECTORY ${DIR}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r" "" out "${out}")
if(NOT status EQUAL 0 OR NOT out MATCHES "^160 x 96, BMP, ")
  message(FATAL_ERROR "info ${source}: exit ${status}\n${out}${err}")
endif()
execute_process(COMMAND ${EMULATOR} ${QORVEL} draw ${source} -o ${target} WORKING_DIRECTORY ${DIR}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT EXISTS "${DIR}/${target}")
  message(FATAL_ERROR "draw ${source} -o ${target}: exit ${status}\n${out}${err}")
endif()
execute_process(COMMAND ${COMPARE} -metric AE "${DIR}/${target}" ${SAMPLE} null: RESULT_VARIABLE status
                ERROR_VARIABLE count)
string(STRIP "${count}" count)
if(NOT status EQUAL 0 OR NOT count STREQUAL "0")
  message(FATAL_ERROR "${target} and ${SAMPLE} differ: ${count} pixels (compare exit ${status})")
endif()
