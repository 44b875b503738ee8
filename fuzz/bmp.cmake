# BMP fuzzers: the file path (both drawing exports, which must agree) and the memory image.
qorvel_add_fuzzer(bmp_file_fuzzer SOURCES bmp_file_fuzzer.cpp LIBRARIES qorvel_bmp)
qorvel_add_fuzzer(bmp_memory_fuzzer SOURCES bmp_memory_fuzzer.cpp LIBRARIES qorvel_bmp)
