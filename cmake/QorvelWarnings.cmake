# The one place that sets the project's warnings.
function(qorvel_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
