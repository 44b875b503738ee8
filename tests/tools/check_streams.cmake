# Pictures through standard input and standard output give the files the named routes give, byte for byte.
#   QORVEL, EMULATOR (may be empty, lists joined by "|"), DIR (made afresh), SAMPLES (the samples folder),
#   TESTS (the damaged inputs)
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
file(WRITE ${DIR}/text.txt "this is no picture\n")

# run(NAME INPUT file|"" ARGS ...): runs qorvel, standard output into NAME.out; sets status, err.
function(run name input)
  set(arguments ${ARGN})
  set(redirect)
  if(input)
    set(redirect INPUT_FILE ${input})
  endif()
  execute_process(COMMAND ${EMULATOR} ${QORVEL} ${arguments} WORKING_DIRECTORY ${DIR} ${redirect}
                  OUTPUT_FILE ${DIR}/${name}.out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 60)
  set(status ${status} PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  set(shown "qorvel ${arguments} (${name}): exit ${status}\n${err}" PARENT_SCOPE)
endfunction()

function(expect_same first second)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DIR}/${first} ${DIR}/${second} RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${first} differs from ${second}\n${shown}")
  endif()
endfunction()

function(expect_done)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "expected exit 0\n${shown}")
  endif()
endfunction()

# The named routes first: the files the streams must match.
foreach(picture sunset.bmp rings.gif)
  run(named-${picture} "" draw ${SAMPLES}/${picture} -o named-${picture}.bmp)
  expect_done()
  run(named-png-${picture} "" draw ${SAMPLES}/${picture} -o named-${picture}.png)
  expect_done()
endforeach()

foreach(picture sunset.bmp rings.gif)
  # Standard input to a named file.
  run(in-${picture} ${SAMPLES}/${picture} draw - -o in-${picture}.bmp)
  expect_done()
  expect_same(in-${picture}.bmp named-${picture}.bmp)
  # A named file to standard output: PNG unless BMP is asked for.
  run(out-${picture} "" draw ${SAMPLES}/${picture} -o -)
  expect_done()
  expect_same(out-${picture}.out named-${picture}.png)
  run(out-bmp-${picture} "" draw ${SAMPLES}/${picture} --format bmp -o -)
  expect_done()
  expect_same(out-bmp-${picture}.out named-${picture}.bmp)
  # Both at once.
  run(both-${picture} ${SAMPLES}/${picture} draw - -o -)
  expect_done()
  expect_same(both-${picture}.out named-${picture}.png)
endforeach()

# A module's resource from standard input, as from its file.
run(named-resource "" draw ${SAMPLES}/samples.dll --resource 1 -o named-resource.bmp)
expect_done()
run(in-resource ${SAMPLES}/samples.dll draw - --resource 1 -o in-resource.bmp)
expect_done()
expect_same(in-resource.bmp named-resource.bmp)

# info reads standard input as it reads the file.
run(info-named "" info ${SAMPLES}/rings.gif)
run(info-in ${SAMPLES}/rings.gif info -)
expect_done()
expect_same(info-in.out info-named.out)

# Standard input that holds no picture is refused, naming it, and nothing is written.
run(text ${DIR}/text.txt draw - -o text.png)
if(NOT status EQUAL 1 OR NOT err MATCHES "^qorvel: standard input holds neither a BMP nor a GIF file" OR EXISTS ${DIR}/text.png)
  message(FATAL_ERROR "expected exit 1 naming standard input, and no text.png\n${shown}")
endif()
# A refusal of what came through standard input names it so, not by a temporary file's name.
run(width0 ${TESTS}/width0.bmp draw - -o width0.png)
if(NOT status EQUAL 1 OR NOT err MATCHES "^qorvel: QDIB_GetFileInfo refused standard input: it holds 54 bytes, fewer than the 58 [^\n]*\n$")
  message(FATAL_ERROR "expected exit 1 naming standard input\n${shown}")
endif()
