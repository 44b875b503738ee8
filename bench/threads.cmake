# Pictures a second from 1, 4 and 8 threads at once, each drawing into a DC of its own: a 24-bit 1165 x 859 BMP file
# through QBMP_DrawFile32 and as a memory image through QBMP_DrawMemFile, and (when gif_bench's inputs are made) the
# GIF photo and screenshot through QGIF_DrawFile. Linux only: the threads are pinned to cores of their own.
if(NOT WIN32)
  find_package(Threads REQUIRED)
  add_executable(thread_bench thread_bench.cpp)
  target_link_libraries(thread_bench PRIVATE qorvel32 Threads::Threads)
  target_include_directories(thread_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  qorvel_set_warnings(thread_bench)
  if(TARGET gif_bench_inputs)
    add_dependencies(thread_bench gif_bench_inputs)
    target_compile_definitions(thread_bench PRIVATE QORVEL_GIF_BENCH_INPUTS="${CMAKE_CURRENT_BINARY_DIR}/gif_inputs")
  endif()
endif()
