# qorvel info --json against pictures ImageMagick makes: each field as the picture was asked for, and the size and
# the number of images as ImageMagick's identify reads them back.
#   QORVEL, EMULATOR (may be empty, lists joined by "|"), DIR (made afresh), CONVERT, IDENTIFY
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
set(gradient "-size!37x21!gradient:red-blue")
# name | what convert makes it from (arguments apart by "!") | the fields info must give (JSON, in its order)
set(cases
  "t24.bmp|${gradient}!-type!TrueColor!BMP3:t24.bmp|\"headerSize\": 40, \"header\": \"BITMAPINFOHEADER\", \"bitCount\": 24, \"compression\": 0, .*\"colours\": 0, \"topDown\": false, \"rowsDescribed\": 21, \"rowsHeld\": 21, \"offBits\": 54, \"rowsAt\": 54, \"alpha\": false"
  "v5.bmp|${gradient}!-type!TrueColor!v5.bmp|\"headerSize\": 124, \"header\": \"BITMAPV5HEADER\", \"bitCount\": 24, \"compression\": 0, .*\"rowsHeld\": 21, \"offBits\": 138, \"rowsAt\": 138"
  "p16.bmp|${gradient}!-colors!16!-type!Palette!BMP3:p16.bmp|\"bitCount\": 4, \"compression\": 0, .*\"colours\": 16, .*\"offBits\": 118, \"rowsAt\": 118"
  "rle8.bmp|${gradient}!-colors!200!-type!Palette!-compress!RLE!BMP3:rle8.bmp|\"bitCount\": 8, \"compression\": 1, \"compressionText\": \"compression 1 \\(RLE8\\)\", \"colours\": 256, .*\"rowsHeld\": 21"
  "alpha.bmp|${gradient}!-alpha!set!-channel!A!-evaluate!set!50%!+channel!alpha.bmp|\"bitCount\": 32, \"compression\": 3, .*\"alpha\": true"
  "interlaced.gif|${gradient}!-colors!32!-interlace!GIF!interlaced.gif|\"version\": \"89a\", .*\"images\": 1, .*\"interlaced\": true, \"colourTable\": \"global\", \"tableEntries\": 32, \"rowsHeld\": 21, \"transparentIndex\": null"
  "transparent.gif|-size!37x21!xc:white!-fill!black!-draw!rectangle 5,5 20,15!-transparent!white!transparent.gif|\"interlaced\": false, \"colourTable\": \"global\", \"tableEntries\": 2, .*\"transparentIndex\": [01]}"
  "frames.gif|-size!37x21!xc:red!xc:green!xc:blue!-delay!10!frames.gif|\"images\": 3, \"imageLeft\": 0, \"imageTop\": 0, \"imageWidth\": 37, \"imageHeight\": 21")
foreach(case IN LISTS cases)
  string(FIND "${case}" "|" first)
  string(SUBSTRING "${case}" 0 ${first} name)
  string(FIND "${case}" "|" first)
  string(FIND "${case}" "|" last REVERSE)
  math(EXPR from "${first} + 1")
  math(EXPR length "${last} - ${from}")
  string(SUBSTRING "${case}" ${from} ${length} make)
  string(REPLACE "!" ";" make "${make}")
  math(EXPR from "${last} + 1")
  string(SUBSTRING "${case}" ${from} -1 expected)
  execute_process(COMMAND ${CONVERT} ${make} WORKING_DIRECTORY ${DIR} RESULT_VARIABLE made ERROR_VARIABLE why)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "convert ${make}: ${why}")
  endif()
  execute_process(COMMAND ${IDENTIFY} -format "%w %h %n\n" ${name} WORKING_DIRECTORY ${DIR} OUTPUT_VARIABLE identified)
  string(REGEX MATCH "^([0-9]+) ([0-9]+) ([0-9]+)" identified "${identified}")
  set(width ${CMAKE_MATCH_1})
  set(height ${CMAKE_MATCH_2})
  set(images ${CMAKE_MATCH_3})
  execute_process(COMMAND ${EMULATOR} ${QORVEL} info --json ${name} WORKING_DIRECTORY ${DIR}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\r" "" out "${out}")
  set(shown "qorvel info --json ${name}: exit ${status}\n${out}${err}")
  if(NOT status EQUAL 0 OR NOT out MATCHES "\"width\": ${width}, \"height\": ${height}, " OR NOT out MATCHES "${expected}")
    message(FATAL_ERROR "expected ${width} x ${height} and ${expected}\n${shown}")
  endif()
  if(name MATCHES "gif$" AND NOT out MATCHES "\"images\": ${images}, ")
    message(FATAL_ERROR "identify counts ${images} images\n${shown}")
  endif()
endforeach()
