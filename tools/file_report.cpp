// Reports on picture files, from the command's own reading of their headers.
#include "file_report.h"

#include <algorithm>
#include <cstdio>

#include "bmp_fields.h"
#include "bmp_layout.h"
#include "gif_layout.h"
#include "picture_files.h"

namespace {

// Headers and every row a warning counts lie in the first bytes of any file the command reads whole.
constexpr size_t kReadLimit = 256u << 20;

std::string LowerTail(const std::string& path) {
  std::string tail = path.size() > 4 ? path.substr(path.size() - 4) : "";
  for (char& c : tail) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return tail;
}

std::string Rows(uint64_t held, uint64_t all) {
  return std::to_string(held) + " of its " + std::to_string(all) + (all == 1 ? " row" : " rows");
}

}  // namespace

bool HasGifName(const std::string& path) { return LowerTail(path) == ".gif"; }

FileBytes ReadFileStart(const std::string& path, size_t maxBytes) {
  FileBytes file;
  std::string reason;
  FILE* stream = OpenPictureFile(path, &reason);
  if (stream == nullptr) return file;
  unsigned char block[65536];
  size_t got = 0;
  while (file.bytes.size() < maxBytes && (got = std::fread(block, 1, sizeof block, stream)) > 0) {
    file.bytes.insert(file.bytes.end(), block, block + std::min(got, maxBytes - file.bytes.size()));
  }
  file.whole = !std::ferror(stream) && std::fgetc(stream) == EOF && !std::ferror(stream);
  std::fclose(stream);
  return file;
}

std::string FileRefusal(const char* exportName, const std::string& path, const std::string& name) {
  const std::string tail = LowerTail(path);
  const std::string refused = std::string(exportName) + " refused " + name;
  if (tail != ".bmp" && tail != ".gif") {
    return refused + " (it reads names ending in .bmp or .gif; a module needs --resource ID)";
  }
  const FileBytes file = ReadFileStart(path, kReadLimit);
  const std::string fault = tail == ".gif" ? ReadGifLayout(file.bytes).fault : ReadBmpLayout(file.bytes).fault;
  if (!fault.empty()) return refused + ": " + fault;
  return refused + " (a " + tail.substr(1) + " file whose headers the command finds sound)";
}

std::string MemoryImageRefusal(const char* exportName, const std::string& name,
                               const std::vector<unsigned char>& image) {
  const std::string fault = ReadBmpLayout(image).fault;
  const std::string refused = std::string(exportName) + " refused " + name;
  return fault.empty() ? refused + " (a BMP image whose headers the command finds sound)" : refused + ": " + fault;
}

std::vector<std::string> DrawnFileWarnings(const std::string& path, const std::string& name, const FileBytes& file,
                                           bool blank) {
  std::vector<std::string> warnings;
  if (!file.whole) return warnings;
  if (HasGifName(path)) {
    const GifLayout gif = ReadGifLayout(file.bytes);
    if (!gif.fault.empty()) return warnings;
    if (gif.shortOfRows) {
      warnings.push_back(name + (gif.dataCut ? " ends inside its first image" : "'s first image ends early") +
                         ": it holds " + Rows(gif.rowsHeld, gif.imageHeight) +
                         (gif.interlaced ? " in the interlaced order it stores them" : "") +
                         (gif.dataCut ? "; the rest takes the colour of entry 0" : "; the rest is black"));
    }
    if (gif.imageCount > 1) {
      warnings.push_back(name + " holds " + std::to_string(gif.imageCount) +
                         " images: only the first is drawn");
    }
    if (gif.globalTableEntries == 0 && gif.localTableEntries == 0) {
      warnings.push_back(name + " has no colour table: its image is drawn in the colours an earlier GIF of the " +
                         "process left in the library, black in a fresh one");
    }
    if (gif.transparentIndex >= 0) {
      warnings.push_back(name + " makes index " + std::to_string(gif.transparentIndex) +
                         " transparent: the library draws it in its colour");
    }
    return warnings;
  }
  const BmpLayout bmp = ReadBmpLayout(file.bytes);
  if (!bmp.fault.empty()) {
    if (blank) warnings.push_back(name + ": " + bmp.fault + "; the library took the file, but nothing of it was drawn");
    return warnings;
  }
  const bool runLength = bmp.compression == 1 || bmp.compression == 2;
  if (runLength && bmp.height < 0) {
    warnings.push_back(name + " holds run-length rows top-down, which GDI does not draw: nothing of it is drawn");
  } else if (bmp.shortOfRows) {
    warnings.push_back(name + " is shorter than its header describes: it holds " + Rows(bmp.rowsHeld, bmp.rowCount) +
                       " (" + std::to_string(file.bytes.size()) + " bytes); the rows it lacks are not drawn");
  } else if (runLength) {
    const RunLengthEnding ending = ReadRunLengthEnding(file.bytes, bmp);
    if (ending.early || ending.never) {
      warnings.push_back(name + "'s run-length data " +
                         (ending.early ? "ends its bitmap" : "runs out without ending its bitmap") + " in row " +
                         std::to_string(ending.rowsReached) + " of its " + std::to_string(bmp.rowCount) +
                         ": the rows after it are not drawn");
    }
  }
  if (BmpCarriesAlpha(file.bytes, bmp)) {
    warnings.push_back(name + " carries alpha, which GDI ignores: it is drawn opaque");
  }
  return warnings;
}
