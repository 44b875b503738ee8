// The fixture table of the kernel tests.
#include "kernel_files.h"

const FixturePicture kFixturePictures[12] = {
    {101, "fixtures/sheet8.bmp"},      {102, "fixtures/square8.bmp"},   {103, "fixtures/quad24.bmp"},
    {104, "fixtures/topdown24.bmp"},   {105, "fixtures/short8.bmp"},    {106, "fixtures/four4.bmp"},
    {107, "fixtures/mono1.bmp"},       {108, "fixtures/rgb32.bmp"},     {109, "fixtures/topdown8.bmp"},
    {110, "fixtures/truncated24.bmp"}, {111, "fixtures/hugetable8.bmp"}, {112, "fixtures/square24.bmp"},
};
