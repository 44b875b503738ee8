# Compiles SOURCE, which includes the public headers from the folders in INCLUDES, as C89, C99 and C11 with
# C_COMPILER and as C++11 with CXX_COMPILER (each with the build's C_FLAGS or CXX_FLAGS), strictly: pedantic
# errors, warnings as errors. Each program is linked against LIBRARY_DIR's library and run. The headers serve
# hosts written in older languages than the library's own.
cmake_minimum_required(VERSION 3.25)
separate_arguments(C_FLAGS UNIX_COMMAND "${C_FLAGS}")
separate_arguments(CXX_FLAGS UNIX_COMMAND "${CXX_FLAGS}")
set(flags -pedantic-errors -Wall -Wextra -Werror)
# INCLUDES: folders separated by "|".
string(REPLACE "|" ";" INCLUDES "${INCLUDES}")
foreach(folder ${INCLUDES})
  list(APPEND flags -I${folder})
endforeach()
foreach(language c89 c99 c11 c++11)
  if(language STREQUAL "c++11")
    set(command ${CXX_COMPILER} ${CXX_FLAGS} -x c++ -std=c++11)
  else()
    set(command ${C_COMPILER} ${C_FLAGS} -x c -std=${language})
  endif()
  set(program ${WORK}/header-${language})
  execute_process(COMMAND ${command} ${flags} ${SOURCE} -x none -L${LIBRARY_DIR} -lqorvel32 -o ${program}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the headers do not compile as ${language}:\n${out}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${LIBRARY_DIR} ${program} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the ${language} host failed (${result})")
  endif()
endforeach()
