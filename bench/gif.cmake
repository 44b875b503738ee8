# GIF decoding and QGIF_DrawFile against giflib and stb_image, on pictures made at build time with ImageMagick:
# 2000 x 1500 and 1165 x 859 plasma fractals (photo-like, 256 dithered colours; rows of the second take pad bytes)
# and a 1920 x 1080 UI-like screenshot with text, bars and a table, quantised to 256 colours.
find_package(GIF)
find_library(QORVEL_STB_LIBRARY stb)
find_path(QORVEL_STB_INCLUDE stb/stb_image.h)
find_program(QORVEL_CONVERT NAMES convert-im6.q16 convert)
if(GIF_FOUND AND QORVEL_STB_LIBRARY AND QORVEL_STB_INCLUDE AND QORVEL_CONVERT)
  set(gif_inputs ${CMAKE_CURRENT_BINARY_DIR}/gif_inputs)
  add_custom_command(OUTPUT ${gif_inputs}/photo.gif
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gif_inputs}
    COMMAND ${QORVEL_CONVERT} -seed 7 -size 2000x1500 plasma:fractal ${gif_inputs}/photo.gif
    COMMENT "Drawing the photo-like GIF of gif_bench" VERBATIM)
  # The same kind of picture at a width whose rows take pad bytes.
  add_custom_command(OUTPUT ${gif_inputs}/photo_padded.gif
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gif_inputs}
    COMMAND ${QORVEL_CONVERT} -seed 11 -size 1165x859 plasma:fractal ${gif_inputs}/photo_padded.gif
    COMMENT "Drawing the padded photo-like GIF of gif_bench" VERBATIM)
  add_custom_command(OUTPUT ${gif_inputs}/screenshot.gif
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gif_inputs}
    COMMAND ${CMAKE_COMMAND} -DOUT=${gif_inputs}/screenshot.mvg -P ${CMAKE_CURRENT_SOURCE_DIR}/inputs/gif_screenshot.cmake
    COMMAND ${QORVEL_CONVERT} -size 1920x1080 mvg:${gif_inputs}/screenshot.mvg +dither -colors 256
            ${gif_inputs}/screenshot.gif
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/inputs/gif_screenshot.cmake
    COMMENT "Drawing the screenshot GIF of gif_bench" VERBATIM)
  add_custom_target(gif_bench_inputs DEPENDS ${gif_inputs}/photo.gif ${gif_inputs}/photo_padded.gif
                                             ${gif_inputs}/screenshot.gif)

  add_executable(gif_bench gif_bench.cpp)
  add_dependencies(gif_bench gif_bench_inputs)
  target_compile_definitions(gif_bench PRIVATE QORVEL_GIF_BENCH_INPUTS="${gif_inputs}")
  target_include_directories(gif_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/tests/gif
                                               ${QORVEL_STB_INCLUDE})
  target_link_libraries(gif_bench PRIVATE qorvel_gif qorvel32 GIF::GIF ${QORVEL_STB_LIBRARY} benchmark::benchmark)
  qorvel_set_warnings(gif_bench)

  # The same pictures drawn from 1, 4 and 8 threads at once, each into its own DC.
  add_executable(gif_threads_bench gif_threads_bench.cpp)
  add_dependencies(gif_threads_bench gif_bench_inputs)
  target_compile_definitions(gif_threads_bench PRIVATE QORVEL_GIF_BENCH_INPUTS="${gif_inputs}")
  target_include_directories(gif_threads_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/tests/gif)
  # The library first: QGIF_DrawFile is the shared library's export, as a host calls it.
  target_link_libraries(gif_threads_bench PRIVATE qorvel32 qorvel_gif GIF::GIF)
  qorvel_set_warnings(gif_threads_bench)
else()
  message(STATUS "gif_bench needs giflib (libgif-dev), stb_image (libstb-dev) and ImageMagick; not built")
endif()
