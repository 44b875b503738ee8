# A failed write leaves what was there before, and a write through a symbolic link keeps the link.
#   QORVEL, EMULATOR (may be empty, lists joined by "|"), DIR (made afresh), SAMPLE (a BMP to draw), WINDOWS
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
set(before "what was there before\n")
file(WRITE ${DIR}/old.bmp "${before}")
file(CREATE_LINK old.bmp ${DIR}/link.bmp SYMBOLIC)
file(CREATE_LINK /dev/full ${DIR}/full.bmp SYMBOLIC)

function(expect_link name)
  if(NOT IS_SYMLINK ${DIR}/${name})
    message(FATAL_ERROR "${name} is no longer a symbolic link\n${shown}")
  endif()
endfunction()
function(expect_no_temporaries)
  file(GLOB left LIST_DIRECTORIES false ${DIR}/.*qorvel* ${DIR}/*.tmp)
  if(left)
    message(FATAL_ERROR "temporary files left behind: ${left}\n${shown}")
  endif()
endfunction()

# Onto a full device through a link: the write fails, and the link stays.
execute_process(COMMAND ${EMULATOR} ${QORVEL} draw ${SAMPLE} -o full.bmp WORKING_DIRECTORY ${DIR}
                RESULT_VARIABLE status ERROR_VARIABLE err)
set(shown "draw -o full.bmp (a link to /dev/full): exit ${status}\n${err}")
if(NOT status EQUAL 3 OR NOT err MATCHES "qorvel: cannot write full.bmp: No space left on device")
  message(FATAL_ERROR "expected exit 3 and 'No space left on device'\n${shown}")
endif()
expect_link(full.bmp)
expect_no_temporaries()

if(NOT WINDOWS)
  # A write cut short by the file size limit (SIGXFSZ ignored, so the write fails with EFBIG) through a link to a
  # regular file: the file keeps its bytes, the link stays, the temporary file is gone.
  execute_process(COMMAND sh -c "trap '' XFSZ; ulimit -f 8; exec \"$0\" draw \"$1\" -o link.bmp" ${QORVEL} ${SAMPLE}
                  WORKING_DIRECTORY ${DIR} RESULT_VARIABLE status ERROR_VARIABLE err)
  set(shown "draw -o link.bmp under a 4 KiB file size limit: exit ${status}\n${err}")
  if(NOT status EQUAL 3 OR NOT err MATCHES "qorvel: cannot write link.bmp: File too large")
    message(FATAL_ERROR "expected exit 3 and 'File too large'\n${shown}")
  endif()
  file(READ ${DIR}/old.bmp after)
  if(NOT after STREQUAL before)
    message(FATAL_ERROR "old.bmp was changed by the failed write\n${shown}")
  endif()
  expect_link(link.bmp)
  expect_no_temporaries()
endif()

# A write that succeeds through the link replaces the file it names.
execute_process(COMMAND ${EMULATOR} ${QORVEL} draw ${SAMPLE} -o link.bmp WORKING_DIRECTORY ${DIR}
                RESULT_VARIABLE status ERROR_VARIABLE err)
set(shown "draw -o link.bmp: exit ${status}\n${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the write through the link failed\n${shown}")
endif()
expect_link(link.bmp)
expect_no_temporaries()
file(READ ${DIR}/old.bmp head LIMIT 2)
if(NOT head STREQUAL "BM")
  message(FATAL_ERROR "old.bmp, which link.bmp names, was not written\n${shown}")
endif()
