# The man page renders with groff's man macros with every warning on, and none is given.
#   GROFF, PAGE
execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${PAGE} RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "groff -man -ww on ${PAGE}: exit ${status}\n${err}")
endif()
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou ${PAGE} OUTPUT_VARIABLE text)
foreach(expected "qorvel draw" "--canvas" "first image only" "EXIT STATUS")
  string(FIND "${text}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${PAGE} does not mention '${expected}'")
  endif()
endforeach()
