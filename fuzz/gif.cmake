# GIF fuzzer: the whole stream reader, and the bulk LZW decoder against the one-index-at-a-time reference.
qorvel_add_fuzzer(gif_fuzzer SOURCES gif_fuzzer.cpp LIBRARIES qorvel_gif)
target_include_directories(gif_fuzzer PRIVATE ${PROJECT_SOURCE_DIR}/tests/gif)
# GIF drawing through the platform layer: QGIF_DrawFile and QDIB_DrawFile into DIB sections.
qorvel_add_fuzzer(gif_draw_fuzzer SOURCES gif_draw_fuzzer.cpp LIBRARIES qorvel_dispatch)
