// The qorvel command's picture files.
#include "image_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "output_file.h"
#include "png_writer.h"
#include "standard_streams.h"

namespace {

// Writes a canvas as PNG or BMP to a named file or to standard output. The longer WriteImage does
// the work: it flushes GDI, then sends the encoder's bytes either straight to standard output or
// through OpenOutput and CloseOutput, which put a finished file in place of the old one. The
// shorter WriteImage first takes the format from the name by FormatOfName, and CanWriteImage asks
// that question alone, without touching the disk.
bool HasExtension(const std::string& path, const char* extension) {
  const size_t length = std::strlen(extension);
  // A bare ".png" has no name before its extension and does not count.
  if (path.size() <= length) return false;
  for (size_t i = 0; i < length; ++i) {
    const char c = path[path.size() - length + i];
    // Only the path is folded to lower case, so extension must be given in lower case.
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != extension[i]) return false;
  }
  return true;
}

// Lowest byte first, whatever the machine's own order: 54 in 4 bytes becomes 54, 0, 0, 0.
void PutLe(std::vector<unsigned char>* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<unsigned char>(value >> (8 * i)));
}

bool WriteBmp(FILE* file, const Canvas& canvas) {
  // The sum with the 54 header bytes must fit 32 bits; 16384 x 16384 gives 1,073,741,824.
  // Four-byte pixels end each row on a multiple of four, so no padding is needed.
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


}  // namespace

bool FormatOfName(const std::string& path, ImageFormat* format, std::string* reason) {
  if (path == kStandardOutput || HasExtension(path, ".png")) {
    *format = ImageFormat::kPng;
  } else if (HasExtension(path, ".bmp")) {
    *format = ImageFormat::kBmp;
  } else {
    *reason = "cannot tell the format of " + path + ": name a .png or .bmp file";
    return false;
  }
  return true;
}

bool CanWriteImage(const std::string& path, std::string* reason) {
  ImageFormat format;
  return FormatOfName(path, &format, reason);
}

bool WriteImage(const std::string& path, ImageFormat format, const Canvas& canvas, std::string* reason) {
  // GDI may still hold batched drawing, which has to reach the pixels before they are read
  // directly.
  GdiFlush();
  const auto write = [&](std::FILE* stream) {
    return format == ImageFormat::kPng ? WritePng(stream, canvas) : WriteBmp(stream, canvas);
  };
  if (path == kStandardOutput) {
    std::FILE* out = BinaryStandardOutput();
    // Cleared so that a leftover error is not reported as this write's.
    errno = 0;
    const bool written = write(out) && std::fflush(out) == 0 && !std::ferror(out);
    if (!written) {
      *reason = std::string("cannot write standard output") + (errno != 0 ? ": " : "") +
                (errno != 0 ? std::strerror(errno) : "");
    }
    return written;
  }
  OutputFile out;
  if (!OpenOutput(path, &out, reason)) return false;
  errno = 0;
  const bool written = write(out.stream);
  // Taken at once, because CloseOutput resets errno; it must run after a failed write too, to
  // close the stream and remove the temporary file.
  const int error = written ? 0 : errno;
  return CloseOutput(&out, written, error, reason);
}

bool WriteImage(const std::string& path, const Canvas& canvas, std::string* reason) {
  ImageFormat format;
  return FormatOfName(path, &format, reason) && WriteImage(path, format, canvas, reason);
}
