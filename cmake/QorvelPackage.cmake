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
set(CPACK_COMPONENTS_ALL library development command)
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
# Dependencies on the system's libraries (libc, libstdc++, libpng) from the programs themselves.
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
include(CPack)
