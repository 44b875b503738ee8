# Windows programs are shipped without their debug information: right after linking, it moves into a file of its
# own beside the program (Qorvel32.dll.debug), and the program keeps only a link to it (.gnu_debuglink, which gdb
# follows from the same folder). The tests run the stripped files, the ones that are installed; the debug files
# are installed only on request, as the component "debug".
function(qorvel_split_debug_info target)
  if(NOT WIN32)
    return()
  endif()
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "objcopy is needed to split the debug information of ${target}")
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:${target}>
                             $<TARGET_FILE_NAME:${target}>.debug
                     COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug
                             $<TARGET_FILE_NAME:${target}>
                     WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
                     COMMENT "Moving the debug information of ${target} into a file of its own")
  install(FILES $<TARGET_FILE:${target}>.debug DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT debug
          EXCLUDE_FROM_ALL)
endfunction()
