# Checks what objdump -p says of the DLL: it exports exactly the library's fourteen names, undecorated, and it
# imports only from Windows' own DLLs (no MinGW runtime), so a host copies one file.
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${DLL}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
foreach(import ${imports})
  string(REPLACE "DLL Name: " "" name "${import}")
  string(TOUPPER "${name}" name)
  if(NOT name MATCHES "^(GDI32|USER32|KERNEL32|MSVCRT)\\.DLL$")
    message(FATAL_ERROR "${DLL} imports ${name}")
  endif()
endforeach()

# The export table: the lines "\t[   n] Name" right below its heading.
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(\t\\[ *[0-9]+\\] [^\n]*\n)*" table "${dump}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [A-Za-z0-9_@]+" entries "${table}")
set(exported)
foreach(entry ${entries})
  string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" name "${entry}")
  list(APPEND exported ${name})
endforeach()
# The fixed set a host links against, not read from the module definition, so a name missing there is seen.
set(expected QDIB_Draw QDIB_DrawTransparent QDIB_GetInfo QDIB_DrawPattern QDIB_MergeDraw QDIB_DrawFile
    QDIB_GetFileInfo QBMP_DrawFile QBMP_DrawFile32 QBMP_GetFileInfo QBMP_DrawMemFile QBMP_GetMemFileInfo
    QGIF_DrawFile QGIF_GetFileInfo)
list(SORT exported)
list(SORT expected)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "${DLL} exports [${exported}], expected [${expected}]")
endif()
