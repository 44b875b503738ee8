# The one place that sets the project's warnings; the test script turns them into errors, so that every build
# stays warning-free on gcc, clang and mingw.
option(QORVEL_WARNINGS_AS_ERRORS "Treat the project's warnings as errors" OFF)
function(qorvel_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${QORVEL_WARNINGS_AS_ERRORS}>:-Werror>)
endfunction()
