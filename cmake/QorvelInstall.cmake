# What `cmake --install` puts down for a host, the same layout on both systems: the header in include/qorvel32/,
# the library, the qorvel command with its sample pictures in share/qorvel32/samples, a CMake package
# (find_package(Qorvel32), target Qorvel32::qorvel32) and the examples in share/doc/Qorvel32/examples; on Linux
# also a pkg-config file, on Windows the module definition and two import libraries, one for MinGW's linker and
# one for Microsoft's. Every file belongs to one component, and each component is one Debian package:
#   library      the shared library (and the licence and notes)         libqorvel32-0
#   development  headers, the linker's name, packages, examples          libqorvel32-dev
#   command      the qorvel command and its samples                      qorvel
# and "debug", the Windows programs' debug information, installed only when asked for.
include(CMakePackageConfigHelpers)

set(QORVEL_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Qorvel32)
# A folder of its own: on Linux it also holds the platform layer's headers, which declare Win32 names.
set(QORVEL_HEADER_DIR ${CMAKE_INSTALL_INCLUDEDIR}/qorvel32)

if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/include/qorvel32.h DESTINATION ${QORVEL_HEADER_DIR} COMPONENT development)

  # Qorvel32.lib in the format of Microsoft's linker, from the same module definition as the MinGW import library
  # (on x86 with the decorated __stdcall names that callers compile against, and the DLL's undecorated names).
  find_program(QORVEL_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
  get_target_property(definition qorvel32 QORVEL_DEFINITION)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(machine i386)
  else()
    set(machine i386:x86-64)
  endif()
  set(msvc_import_library ${CMAKE_BINARY_DIR}/lib/Qorvel32.lib)
  add_custom_command(OUTPUT ${msvc_import_library}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/lib
                     COMMAND ${QORVEL_LLVM_DLLTOOL} -m ${machine} -k -D Qorvel32.dll -d ${definition}
                             -l ${msvc_import_library}
                     DEPENDS ${definition}
                     COMMENT "Writing Qorvel32.lib for Microsoft's linker")
  add_custom_target(qorvel32_msvc_import_library ALL DEPENDS ${msvc_import_library})
  install(FILES ${msvc_import_library} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
  install(FILES ${definition} DESTINATION ${CMAKE_INSTALL_LIBDIR} RENAME Qorvel32.def COMPONENT development)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/include/qorvel32.h
                ${PROJECT_SOURCE_DIR}/platform/posix/include/qorvel_win32.h
                ${PROJECT_SOURCE_DIR}/platform/posix/include/win32_types.h
                ${PROJECT_SOURCE_DIR}/platform/posix/include/qorvel_diagnostics.h
          DESTINATION ${QORVEL_HEADER_DIR} COMPONENT development)
  # The installed qorvel finds the library of its own install tree.
  if(TARGET qorvel)
    set_target_properties(qorvel PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  endif()

  # pkg-config: paths relative to the .pc file, so a staged or moved install tree still works.
  set(up "")
  string(REPLACE "/" ";" libdir_parts "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
  foreach(part ${libdir_parts})
    string(APPEND up "/..")
  endforeach()
  set(QORVEL_PC_PREFIX "\${pcfiledir}${up}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/package/qorvel32.pc.in ${CMAKE_BINARY_DIR}/qorvel32.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/qorvel32.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
          COMPONENT development)
endif()

target_include_directories(qorvel32 INTERFACE $<INSTALL_INTERFACE:${QORVEL_HEADER_DIR}>)
install(TARGETS qorvel32 EXPORT Qorvel32Targets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT development
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
if(TARGET qorvel)
  install(TARGETS qorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT command)
endif()
install(EXPORT Qorvel32Targets NAMESPACE Qorvel32:: DESTINATION ${QORVEL_PACKAGE_DIR} COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/package/Qorvel32Config.cmake.in
                              ${CMAKE_BINARY_DIR}/Qorvel32Config.cmake INSTALL_DESTINATION ${QORVEL_PACKAGE_DIR})
# Before 1.0 a minor version may change the interface.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/Qorvel32ConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/Qorvel32Config.cmake ${CMAKE_BINARY_DIR}/Qorvel32ConfigVersion.cmake
        DESTINATION ${QORVEL_PACKAGE_DIR} COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT library)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        COMPONENT development)
