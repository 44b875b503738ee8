// Every export from many threads at once, on DCs of their own and on DCs they share, drawing what one thread alone
// draws. Threads that each run the whole all-exports observation onto their own targets must each see the results
// and pixels of a single-threaded run; threads that share two canvases (32 and 8 bits), each drawing its own part
// of them again and again, and all of them the same drawings in a band at the top, must leave the canvases as one
// thread drawing each part once does. Natively, under ThreadSanitizer and under Wine.
//
// Wine refuses a GDI call on a DC while another thread is in a call on it (StretchDIBits answers 0 at once, as
// measured), so a Windows host hands a DC to one thread at a time, and under Wine this test's threads take turns on
// each shared canvas for the length of an export. The platform layer lets such calls take turns by themselves, so
// natively they do not wait for the test.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "all_exports_observations.h"
#include "qorvel32.h"
#include "support/dib_section_dc.h"
#include "support/files.h"
#include "support/live_counts.h"

namespace {

constexpr int kSeparateThreads = 4;
constexpr int kSharedThreads = 4;
constexpr int kSharedRepeats = 3;

// The shared canvases: one slot of this size for each drawing, below a band for those that every thread makes.
constexpr int kSlotWidth = 56, kSlotHeight = 32, kSlotColumns = 12, kSlotRows = 10;
constexpr int kBand = 16;
constexpr int kCanvasWidth = kSlotWidth * kSlotColumns, kCanvasHeight = kBand + kSlotHeight * kSlotRows;

// The resources of all-exports.dll, by their numbers (all_exports.rc).
const char* const kPictures[] = {"p1",  "p4",  "p8",     "p16",    "p16m",   "p24",   "p32",   "p32m",  "r8",
                                 "r4",  "t8",  "t24",    "sheet8", "sheet4", "sheet1", "tile8", "tile24"};
const char* const kGifs[] = {"im_colors_128.gif", "im_flat_interlaced.gif", "gb_local_interlaced.gif",
                             "im_offset.gif"};

// One drawing on a shared canvas, at the top-left corner of its slot (x, y); or one that every thread makes, at the
// same place in the band at the top, so that threads write the same pixels at once.
struct Drawing {
  std::string name;
  std::function<int(HDC, int, int)> draw;
  bool everyThread = false;
};

struct Inputs {
  HMODULE module = nullptr;
  HPALETTE palette = nullptr;
  std::vector<std::string> paths;               // all-exports/NAME.bmp, in resource order
  std::vector<std::vector<uint8_t>> images;     // the same files in memory
  std::vector<std::string> gifs;
};

std::vector<Drawing> SharedDrawings(const Inputs& in) {
  std::vector<Drawing> drawings;
  HMODULE m = in.module;
  for (size_t i = 0; i < in.paths.size(); ++i) {
    const UINT id = static_cast<UINT>(i + 1);
    const char* path = in.paths[i].c_str();
    const uint8_t* image = in.images[i].data();
    const std::string name = kPictures[i];
    drawings.push_back({"QDIB_Draw " + name, [=](HDC dc, int x, int y) { return QDIB_Draw(dc, m, id, x, y, 1, 0, 1, 0); }});
    drawings.push_back({"QDIB_DrawTransparent " + name,
                        [=](HDC dc, int x, int y) { return QDIB_DrawTransparent(dc, m, id, x, y, 1, 0, 1, 0); }});
    drawings.push_back({"QBMP_DrawFile " + name,
                        [=](HDC dc, int x, int y) { return QBMP_DrawFile(dc, path, x, y, 1, 0, 1, 0); }});
    drawings.push_back({"QBMP_DrawFile32 " + name,
                        [=](HDC dc, int x, int y) { return QBMP_DrawFile32(dc, path, x, y, 1, 0, 1, 0); }});
    drawings.push_back({"QDIB_DrawFile " + name,
                        [=](HDC dc, int x, int y) { return QDIB_DrawFile(dc, path, x, y, 1, 0, 1, 0); }});
    drawings.push_back({"QBMP_DrawMemFile " + name,
                        [=](HDC dc, int x, int y) { return QBMP_DrawMemFile(dc, image, x, y, 1, 0, 1, 0); }});
  }
  drawings.push_back({"QDIB_DrawTransparent sheet8 cell 2,1", [=](HDC dc, int x, int y) {
                        return QDIB_DrawTransparent(dc, m, 13, x, y, 4, 2, 2, 1);
                      }});
  for (const UINT id : {16u, 17u, 1u}) {
    drawings.push_back({"QDIB_DrawPattern " + std::string(kPictures[id - 1]), [=](HDC dc, int x, int y) {
                          // Tiles reach up to a tile's size past the right and bottom edges: they stay in the slot.
                          const RECT rect{x + 1, y + 2, x + 31, y + 20};
                          return QDIB_DrawPattern(dc, &rect, m, id);
                        }});
  }
  for (const std::string& gif : in.gifs) {
    const char* path = gif.c_str();
    drawings.push_back({"QGIF_DrawFile " + gif, [=](HDC dc, int x, int y) { return QGIF_DrawFile(dc, path, x, y); }});
    drawings.push_back({"QDIB_DrawFile " + gif,
                        [=](HDC dc, int x, int y) { return QDIB_DrawFile(dc, path, x, y, 1, 0, 1, 0); }});
  }
  // Every thread makes these, each the same drawing at the same place, so the order in which they do cannot show.
  HPALETTE palette = in.palette;
  drawings.push_back({"QDIB_MergeDraw p8 + p24 at the origin", [=](HDC dc, int, int) {
                        return QDIB_MergeDraw(dc, m, 3, 0, 0, 6, 4, 3, palette);
                      }, true});
  const char* p24 = in.paths[5].c_str();
  const uint8_t* p8 = in.images[2].data();
  const char* gif = in.gifs[0].c_str();
  drawings.push_back({"QBMP_DrawFile32 p24 in the band", [=](HDC dc, int, int) {
                        return QBMP_DrawFile32(dc, p24, 24, 2, 1, 0, 1, 0);
                      }, true});
  drawings.push_back({"QBMP_DrawMemFile p8 in the band", [=](HDC dc, int, int) {
                        return QBMP_DrawMemFile(dc, p8, 44, 1, 1, 0, 1, 0);
                      }, true});
  drawings.push_back({"QDIB_DrawTransparent t8 in the band",
                      [=](HDC dc, int, int) { return QDIB_DrawTransparent(dc, m, 11, 66, 3, 1, 0, 1, 0); }, true});
  drawings.push_back({"QGIF_DrawFile im_colors_128 in the band",
                      [=](HDC dc, int, int) { return QGIF_DrawFile(dc, gif, 80, 1); }, true});
  return drawings;
}

struct CanvasInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

// A top-down canvas of 32 or 8 bits (a table with duplicate entries for 8), its background of distinct pixels.
class SharedCanvas {
 public:
  explicit SharedCanvas(int bitCount) : bitCount_(bitCount), section_(Info(bitCount)) {
    uint8_t* bits = static_cast<uint8_t*>(section_.bits());
    if (!bits) return;
    for (size_t i = 0; i < Bytes(); ++i) bits[i] = static_cast<uint8_t>(i * 7 + i / 97);
  }
  HDC dc() const { return section_.dc(); }
  size_t Bytes() const { return static_cast<size_t>(kCanvasWidth * bitCount_ / 8) * kCanvasHeight; }
  std::vector<uint8_t> Pixels() const {
    GdiFlush();
    const uint8_t* bits = static_cast<const uint8_t*>(section_.bits());
    if (!bits) return {};
    std::vector<uint8_t> pixels(bits, bits + Bytes());
    if (bitCount_ == 32)
      for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;  // the unused top byte
    return pixels;
  }

