# BMP drawing against its floor: reading the file and one memcpy of its pixel bytes.
add_executable(bmp_bench bmp_bench.cpp)
target_link_libraries(bmp_bench PRIVATE qorvel32 benchmark::benchmark)
target_include_directories(bmp_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
qorvel_set_warnings(bmp_bench)
