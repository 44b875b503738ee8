# Names that are no regular file are refused at once, as the library refuses them, by every command that opens a
# file: a FIFO with no writer (opening it for reading would wait for one) and a link to /dev/urandom (reading it
# would never end). Each run has a watchdog: a command that waits fails the test by its timeout.
#   QORVEL, DIR (made afresh)
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
foreach(name fifo.bmp fifo.gif fifo.dll)
  execute_process(COMMAND mkfifo ${DIR}/${name} RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "mkfifo ${name} failed")
  endif()
endforeach()
file(CREATE_LINK /dev/urandom ${DIR}/random.gif SYMBOLIC)
file(CREATE_LINK /dev/urandom ${DIR}/random.bmp SYMBOLIC)

foreach(case "info|fifo.bmp;a FIFO" "draw|fifo.bmp;a FIFO" "draw|fifo.gif;a FIFO" "draw|fifo.dll|--resource|1;a FIFO"
             "info|fifo.dll|--resource|1;a FIFO" "draw|fifo.bmp|--memory;a FIFO" "list|fifo.dll;a FIFO"
             "draw|random.gif;a device" "draw|random.bmp|--memory;a device" "info|random.gif;a device")
  list(GET case 0 arguments)
  list(GET case 1 kind)
  string(REPLACE "|" ";" arguments "${arguments}")
  list(GET arguments 1 name)
  list(GET arguments 0 command)
  if(command STREQUAL "draw")
    list(APPEND arguments -o out.png)
  endif()
  execute_process(COMMAND ${QORVEL} ${arguments} WORKING_DIRECTORY ${DIR} TIMEOUT 10
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(shown "qorvel ${arguments}: exit ${status}\n${out}${err}")
  if(NOT status EQUAL 3 OR NOT err MATCHES "^qorvel: cannot read ${name}: it is ${kind}, and pictures are read from regular files only")
    message(FATAL_ERROR "expected exit 3, naming ${name} as ${kind}\n${shown}")
  endif()
  if(EXISTS ${DIR}/out.png)
    message(FATAL_ERROR "out.png was written\n${shown}")
  endif()
endforeach()
