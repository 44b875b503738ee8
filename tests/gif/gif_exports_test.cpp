// QGIF_DrawFile and QGIF_GetFileInfo through the library's exports, drawn into a canvas: the same pixels
// natively and under Wine.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

// Under a sanitizer the heap is the sanitizer's, which malloc's own statistics do not see.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QORVEL_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QORVEL_SANITIZER_HEAP 1
#endif
#endif
#if defined(_WIN32)
#include <windows.h>
#include <psapi.h>
#elif defined(QORVEL_SANITIZER_HEAP)
// The sanitizer runtimes' count of the bytes allocated and not yet freed (gcc does not ship its header).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "../gif/corpus_files.h"
#include "../gif/gif_builder.h"
#include "support/canvas.h"
#include "support/files.h"
#include "support/live_counts.h"

namespace {

// The background differs from each other colour in the legend, so a pixel drawn black (K) can be
// told from one that was never drawn (.).
const COLORREF kBackground = RGB(0x12, 0x34, 0x56);
// Palette entries are 0xRRGGBB, while a COLORREF keeps red in its low byte, so the legend goes
// through RGB() instead of reusing these values. Index 0 is red, 1 green, 2 blue and 3 white.
const Palette kFour = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
const std::map<char, COLORREF> kLegend = {{'R', RGB(255, 0, 0)},     {'G', RGB(0, 255, 0)}, {'B', RGB(0, 0, 255)},
                                         {'W', RGB(255, 255, 255)}, {'K', RGB(0, 0, 0)},   {'.', kBackground}};

TEST(QGIF_DrawFile, DrawsTheFirstImageUnscaledAtThePoint) {
  const TempFile file("qgif_2x2.gif", GifBuilder().Header().Screen(2, 2, kFour).Image(2, 2, {0, 1, 2, 3}, 2).Trailer().bytes);
  Canvas canvas(5, 4, kBackground);
  // Counted once the file and canvas exist, so that only what the draw call leaves behind can
  // change the counts.
  const LiveCounts before = TakeLiveCounts();
  EXPECT_EQ(QGIF_DrawFile(canvas.dc(), file.path(), 2, 1), 1);
  ExpectSameLiveCounts(before);
  // Indices 0 1 / 2 3 at point (2, 1) land in columns 2 and 3 of rows 1 and 2; everything around
  // them keeps the background.
  ExpectPixels(canvas, 0, 0, {".....", "..RG.", "..BW.", "....."}, kLegend);
}

// The descriptor puts a 3 x 2 image at (7, 5) on a 20 x 20 screen. Drawing at (1, 1) ignores that
// offset and the screen size, while QGIF_GetFileInfo reports the screen, not the image.
TEST(QGIF_DrawFile, ImageSmallerThanTheScreenIsDrawnAtItsOwnSize) {
  GifBuilder gif;
  gif.Header().Screen(20, 20, kFour).Descriptor(7, 5, 3, 2).Data(2, LzwEncode({2, 2, 2, 3, 3, 3}, 2)).Trailer();
  const TempFile file("qgif_offset.gif", gif.bytes);
  Canvas canvas(5, 4, kBackground);
  EXPECT_EQ(QGIF_DrawFile(canvas.dc(), file.path(), 1, 1), 1);
  ExpectPixels(canvas, 0, 0, {".....", ".BBB.", ".WWW.", "....."}, kLegend);
  int width = 0, height = 0;
  EXPECT_EQ(QGIF_GetFileInfo(file.path(), &width, &height), 1);
  EXPECT_EQ(width, 20);
  EXPECT_EQ(height, 20);
}

TEST(QGIF_DrawFile, ShortDataIsStillDrawn) {
  // 3 x 4, all white; the data covers two rows. With an end code the rest stays black (0, 0, 0); without one
  // the rest takes entry 0 (red).
  struct Case {
    const char* name;
    bool endCode;
    std::vector<std::string> picture;
  } cases[] = {
      {"end code after half", true, {"WWW", "WWW", "KKK", "KKK"}},
      {"data runs out after half", false, {"WWW", "WWW", "RRR", "RRR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GifBuilder gif;
    gif.Header().Screen(3, 4, kFour).Descriptor(0, 0, 3, 4);
    // Six indices of value 3 fill two of the four 3-pixel rows; only the end code differs between
    // the cases.
    gif.Data(2, LzwEncode(Bytes(6, 3), 2, {.clearWhenFull = true, .endCode = c.endCode}));
    const TempFile file("qgif_short.gif", gif.bytes);
    Canvas canvas(3, 4, kBackground);
    EXPECT_EQ(QGIF_DrawFile(canvas.dc(), file.path(), 0, 0), 1);
    ExpectPixels(canvas, 0, 0, c.picture, kLegend);
  }
}

// A refusal returns 0, leaves the canvas as it was and keeps the live counts level. The empty
// image has a width of 0 and a height of 2.
TEST(QGIF_DrawFile, RefusesWhatIsNoGifImage) {
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"BMP file", {'B', 'M', 0x46, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0}},
      {"header only", {'G', 'I', 'F', '8', '9', 'a'}},
      {"trailer without an image", GifBuilder().Header().Screen(2, 2, kFour).Trailer().bytes},
      {"empty image", GifBuilder().Header().Screen(2, 2, kFour).Image(0, 2, {}, 2).bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFile file("qgif_bad.gif", c.bytes);
    Canvas canvas(3, 3, kBackground);
    const LiveCounts before = TakeLiveCounts();
    EXPECT_EQ(QGIF_DrawFile(canvas.dc(), file.path(), 0, 0), 0);
    ExpectSameLiveCounts(before);
    ExpectPixels(canvas, 0, 0, {"...", "...", "..."}, kLegend);
  }
  Canvas canvas(3, 3, kBackground);
  EXPECT_EQ(QGIF_DrawFile(canvas.dc(), "no such file.gif", 0, 0), 0);
  EXPECT_EQ(QGIF_DrawFile(canvas.dc(), nullptr, 0, 0), 0);
}

// Where the first image's data (its minimum code size byte) begins: past the screen, its table, the extensions,
// the descriptor and its table.
size_t ImageDataStart(const Bytes& gif) {
  // Bit 7 of the packed byte says a table follows, and the low three bits n give 2 << n entries of
  // 3 bytes. For n = 1 that is 3 << 2 = 12 bytes, or 4 entries.
  const auto tableBytes = [](uint8_t packed) { return (packed & 0x80) ? size_t(3) << ((packed & 7) + 1) : 0; };
  // 6 header bytes and 7 screen bytes make 13; the screen's packed byte is at offset 10.
  size_t at = 13 + tableBytes(gif.at(10));
  // Every block before the 0x2C image separator is taken for an extension, so the file must be
  // well formed and hold an image.
  while (gif.at(at) != 0x2C) {
    at += 2;  // introducer and label
    while (gif.at(at) != 0) at += size_t(gif.at(at)) + 1;
    // Steps over the zero length that ends the sub-blocks, onto the next block's first byte.
    ++at;
  }
  // The separator and 9 descriptor bytes make 10, the last of them being the packed byte for the
  // local table.
  return at + 10 + tableBytes(gif.at(at + 9));
}

// A descriptor that claims far more than its file can back is refused at once; a real picture whose image data
// is cut in half is still drawn.
TEST(QGIF_DrawFile, RefusesImagesThatTheFileCannotBackButDrawsCutPictures) {
  // The descriptor asks for about 358 million pixels, but only three bytes follow it: a code size,
  // an empty sub-block and the trailer.
  const TempFile hostile("qgif_unbacked.gif",
                         GifBuilder().Header().Screen(1, 1).Descriptor(0, 0, 65535, 5461).Raw({2, 0, 0x3B}).bytes);
  Canvas canvas(3, 3, kBackground);
  const LiveCounts before = TakeLiveCounts();
  EXPECT_EQ(QGIF_DrawFile(canvas.dc(), hostile.path(), 0, 0), 0);
  ExpectSameLiveCounts(before);
  ExpectPixels(canvas, 0, 0, {"...", "...", "..."}, kLegend);

  for (const CorpusFile& file : CorpusFiles()) {
    SCOPED_TRACE(file.name);
    const Bytes whole = ReadWholeFile(CorpusPath(file, ".gif"));
    ASSERT_FALSE(whole.empty());
    const size_t dataStart = ImageDataStart(whole);
    // Only the image data is halved; the screen, tables and descriptor stay whole. With data
    // starting at 800 in a file of 1800 bytes, the first 1300 are kept.
    const TempFile half("qgif_half.gif", Bytes(whole.begin(), whole.begin() + long(dataStart + (whole.size() - dataStart) / 2)));
    int width = 0, height = 0;
    std::vector<uint8_t> expected;
    // Read only for the canvas size: the pixels are not compared, as part of the picture is gone.
    ASSERT_TRUE(ReadExpectedPixels(file, &width, &height, &expected));
    Canvas target(width, height, kBackground);
    EXPECT_EQ(QGIF_DrawFile(target.dc(), half.path(), 0, 0), 1);
  }
}

// With a null device context nothing can be drawn, yet the result is 1: it tells that the image
// was decoded, not that it reached a canvas.
TEST(QGIF_DrawFile, ReturnsOneWhateverTheDrawingReports) {
  const TempFile file("qgif_nodc.gif", GifBuilder().Header().Screen(2, 2, kFour).Image(2, 2, {0, 1, 2, 3}, 2).bytes);
  EXPECT_EQ(QGIF_DrawFile(nullptr, file.path(), 0, 0), 1);
}

TEST(QGIF_GetFileInfo, ReportsTheLogicalScreenOfGifFilesOnly) {
  // 13 bytes, padded below to 16, the shortest length accepted here. There is no image in them, so
  // the size must come from the screen fields alone. Both sizes have unequal bytes, which would
  // show a swapped byte order.
  Bytes sixteen = GifBuilder().Header("87a").Word(300).Word(0x1234).Raw({0, 0, 0}).bytes;
  sixteen.resize(16, 0);
  Bytes bmp = sixteen;
  bmp[0] = 'B';
  bmp[1] = 'M';
  struct Case {
    const char* name;
    Bytes bytes;
    int result, width, height;
  } cases[] = {
      {"16 bytes of GIF", sixteen, 1, 300, 0x1234},
      {"15 bytes", Bytes(sixteen.begin(), sixteen.end() - 1), 0, 0, 0},
      {"a BMP file of 16 bytes", bmp, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFile file("qgif_info.gif", c.bytes);
    // Starting at -1 shows that a failed call writes 0 to both values rather than leaving them
    // alone.
    int width = -1, height = -1;
    EXPECT_EQ(QGIF_GetFileInfo(file.path(), &width, &height), c.result);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
  int width = -1, height = -1;
  EXPECT_EQ(QGIF_GetFileInfo("no such file.gif", &width, &height), 0);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

TEST(QGIF_DrawFile, DrawsTheCorpusAsGiflibDecodesIt) {
  for (const CorpusFile& file : CorpusFiles()) {
    SCOPED_TRACE(file.name);
    int width = 0, height = 0;
    std::vector<uint8_t> expected;
    ASSERT_TRUE(ReadExpectedPixels(file, &width, &height, &expected));
    // One spare pixel on each side, with the picture drawn at (1, 1), lets the corner checks below
    // notice drawing that spills over or is misplaced.
    Canvas canvas(width + 2, height + 2, kBackground);
    ASSERT_EQ(QGIF_DrawFile(canvas.dc(), CorpusPath(file, ".gif").c_str(), 1, 1), 1);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = expected.data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
        // The count rises only on a mismatch, and only the first five in each file are reported,
        // so a badly wrong picture does not flood the output.
        if (canvas.Pixel(x + 1, y + 1) != RGB(p[0], p[1], p[2]) && wrong++ < 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << ColorName(canvas.Pixel(x + 1, y + 1)) << " not "
                        << ColorName(RGB(p[0], p[1], p[2]));
      }
    }
    EXPECT_EQ(canvas.Pixel(0, 0), kBackground);
    EXPECT_EQ(canvas.Pixel(width + 1, height + 1), kBackground);
  }
}

// Two threads drawing at once decode side by side: each gets its own picture, every time.
TEST(QGIF_DrawFile, TwoThreadsAtOnceEachDrawTheirOwnPicture) {
  struct Picture {
    int width;
    int height;
    int minCodeSize;
    bool interlaced;
    Palette palette;
    Bytes indices;
  };
  std::mt19937 random(5);
  // The two pictures differ in size, code size and row order, so decoder state mixed between the
  // threads would show as wrong pixels or a failed call.
  std::vector<Picture> pictures = {{310, 190, 8, false, {}, {}}, {170, 260, 3, true, {}, {}}};
  std::vector<TempFile> files;
  // Room for all files up front keeps emplace_back from relocating the TempFile objects already
  // made.
  files.reserve(pictures.size());
  for (size_t p = 0; p < pictures.size(); ++p) {
    Picture& picture = pictures[p];
    picture.palette.resize(size_t(1) << picture.minCodeSize);
    for (uint32_t& color : picture.palette) color = random() & 0xFFFFFF;
    picture.indices.resize(size_t(picture.width) * size_t(picture.height));
    for (uint8_t& index : picture.indices) index = uint8_t(random() % picture.palette.size());
    // The file holds the rows in its own order; the picture's rows are what a drawing shows.
    Bytes stored;
    // First row and step of each interlace pass: a height of 10 is stored as rows 0, 8, 4, 2, 6,
    // 1, 3, 5, 7, 9. A picture that is not interlaced takes one pass with step 1.
    static const int kFirst[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < (picture.interlaced ? 4 : 1); ++pass)
      for (int y = picture.interlaced ? kFirst[pass] : 0; y < picture.height; y += picture.interlaced ? kStep[pass] : 1)
        stored.insert(stored.end(), picture.indices.begin() + long(y) * picture.width,
                      picture.indices.begin() + long(y + 1) * picture.width);
    files.emplace_back("qgif_thread_" + std::to_string(p) + ".gif",
                       GifBuilder()
                           .Header()
                           .Screen(picture.width, picture.height, picture.palette)
                           .Image(picture.width, picture.height, stored, picture.minCodeSize, picture.interlaced)
                           .Trailer()
                           .bytes);
  }

  constexpr int kDrawings = 40;
  // Each thread writes only its own element, so the counters need no lock; they are read after the
  // join.
  std::vector<int> failures(pictures.size(), 0);
  std::vector<int> wrongPixels(pictures.size(), 0);
  std::vector<std::thread> threads;
  for (size_t p = 0; p < pictures.size(); ++p) {
    // p is captured by value because the loop goes on changing it; the rest is captured by
    // reference and outlives the threads, which are joined below.
    threads.emplace_back([&, p] {
      const Picture& picture = pictures[p];
      Canvas canvas(picture.width, picture.height, kBackground);
      for (int i = 0; i < kDrawings; ++i) {
        // Wiped before each drawing, so that pixels left from the previous round cannot pass for
        // this one's.
        canvas.Fill(kBackground);
        if (QGIF_DrawFile(canvas.dc(), files[p].path(), 0, 0) != 1) ++failures[p];
        // GDI may batch a thread's drawing calls; the flush completes them before the pixels are
        // read.
        GdiFlush();
        for (int y = 0; y < picture.height; ++y)
          for (int x = 0; x < picture.width; ++x) {
            // Looks up the index in display order, not in the stored order, then splits 0xRRGGBB
            // into its channels for RGB().
            const uint32_t c = picture.palette[picture.indices[size_t(y) * size_t(picture.width) + size_t(x)]];
            if (canvas.Pixel(x, y) != RGB(c >> 16, (c >> 8) & 0xFF, c & 0xFF)) ++wrongPixels[p];
          }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (size_t p = 0; p < pictures.size(); ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(failures[p], 0);
    EXPECT_EQ(wrongPixels[p], 0);
  }
}

// The raw pixels of a canvas, after GdiFlush.
std::vector<uint32_t> CanvasPixels(const Canvas& canvas) {
  GdiFlush();
  std::vector<uint32_t> pixels;
  pixels.reserve(size_t(canvas.width()) * size_t(canvas.height()));
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) pixels.push_back(canvas.RawPixel(x, y));
  return pixels;
}

Palette RandomColors(std::mt19937& random, size_t count) {
  Palette colors(count);
  for (uint32_t& color : colors) color = random() & 0xFFFFFF;
  return colors;
}

// Indices in the file's order for a picture of width x height with an index of every value below colors.
Bytes RandomIndices(std::mt19937& random, int width, int height, uint32_t colors) {
  Bytes indices(size_t(width) * size_t(height));
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t(i < colors ? i : random() % colors);
  return indices;
}

// Many threads, each drawing its own GIF into its own DC over and over, every drawing compared with the same file
// drawn on one thread. Two files carry full global tables (256 entries each), one a local table; two lean on
// the carried table: one without any table, one with 4 global entries of its own over the carried ones. Each
// call takes the carried table whole and gives its entries back whole, as the calls finish, so a drawing of
// those two shows the table as one finished call left it: one of the references drawn after each full table.
TEST(QGIF_DrawFile, ManyThreadsDrawWhatOneThreadDraws) {
  std::mt19937 random(23);
  const Palette full0 = RandomColors(random, 256), full1 = RandomColors(random, 256);
  const Palette local = RandomColors(random, 64), four = RandomColors(random, 4);
  struct Picture {
    const char* name;
    int width, height;
    bool interlaced;
    Bytes bytes;
  };
  std::vector<Picture> pictures = {
      {"full table 0", 311, 190, false, {}}, {"full table 1", 257, 131, true, {}}, {"local table", 170, 93, true, {}},
      {"no table", 64, 40, false, {}},        {"4 entries", 99, 50, true, {}},
  };
  pictures[0].bytes = GifBuilder().Header().Screen(311, 190, full0)
                          .Image(311, 190, RandomIndices(random, 311, 190, 256), 8).Trailer().bytes;
  pictures[1].bytes = GifBuilder().Header().Screen(257, 131, full1)
                          .Image(257, 131, RandomIndices(random, 257, 131, 256), 8, true).Trailer().bytes;
  pictures[2].bytes = GifBuilder().Header().Screen(170, 93, four)
                          .Image(170, 93, RandomIndices(random, 170, 93, 64), 6, true, local).Trailer().bytes;
  pictures[3].bytes = GifBuilder().Header().Screen(64, 40).Image(64, 40, RandomIndices(random, 64, 40, 256), 8)
                          .Trailer().bytes;
  pictures[4].bytes = GifBuilder().Header().Screen(99, 50, four)
                          .Image(99, 50, RandomIndices(random, 99, 50, 256), 8, true).Trailer().bytes;
  std::vector<TempFile> files;
  files.reserve(pictures.size());
  for (size_t p = 0; p < pictures.size(); ++p)
    files.emplace_back("qgif_many_" + std::to_string(p) + ".gif", pictures[p].bytes);

  // On one thread: each picture, and the two that lean on the carried table after each full table.
  const auto drawAlone = [&](size_t p) {
    Canvas canvas(pictures[p].width, pictures[p].height, kBackground);
    EXPECT_EQ(QGIF_DrawFile(canvas.dc(), files[p].path(), 0, 0), 1);
    return CanvasPixels(canvas);
  };
  std::vector<std::vector<std::vector<uint32_t>>> allowed(pictures.size());
  for (size_t p : {0, 1, 2}) allowed[p].push_back(drawAlone(p));
  for (size_t full : {0, 1}) {
    for (size_t p : {3, 4}) {
      drawAlone(full);
      allowed[p].push_back(drawAlone(p));
    }
    // After the 4 entries: the file without a table shows them over the full table.
    drawAlone(full);
    drawAlone(4);
    allowed[3].push_back(drawAlone(3));
  }
  ASSERT_NE(allowed[3][0], allowed[3][2]) << "the two full tables must draw differently";
  drawAlone(0);  // the carried table holds nothing from earlier tests

  constexpr int kDrawings = 30;
  constexpr int kThreadsAPicture = 2;
  std::vector<int> failures(pictures.size(), 0), wrong(pictures.size(), 0);
  std::vector<std::thread> threads;
  for (size_t p = 0; p < pictures.size(); ++p) {
    for (int copy = 0; copy < kThreadsAPicture; ++copy) {
      threads.emplace_back([&, p] {
        Canvas canvas(pictures[p].width, pictures[p].height, kBackground);
        int myFailures = 0, myWrong = 0;
        for (int i = 0; i < kDrawings; ++i) {
          canvas.Fill(kBackground);
          if (QGIF_DrawFile(canvas.dc(), files[p].path(), 0, 0) != 1) ++myFailures;
          const std::vector<uint32_t> pixels = CanvasPixels(canvas);
          bool known = false;
          for (const std::vector<uint32_t>& reference : allowed[p]) known = known || pixels == reference;
          if (!known) ++myWrong;
        }
        static std::mutex resultsLock;
        std::lock_guard<std::mutex> lock(resultsLock);
        failures[p] += myFailures;
        wrong[p] += myWrong;
      });
    }
  }
  for (std::thread& thread : threads) thread.join();
  for (size_t p = 0; p < pictures.size(); ++p) {
    SCOPED_TRACE(pictures[p].name);
    EXPECT_EQ(failures[p], 0);
    EXPECT_EQ(wrong[p], 0) << "drawings unlike any drawn on one thread";
  }
}

// Memory that the process's heap holds in use: blocks handed out by malloc natively (by the sanitizer's
// allocator under one), the committed private pages of the process on Windows.
size_t MemoryInUse() {
#if defined(_WIN32)
  // The commit charge of the process's private pages (Wine leaves PrivateUsage 0).
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.PagefileUsage;
#elif defined(QORVEL_SANITIZER_HEAP)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// A call keeps nothing once it has returned: drawing a 2000 x 1500 picture (9 MB of DIB rows, from a file of
// under 4 KB) leaves no more memory in use than there was before.
TEST(QGIF_DrawFile, KeepsNoMemoryAfterTheCall) {
  constexpr int kWidth = 2000, kHeight = 1500;
  const TempFile big("qgif_memory_big.gif", GifBuilder()
                                                .Header()
                                                .Screen(kWidth, kHeight, kFour)
                                                .Descriptor(0, 0, kWidth, kHeight)
                                                .Data(2, LzwEncode(Bytes(size_t(kWidth) * kHeight, 2), 2,
                                                                   {.clearWhenFull = false}))
                                                .Trailer()
                                                .bytes);
  Canvas canvas(kWidth, kHeight, kBackground);
  // Whatever the first drawings set up (Wine's GDI keeps a buffer of the canvas's size from the second on).
  for (int i = 0; i < 2; ++i) ASSERT_EQ(QGIF_DrawFile(canvas.dc(), big.path(), 0, 0), 1);
  const TempFile small("qgif_memory_small.gif",
                       GifBuilder().Header().Screen(2, 2, kFour).Image(2, 2, {0, 1, 2, 3}, 2).bytes);
  ASSERT_EQ(QGIF_DrawFile(canvas.dc(), small.path(), 0, 0), 1);
  GdiFlush();
  const size_t before = MemoryInUse();
  ASSERT_GT(before, 0u);
  ASSERT_EQ(QGIF_DrawFile(canvas.dc(), big.path(), 0, 0), 1);
  GdiFlush();
  const size_t after = MemoryInUse();
  EXPECT_LT(double(after) - double(before), 1 << 20) << "bytes in use before " << before << ", after " << after;
  EXPECT_EQ(canvas.Pixel(kWidth - 1, kHeight - 1), RGB(0, 0, 255));
}

}  // namespace
