# The version is written once, in include/qorvel32.h; the build reads it from there (before project(), which
# takes it), and gives Windows programs a version resource made from it.
set(QORVEL_VERSION_HEADER ${CMAKE_CURRENT_LIST_DIR}/../include/qorvel32.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QORVEL_VERSION_HEADER})
file(STRINGS ${QORVEL_VERSION_HEADER} qorvel_version_lines REGEX "^#define QORVEL32_VERSION_[A-Z]+ ")
foreach(part MAJOR MINOR PATCH STRING)
  set(value "")
  foreach(line ${qorvel_version_lines})
    if(line MATCHES "^#define QORVEL32_VERSION_${part} +([0-9]+|\"[^\"]*\")$")
      string(REPLACE "\"" "" value "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(value STREQUAL "")
    message(FATAL_ERROR "include/qorvel32.h defines no QORVEL32_VERSION_${part}")
  endif()
  set(QORVEL_VERSION_${part} ${value})
endforeach()
set(QORVEL_VERSION ${QORVEL_VERSION_MAJOR}.${QORVEL_VERSION_MINOR}.${QORVEL_VERSION_PATCH})
if(NOT QORVEL_VERSION_STRING STREQUAL QORVEL_VERSION)
  message(FATAL_ERROR "include/qorvel32.h: QORVEL32_VERSION_STRING is \"${QORVEL_VERSION_STRING}\", "
                      "its parts say ${QORVEL_VERSION}")
endif()
unset(qorvel_version_lines)

# qorvel_add_version_resource(target "description"): a VERSIONINFO resource (file and product version, product
# name, copyright) compiled into a Windows program or DLL.
function(qorvel_add_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    set(QORVEL_RC_FILE_TYPE VFT_DLL)
  else()
    set(QORVEL_RC_FILE_TYPE VFT_APP)
  endif()
  set(QORVEL_RC_DESCRIPTION "${description}")
  # The copyright holder is named once, in LICENSE.
  file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE QORVEL_RC_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
  if(NOT QORVEL_RC_COPYRIGHT MATCHES "^Copyright \\(c\\) [0-9]+ .+$")
    message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDER\"")
  endif()
  set(QORVEL_RC_FILE_NAME "$<TARGET_FILE_NAME:${target}>")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc.in
                 @ONLY)
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc
       INPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc.in)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
endfunction()
