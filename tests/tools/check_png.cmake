# Checks that FILE is a PNG (its signature and an IHDR first) smaller than LIMIT bytes.
file(READ ${FILE} head LIMIT 16 HEX)
if(NOT head MATCHES "^89504e470d0a1a0a0000000d49484452")
  message(FATAL_ERROR "${FILE} is no PNG: ${head}")
endif()
file(SIZE ${FILE} size)
if(NOT size LESS LIMIT)
  message(FATAL_ERROR "${FILE} has ${size} bytes, not compressed below ${LIMIT}")
endif()