 private:
  static const BITMAPINFO* Info(int bitCount) {
    static CanvasInfo infos[2];
    CanvasInfo& info = infos[bitCount == 8 ? 1 : 0];
    std::memset(&info, 0, sizeof info);
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = kCanvasWidth;
    info.header.biHeight = -kCanvasHeight;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bitCount);
    uint32_t state = 77;
    for (RGBQUAD& q : info.colors) {
      state = state * 1103515245u + 12345u;
      q = RGBQUAD{static_cast<BYTE>(state >> 8), static_cast<BYTE>(state >> 16), static_cast<BYTE>(state >> 24), 0};
    }
    info.colors[0] = RGBQUAD{0, 0, 0, 0};
    info.colors[255] = RGBQUAD{255, 255, 255, 0};
    info.colors[40] = info.colors[41];
    return reinterpret_cast<const BITMAPINFO*>(&info);
  }
  int bitCount_;
  DibSectionDc section_;
};

// Draws drawing k into its slot of each canvas; the two results, one a canvas. Under Wine the caller's turns on
// each canvas are taken (see above).
void DrawInSlot(const std::vector<Drawing>& drawings, size_t k, SharedCanvas* canvases, int* results,
                std::mutex* turns = nullptr) {
  const int x = static_cast<int>(k % kSlotColumns) * kSlotWidth;
  const int y = kBand + static_cast<int>(k / kSlotColumns) * kSlotHeight;
  for (int c = 0; c < 2; ++c) {
#ifdef _WIN32
    std::unique_lock<std::mutex> turn;
    if (turns) turn = std::unique_lock<std::mutex>(turns[c]);
#else
    (void)turns;
#endif
    results[c] = drawings[k].draw(canvases[c].dc(), x, y);
  }
}

