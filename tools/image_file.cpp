// The qorvel command's picture files.
#include "image_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#ifdef QORVEL_HAVE_PNG
#include <png.h>
#endif

namespace {

bool HasExtension(const std::string& path, const char* extension) {
  const size_t length = std::strlen(extension);
  if (path.size() <= length) return false;
  for (size_t i = 0; i < length; ++i) {
    const char c = path[path.size() - length + i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != extension[i]) return false;
  }
  return true;
}

void PutLe(std::vector<unsigned char>* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<unsigned char>(value >> (8 * i)));
}

bool WriteBmp(FILE* file, const Canvas& canvas) {
  const uint32_t pixelBytes = static_cast<uint32_t>(canvas.width) * static_cast<uint32_t>(canvas.height) * 4;
  std::vector<unsigned char> head;
  head.push_back('B');
  head.push_back('M');
  PutLe(&head, 54 + pixelBytes, 4);
  PutLe(&head, 0, 4);
  PutLe(&head, 54, 4);
  PutLe(&head, 40, 4);
  PutLe(&head, static_cast<uint32_t>(canvas.width), 4);
  PutLe(&head, static_cast<uint32_t>(canvas.height), 4);  // bottom-up, the form every reader takes
  PutLe(&head, 1, 2);
  PutLe(&head, 32, 2);
  PutLe(&head, 0, 4);  // BI_RGB
  PutLe(&head, pixelBytes, 4);
  PutLe(&head, 2835, 4);  // 72 dots per inch
  PutLe(&head, 2835, 4);
  PutLe(&head, 0, 4);
  PutLe(&head, 0, 4);
  if (std::fwrite(head.data(), 1, head.size(), file) != head.size()) return false;
  std::vector<unsigned char> row;
  for (int y = canvas.height - 1; y >= 0; --y) {
    // The unused fourth byte is written as 0 whatever GDI left in it, so the file is the same on every system.
    row.clear();
    for (int x = 0; x < canvas.width; ++x) PutLe(&row, canvas.pixels[static_cast<size_t>(y) * canvas.width + x] & 0xFFFFFF, 4);
    if (std::fwrite(row.data(), 1, row.size(), file) != row.size()) return false;
  }
  return true;
}

#ifdef QORVEL_HAVE_PNG
bool WritePng(FILE* file, const Canvas& canvas) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool written = false;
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
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  return written;
}
#endif

}  // namespace

bool CanWriteImage(const std::string& path, std::string* reason) {
  if (HasExtension(path, ".bmp")) return true;
  if (HasExtension(path, ".png")) {
#ifdef QORVEL_HAVE_PNG
    return true;
#else
    *reason = "this qorvel was built without libpng and writes .bmp files only: " + path;
    return false;
#endif
  }
  *reason = "cannot tell the format of " + path + ": name a .png or .bmp file";
  return false;
}

bool WriteImage(const std::string& path, const Canvas& canvas, std::string* reason) {
  if (!CanWriteImage(path, reason)) return false;
  GdiFlush();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    *reason = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
#ifdef QORVEL_HAVE_PNG
  bool written = HasExtension(path, ".png") ? WritePng(file, canvas) : WriteBmp(file, canvas);
#else
  bool written = WriteBmp(file, canvas);
#endif
  const int error = std::ferror(file) ? errno : 0;
  written = std::fclose(file) == 0 && written;
  if (!written) {
    *reason = "cannot write " + path + (error ? std::string(": ") + std::strerror(error) : std::string());
    std::remove(path.c_str());
  }
  return written;
}
