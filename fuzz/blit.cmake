# The platform layer's drawing entry points, StretchDIBits and BitBlt, onto DIB sections of every format.
qorvel_add_fuzzer(blit_fuzzer SOURCES blit_fuzzer.cpp LIBRARIES qorvel_platform)
