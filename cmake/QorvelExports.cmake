# What libqorvel32.so shows to its hosts: the exports named by the module definition, the platform layer's Win32
# calls and its diagnostics, and nothing of the library's internals. The names are read from the files that
# already list them, so a new export or Win32 call needs no second list here.

# qorvel_exported_names(OUT): the names, read from the module definition and the platform layer's headers.
function(qorvel_exported_names out)
  file(STRINGS ${PROJECT_SOURCE_DIR}/src/exports/qorvel32.def lines REGEX "^  [A-Za-z]")
  set(names)
  foreach(line ${lines})
    string(STRIP "${line}" name)
    list(APPEND names ${name})
  endforeach()
  set(headers ${PROJECT_SOURCE_DIR}/platform/posix/include/qorvel_win32.h
              ${PROJECT_SOURCE_DIR}/platform/posix/include/qorvel_diagnostics.h)
  foreach(header ${headers})
    file(READ ${header} text)
    # Declarations: "RESULT WINAPI Name(" for Win32 calls, "RESULT Qdiag...(" for the diagnostics.
    string(REGEX MATCHALL "(WINAPI [A-Za-z_][A-Za-z0-9_]*|Qdiag[A-Za-z0-9]*)\\(" declared "${text}")
    foreach(declaration ${declared})
      string(REGEX REPLACE "^(WINAPI )?([A-Za-z0-9_]+)\\($" "\\2" name "${declaration}")
      list(APPEND names ${name})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(${out} ${names} PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/exports/qorvel32.def
                                                                 ${headers})
endfunction()

# qorvel_limit_exports(TARGET): links TARGET with a version script that keeps only those names global.
function(qorvel_limit_exports target)
  qorvel_exported_names(names)
  list(JOIN names ";\n    " global)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  file(CONFIGURE OUTPUT ${script} CONTENT "{\n  global:\n    ${global};\n  local: *;\n};\n")
  target_link_options(${target} PRIVATE LINKER:--version-script=${script})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()
