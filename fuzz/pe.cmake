# The PE resource reader: a libFuzzer target, and the same checks as a plain program that replays files or
# folders of inputs. Seeds: the fixture DLLs of a native build (bin/fixtures-pe32.dll, bin/fixtures-pe64.dll)
# copied into a corpus folder, e.g. pe_resources_fuzzer -max_total_time=60 -max_len=65536 corpus/
# Inputs it finds go under tests/regress/pe, where kernel_tests replays them.
qorvel_add_fuzzer(pe_resources_fuzzer SOURCES pe_resources_fuzzer.cpp LIBRARIES qorvel_platform)
target_include_directories(pe_resources_fuzzer PRIVATE ${PROJECT_SOURCE_DIR}/platform/posix)

add_executable(pe_resources_replay pe_resources_fuzzer.cpp)
target_compile_definitions(pe_resources_replay PRIVATE QORVEL_FUZZ_REPLAY)
target_link_libraries(pe_resources_replay PRIVATE qorvel_platform)
target_include_directories(pe_resources_replay PRIVATE ${PROJECT_SOURCE_DIR}/platform/posix)
qorvel_set_warnings(pe_resources_replay)
