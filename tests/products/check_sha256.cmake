# Compares a file's SHA-256 with the one written in EXPECTED (how to remake it is said there).
file(SHA256 ${PICTURE} actual)
file(STRINGS ${EXPECTED} lines REGEX "^[0-9a-f]+$")
list(GET lines 0 expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "${PICTURE}: SHA-256 ${actual}, expected ${expected}")
endif()
