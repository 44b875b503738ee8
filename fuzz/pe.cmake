# The PE resource reader: a libFuzzer target, and the same checks as a plain program that replays files or
# folders of inputs. Seeds: fuzz/seeds/pe_resources_fuzzer. Inputs it finds go under tests/regress/pe, with their
# expected outcome, where kernel_tests replays them.
qorvel_add_fuzzer(pe_resources_fuzzer SOURCES pe_resources_fuzzer.cpp LIBRARIES qorvel_platform)
target_include_directories(pe_resources_fuzzer PRIVATE ${PROJECT_SOURCE_DIR}/platform/posix)

add_executable(pe_resources_replay pe_resources_fuzzer.cpp)
target_compile_definitions(pe_resources_replay PRIVATE QORVEL_FUZZ_REPLAY)
target_link_libraries(pe_resources_replay PRIVATE qorvel_platform)
target_include_directories(pe_resources_replay PRIVATE ${PROJECT_SOURCE_DIR}/platform/posix)
qorvel_set_warnings(pe_resources_replay)
