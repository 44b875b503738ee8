// Reports on picture files, from the command's own reading of their headers by the library's rules.
#include "file_report.h"

#include <algorithm>
#include <cstdio>

#include "byte_window.h"
#include "picture_files.h"

namespace {

// Rows beyond this many bytes are not scanned for alpha or run-length endings: what the command holds of a
// file stays bounded whatever its header says.
constexpr uint64_t kRowScanLimit = 256u << 20;

// Gives the last four characters with only A to Z lowered, so the result doesn't depend on the
// locale. A path of four characters or fewer gives an empty string: "A.GIF" yields ".gif", but a
// bare ".gif" yields "" and counts as no extension.
std::string LowerTail(const std::string& path) {
  std::string tail = path.size() > 4 ? path.substr(path.size() - 4) : "";
  for (char& c : tail) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return tail;
}

// The plural follows the total, not the count held: 1 of 1 gives "1 of its 1 row", 1 of 8 gives "1
// of its 8 rows".
std::string Rows(uint64_t held, uint64_t all) {
  return std::to_string(held) + " of its " + std::to_string(all) + (all == 1 ? " row" : " rows");
}

}  // namespace

bool HasGifName(const std::string& path) { return LowerTail(path) == ".gif"; }

// The name alone picks the parser, so a BMP named .gif is judged as a GIF, and any name without
// .gif is judged as a BMP. If the open fails, read stays false and callers must not rely on the
// layouts.
PictureReport ReadPictureReport(const std::string& path) {
  PictureReport report;
  report.gif = HasGifName(path);
  std::string reason;
  std::FILE* stream = OpenPictureFile(path, &reason);
  if (stream == nullptr) return report;
  report.read = FileLength(stream, &report.length);
  ByteWindow window = WindowOver(stream, report.length);
  if (report.read && report.gif) {
    report.gifLayout = ReadGifLayout(&window);
  } else if (report.read) {
    const std::vector<unsigned char> start = ReadRange(&window, 0, kBmpStartBytes);
    // The layout gets the full file length beside the first bytes, so it can place the rows before
    // any of them are loaded.
    report.bmp = ReadBmpLayout(start.data(), start.size(), report.length, BmpRoad::kFile);
    // Both tests come before ReadRange: a faulty header's row position is never used, and the
    // buffer stays within 268435456 bytes. Above that the rows go unscanned, so their alpha and
    // run-length findings are missing from the warnings.
    if (report.bmp.fault.empty() && report.bmp.rowsHeldBytes <= kRowScanLimit) {
      const std::vector<unsigned char> rows = ReadRange(&window, report.bmp.rowsAt, report.bmp.rowsHeldBytes);
      ReadBmpRows(rows.data(), rows.size(), &report.bmp);
    }
  }
  report.bytesRead = window.bytesRead;
  std::fclose(stream);
  return report;
}

std::string FileRefusal(const char* exportName, const std::string& path, const std::string& name, bool measuring) {
  const std::string tail = LowerTail(path);
  const std::string refused = std::string(exportName) + " refused " + name;
  // Checked before any reading, so a name with neither extension is refused without opening the
  // file.
  if (tail != ".bmp" && tail != ".gif") {
    return refused + " (it reads names ending in .bmp or .gif; a module needs --resource ID)";
  }
  const PictureReport report = ReadPictureReport(path);
  if (!report.read) return refused + " (the command could not read it again)";
  // Measuring and drawing have separate faults because a file can fail one export's rule and pass
  // the other's.
  const std::string fault = report.gif ? (measuring ? report.gifLayout.measureFault : report.gifLayout.fault)
                                       : (measuring ? report.bmp.measureFault : report.bmp.fault);
  if (!fault.empty()) return refused + ": " + fault;
  // Reached when the export refused but the command found no fault; the message says so instead of
  // guessing a cause. substr(1) drops the dot, ".bmp" becoming "bmp".
  return refused + " (a " + tail.substr(1) + " file whose headers the command finds sound)";
}

