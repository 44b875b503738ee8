# Debian packages of a Linux build (cpack --config <build>/CPackConfig.cmake), one per install component:
# libqorvel32-0 (the shared library), libqorvel32-dev (headers, CMake and pkg-config packages, examples; depends
# on the library of the same version) and qorvel (the command and its samples). Installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qorvel32)
set(CPACK_PACKAGE_VENDOR "the Qorvel32 authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Draws bitmap resources, BMP files and GIF files onto a Win32 device context")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL library development)
if(TARGET qorvel)
  list(APPEND CPACK_COMPONENTS_ALL command)
endif()
set(CPACK_COMPONENTS_GROUPING IGNORE)

set(CPACK_COMPONENT_LIBRARY_DESCRIPTION
    "the library: libqorvel32.so.${PROJECT_VERSION_MAJOR}, with its own implementation of the Win32 calls it needs")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "headers, the CMake package, the pkg-config file and the examples, to build hosts of the library")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS library)
set(CPACK_COMPONENT_COMMAND_DESCRIPTION "the qorvel command: draws pictures through the library into PNG files")
set(CPACK_COMPONENT_COMMAND_DEPENDS library)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the Qorvel32 authors")
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# Dependencies on the system's libraries (libc, libstdc++, libdeflate) from the programs themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The command links the library of its own build, which no installed package provides yet.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libqorvel32-${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libqorvel32-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_COMMAND_PACKAGE_NAME qorvel)
set(CPACK_DEBIAN_COMMAND_PACKAGE_SECTION graphics)
# The command's PNG goes through libdeflate: dpkg-shlibdeps (above) makes the qorvel package depend on libdeflate0,
# which scripts/examples checks.

# Each package carries the licence as Debian wants it: usr/share/doc/PACKAGE/copyright, machine-readable.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "\n+$" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" holder "${licence}")
set(holder ${CMAKE_MATCH_1})
file(WRITE ${CMAKE_BINARY_DIR}/debian-copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: Qorvel32\n\n"
     "Files: *\nCopyright: ${holder}\nLicense: Expat\n ${licence}\n")
foreach(component library development command)
  string(TOUPPER ${component} upper)
  if(component IN_LIST CPACK_COMPONENTS_ALL)
    install(FILES ${CMAKE_BINARY_DIR}/debian-copyright RENAME copyright
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME} COMPONENT ${component})
  endif()
endforeach()
include(CPack)
