// PNG through libpng, compressed at its best.
#include <png.h>

#include <vector>

#include "png_writer.h"

// Feeds the canvas to libpng one row at a time, repacking each 0x00RRGGBB pixel into three bytes,
// so only one row is held in converted form. Errors inside libpng jump back to the setjmp, which
// skips the rest of the writing and goes on to the cleanup.
bool WritePng(std::FILE* file, const Canvas& canvas) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool written = false;
  // Made before setjmp, so that a jump out of libpng does not pass over the vector's construction
  // or destruction.
  std::vector<png_byte> row(static_cast<size_t>(canvas.width) * 3);
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width), static_cast<png_uint_32>(canvas.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < canvas.height; ++y) {
      const uint32_t* pixels = canvas.pixels + static_cast<size_t>(y) * canvas.width;
      for (int x = 0; x < canvas.width; ++x) {
        row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(pixels[x] >> 16);
        row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(pixels[x] >> 8);
        row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(pixels[x]);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
    // Reached only when no libpng call has jumped.
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  return written && !std::ferror(file);
}