TEST(AllExportsThreads, ManyThreadsAtOnceDrawAsOneThreadDoes) {
  const LiveCounts before = TakeLiveCounts();
  Inputs in;
  in.module = LoadLibraryExA(kAllExportsModule, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(in.module, nullptr) << kAllExportsModule << " must be in the working directory";
  LOGPALETTE logical{0x300, 1, {{200, 30, 90, 0}}};
  in.palette = CreatePalette(&logical);
  for (const char* name : kPictures) {
    in.paths.push_back(std::string("all-exports/") + name + ".bmp");
    in.images.push_back(ReadWholeFile(in.paths.back()));
    ASSERT_FALSE(in.images.back().empty()) << in.paths.back();
  }
  for (const char* gif : kGifs) in.gifs.push_back(std::string("all-exports/") + gif);
  const std::vector<Drawing> drawings = SharedDrawings(in);
  ASSERT_LE(drawings.size(), size_t{kSlotColumns * kSlotRows});

  // What one thread draws: the observations, and each drawing once onto fresh shared canvases.
  const std::vector<ExportObservation> alone = ObserveAllExports();
  ASSERT_FALSE(alone.empty());
  std::vector<int> aloneResults(2 * drawings.size());
  std::vector<uint8_t> alonePixels[2];
  {
    SharedCanvas canvases[2] = {SharedCanvas(32), SharedCanvas(8)};
    for (size_t k = 0; k < drawings.size(); ++k) DrawInSlot(drawings, k, canvases, &aloneResults[2 * k]);
    for (int c = 0; c < 2; ++c) alonePixels[c] = canvases[c].Pixels();
  }

  // Then all at once: some threads on targets of their own, the others on the shared canvases, each of those
  // drawing every drawing of its share several times, starting at a different one each time.
  std::vector<std::vector<ExportObservation>> separate(kSeparateThreads);
  std::vector<std::vector<int>> sharedResults(kSharedThreads, std::vector<int>(2 * drawings.size(), -1));
  std::vector<int> changedResults(kSharedThreads, 0);
  std::vector<std::string> changedNames(kSharedThreads);
  {
    SharedCanvas canvases[2] = {SharedCanvas(32), SharedCanvas(8)};
    std::mutex turns[2];
    std::vector<std::thread> threads;
    for (int t = 0; t < kSeparateThreads; ++t) threads.emplace_back([&separate, t] { separate[t] = ObserveAllExports(); });
    for (int t = 0; t < kSharedThreads; ++t) {
      threads.emplace_back([&, t] {
        std::vector<size_t> share;
        for (size_t k = 0; k < drawings.size(); ++k)
          if (k % kSharedThreads == static_cast<size_t>(t) || drawings[k].everyThread) share.push_back(k);
        for (int repeat = 0; repeat < kSharedRepeats; ++repeat) {
          for (size_t i = 0; i < share.size(); ++i) {
            const size_t k = share[(i + static_cast<size_t>(repeat) * 5) % share.size()];
            int results[2];
            DrawInSlot(drawings, k, canvases, results, turns);
            for (int c = 0; c < 2; ++c) {
              int& kept = sharedResults[t][2 * k + c];
              if (kept != -1 && kept != results[c] && changedResults[t]++ == 0)
                changedNames[t] = drawings[k].name + ": " + std::to_string(kept) + " then " + std::to_string(results[c]);
              kept = results[c];
            }
          }
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    for (int c = 0; c < 2; ++c) {
      SCOPED_TRACE(c == 0 ? "32-bit shared canvas" : "8-bit shared canvas");
      const std::vector<uint8_t> pixels = canvases[c].Pixels();
      ASSERT_EQ(pixels.size(), alonePixels[c].size());
      size_t differing = 0, first = pixels.size();
      for (size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i] == alonePixels[c][i]) continue;
        if (differing++ == 0) first = i;
      }
      EXPECT_EQ(differing, 0u) << "bytes differ from the single-threaded drawing, the first at byte " << first;
    }
  }

  for (int t = 0; t < kSeparateThreads; ++t) {
    SCOPED_TRACE("thread " + std::to_string(t) + " on targets of its own");
    ASSERT_EQ(separate[t].size(), alone.size());
    int differing = 0;
    for (size_t i = 0; i < alone.size(); ++i) {
      if (separate[t][i].name == alone[i].name && separate[t][i].value == alone[i].value) continue;
      if (++differing <= 5)
        ADD_FAILURE() << separate[t][i].name << ": alone " << alone[i].value << ", among threads "
                      << separate[t][i].value;
    }
    EXPECT_EQ(differing, 0) << "of " << alone.size() << " observations";
  }
  size_t compared = 0;
  for (int t = 0; t < kSharedThreads; ++t) {
    SCOPED_TRACE("thread " + std::to_string(t) + " on the shared canvases");
    EXPECT_EQ(changedResults[t], 0) << "drawings answered differently when repeated, the first " << changedNames[t];
    for (size_t k = 0; k < drawings.size(); ++k) {
      for (int c = 0; c < 2; ++c) {
        const int got = sharedResults[t][2 * k + c];
        if (got == -1) continue;  // not in this thread's share
        ++compared;
        EXPECT_EQ(got, aloneResults[2 * k + c]) << drawings[k].name << " onto canvas " << c;
      }
    }
  }
  // Every drawing was some thread's, those in the band every thread's.
  size_t inBand = 0;
  for (const Drawing& drawing : drawings) inBand += drawing.everyThread ? 1 : 0;
  EXPECT_EQ(compared, 2 * (drawings.size() - inBand + inBand * kSharedThreads));
  DeleteObject(in.palette);
  FreeLibrary(in.module);
  ExpectSameLiveCounts(before);
}

}  // namespace
