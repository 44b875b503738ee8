# GIF fuzzer: the whole stream reader, and the bulk LZW decoder against the one-index-at-a-time reference.
qorvel_add_fuzzer(gif_fuzzer SOURCES gif_fuzzer.cpp LIBRARIES qorvel_gif)
target_include_directories(gif_fuzzer PRIVATE ${PROJECT_SOURCE_DIR}/tests/gif)
# Seeds: the conformance corpus, where scripts/test looks for them.
file(GLOB gif_fuzz_seeds CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/gif/corpus/*.gif
                                           ${PROJECT_SOURCE_DIR}/tests/regress/gif/*.gif)
add_custom_command(TARGET gif_fuzzer POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/seeds/gif_fuzzer
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${gif_fuzz_seeds} ${CMAKE_BINARY_DIR}/seeds/gif_fuzzer
  VERBATIM)