std::string MemoryImageRefusal(const char* exportName, const std::string& name, const BmpLayout& image,
                               bool measuring) {
  const std::string& fault = measuring ? image.measureFault : image.fault;
  const std::string refused = std::string(exportName) + " refused " + name;
  return fault.empty() ? refused + " (a BMP image whose headers the command finds sound)" : refused + ": " + fault;
}

// GIF warnings add up independently, while a BMP gets at most one about its missing rows. An
// unread or faulty file gets none.
std::vector<std::string> DrawnFileWarnings(const std::string& name, const PictureReport& report, bool blank) {
  std::vector<std::string> warnings;
  if (!report.read) return warnings;
  if (report.gif) {
    const GifLayout& gif = report.gifLayout;
    if (!gif.fault.empty()) return warnings;
    // rowsHeld counts whole rows only: 35 pixels of a 10 x 8 image read as 3 of its 8 rows.
    if (gif.shortOfRows) {
      warnings.push_back(name + (gif.dataCut ? " ends inside its first image" : "'s first image ends early") +
                         ": it holds " + Rows(gif.rowsHeld, gif.imageHeight) +
                         (gif.interlaced ? " in the interlaced order it stores them" : "") +
                         (gif.dataRanOut ? "; the rest takes the colour of entry 0" : "; the rest is black"));
    }
    if (gif.imageCount > 1) {
      // "at least" appears when the walk stopped at its bound before the file's end.
      warnings.push_back(name + " holds " + (gif.imageCountComplete ? "" : "at least ") +
                         std::to_string(gif.imageCount) + " images: only the first is drawn");
    }
    if (gif.globalTableEntries == 0 && gif.localTableEntries == 0) {
      warnings.push_back(name + " has no colour table: its image is drawn in the colours an earlier GIF of the " +
                         "process left in the library, black in a fresh one");
    }
    // Index 0 can be the transparent one, so absence is -1 and the test includes zero.
    if (gif.transparentIndex >= 0) {
      warnings.push_back(name + " makes index " + std::to_string(gif.transparentIndex) +
                         " transparent: the library draws it in its colour");
    }
    return warnings;
  }
  const BmpLayout& bmp = report.bmp;
  if (!bmp.fault.empty()) return warnings;
  // The header's reason is reported only if the canvas really stayed unchanged; returning here
  // leaves out row warnings that would add nothing.
  if (!bmp.undrawn.empty() && blank) {
    warnings.push_back(name + ": " + bmp.undrawn + "; the library took the file, but nothing of it was drawn");
    return warnings;
  }
  // 1 and 2 are the BMP format's 8-bit and 4-bit run-length compressions.
  const bool runLength = bmp.compression == 1 || bmp.compression == 2;
  // The widest loss is tested first: a negative height means top-down rows, and when nothing is
  // drawn, a count of missing rows would mislead.
  if (runLength && bmp.height < 0) {
    warnings.push_back(name + " holds run-length rows top-down, which GDI does not draw: nothing of it is drawn");
  } else if (bmp.shortOfRows) {
    warnings.push_back(name + " is shorter than its header describes: it holds " + Rows(bmp.rowsHeld, bmp.rowCount) +
                       " (" + std::to_string(report.length) + " bytes); the rows it lacks are not drawn");
  } else if (bmp.runLengthEndsEarly || bmp.runLengthNeverEnds) {
    warnings.push_back(name + "'s run-length data " +
                       (bmp.runLengthEndsEarly ? "ends its bitmap" : "runs out without ending its bitmap") +
                       " in row " + std::to_string(bmp.runLengthRow) + " of its " + std::to_string(bmp.rowCount) +
                       ": the rows after it are not drawn");
  }
  // Outside the chain, so it can accompany a warning about missing rows.
  if (bmp.alpha) warnings.push_back(name + " carries alpha, which GDI ignores: it is drawn opaque");
  return warnings;
}
