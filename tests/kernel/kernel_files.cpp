// The fixture table of the kernel tests.
#include "kernel_files.h"

// Pairs each fixture's resource number with its BMP path. Look entries up by id, since positions
// do not follow the numbers: id 0 stands between 112 and 120. Index 1 must stay square8.bmp,
// because the backslash test in files_test.cpp reads it by position.
const FixturePicture kFixturePictures[24] = {
    {101, "fixtures/sheet8.bmp"},      {102, "fixtures/square8.bmp"},   {103, "fixtures/quad24.bmp"},
    {104, "fixtures/topdown24.bmp"},   {105, "fixtures/short8.bmp"},    {106, "fixtures/four4.bmp"},
    {107, "fixtures/mono1.bmp"},       {108, "fixtures/rgb32.bmp"},     {109, "fixtures/topdown8.bmp"},
    {110, "fixtures/truncated24.bmp"}, {111, "fixtures/hugetable8.bmp"}, {112, "fixtures/square24.bmp"},
    {0, "fixtures/zero24.bmp"},        {120, "fixtures/mono1t.bmp"},    {121, "fixtures/twin8.bmp"},
    {122, "fixtures/beyond8.bmp"},     {123, "fixtures/rgb16.bmp"},     {124, "fixtures/bits565.bmp"},
    {125, "fixtures/bits32.bmp"},      {126, "fixtures/rle8.bmp"},      {127, "fixtures/rle4.bmp"},
    {128, "fixtures/dot24.bmp"},       {129, "fixtures/nowidth24.bmp"}, {130, "fixtures/noheight24.bmp"},
};
