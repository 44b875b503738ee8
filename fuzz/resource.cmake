# The resource exports: the input as an RT_BITMAP resource of a module, through every export that draws or
# measures one.
qorvel_add_fuzzer(resource_fuzzer SOURCES resource_fuzzer.cpp ${PROJECT_SOURCE_DIR}/tests/kernel/pe_builder.cpp
                  LIBRARIES qorvel_resource)
