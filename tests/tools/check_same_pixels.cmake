# Checks that two picture files show the same pixels: ImageMagick's compare counts the differing ones.
execute_process(COMMAND ${COMPARE} -metric AE ${FIRST} ${SECOND} null: RESULT_VARIABLE status ERROR_VARIABLE count)
string(STRIP "${count}" count)
if(NOT status EQUAL 0 OR NOT count STREQUAL "0")
  message(FATAL_ERROR "${FIRST} and ${SECOND} differ: ${count} pixels (compare exit ${status})")
endif()
