// Run-length pictures copied unscaled into a 32-bit surface are decoded straight into it; every such copy must
// leave the same pixels as decoding into a band of indices and blitting that band. Random streams (runs,
// literals, moves, ends of line, cut short anywhere) meet random placements, clip rectangles and surfaces.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "raster/blit.h"
#include "raster/dib_blit_axes.h"
#include "raster/dib_decode.h"
#include "raster/index_rows.h"
#include "raster/rle_blit.h"
#include "raster/surface.h"

namespace {

struct Picture {
  std::vector<uint8_t> info;
  std::vector<uint8_t> data;
  const BITMAPINFO* bitmapInfo() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

// Pictures up to `maxWidth` wide, with runs and literals of up to 30 pixels (sometimes 255); with `storeLengths`,
// of lengths at and around the direct road's 32-byte stores instead.
Picture RandomPicture(std::mt19937& random, bool fourBits, int maxWidth = 40, bool storeLengths = false) {
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  Picture picture;
  const int width = pick(1, maxWidth), height = pick(1, 20);
  const int full = fourBits ? 16 : 256;
  picture.info.resize(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = fourBits ? 4 : 8;
  header.biCompression = fourBits ? BI_RLE4 : BI_RLE8;
  header.biClrUsed = static_cast<DWORD>(pick(0, 3) == 0 ? pick(1, full) : 0);
  for (size_t i = sizeof header; i < picture.info.size(); ++i) picture.info[i] = static_cast<uint8_t>(random());

  std::vector<uint8_t>& data = picture.data;
  auto storeLength = [&pick](int low) {
    static constexpr int kLengths[] = {1, 2, 3, 4, 31, 32, 33, 63, 64, 65, 95, 96, 97, 127, 128, 129, 254, 255};
    int length = 0;
    while (length < low) length = kLengths[pick(0, static_cast<int>(std::size(kLengths)) - 1)];
    return length;
  };
  const int records = pick(0, 80);
  for (int r = 0; r < records; ++r) {
    const int kind = pick(0, 19);
    if (kind < 8) {  // a run, sometimes past the row's end
      data.push_back(static_cast<uint8_t>(storeLengths ? storeLength(1) : pick(1, kind == 0 ? 255 : 30)));
      data.push_back(static_cast<uint8_t>(random()));
    } else if (kind < 13) {  // a literal, padded to an even length
      const int count = storeLengths ? storeLength(3) : pick(3, kind == 8 ? 255 : 30);
      const int bytes = fourBits ? (count + 1) / 2 : count;
      data.push_back(0);
      data.push_back(static_cast<uint8_t>(count));
      for (int k = 0; k < bytes + (bytes & 1); ++k) data.push_back(static_cast<uint8_t>(random()));
    } else if (kind < 17) {
      data.insert(data.end(), {0, 0});
    } else if (kind < 19) {
      data.insert(data.end(), {0, 2, static_cast<uint8_t>(pick(0, 12)), static_cast<uint8_t>(pick(0, 3))});
    } else {
      data.insert(data.end(), {0, 1});
    }
  }
  if (pick(0, 1)) data.insert(data.end(), {0, 1});
  // Cut anywhere, a record's middle included.
  if (!data.empty() && pick(0, 2) == 0) data.resize(static_cast<size_t>(pick(1, static_cast<int>(data.size()))));
  if (data.empty()) data.push_back(0);
  header.biSizeImage = static_cast<DWORD>(data.size());
  std::memcpy(picture.info.data(), &header, sizeof header);
  return picture;
}

struct Destination {
  std::vector<uint8_t> memory;
  qp::Surface surface;
};

void MakeDestination(int width, int height, bool bottomUp, const std::vector<uint8_t>& contents, Destination* out) {
  out->memory = contents;
  out->surface = qp::Surface{};
  out->surface.width = width;
  out->surface.height = height;
  out->surface.bitCount = 32;
  ASSERT_TRUE(qp::SurfaceSetup(out->surface, nullptr));
  ASSERT_TRUE(out->surface.standard32);
  qp::SurfaceAttach(out->surface, out->memory.data(), bottomUp);
}

// Compares the two roads on kTrials random pictures up to maxWidth wide, into surfaces up to maxSurface wide.
void CompareRoads(uint32_t seed, int maxWidth, int maxSurface, bool storeLengths = false) {
  std::mt19937 random(seed);
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  int direct = 0, keptHoles = 0;
  constexpr int kTrials = 12000;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const bool fourBits = pick(0, 1) != 0;
    const Picture picture = RandomPicture(random, fourBits, maxWidth, storeLengths);
    qp::DibHeader header;
    ASSERT_TRUE(qp::DibParseHeader(picture.bitmapInfo(), DIB_RGB_COLORS, &header));

    // Half the copies from the origin at the picture's size (the holes stay), the others from anywhere.
    qp::DibCall call;
    call.rop = SRCCOPY;
    call.pictureWidth = header.width;
    call.pictureHeight = header.height;
    int width = pick(1, maxSurface);
    const int height = pick(1, 30);
    call.xDest = pick(-10, width - 1);
    call.yDest = pick(-10, height - 1);
    if (pick(0, 1)) {
      call.srcWidth = call.destWidth = header.width;
      call.srcHeight = call.destHeight = header.height;
    } else {
      call.xSrc = pick(-8, header.width);
      call.ySrc = pick(-8, header.height);
      call.srcWidth = call.destWidth = pick(0, 4) == 0 ? -pick(1, 30) : pick(1, maxSurface - 5);
      call.srcHeight = call.destHeight = pick(0, 4) == 0 ? -pick(1, 20) : pick(1, 25);
    }
    // With storeLengths, half the copies paint the skipped pixels (a source from the first column, not the first
    // row) of whole rows, where the direct road's widest stores run.
    const bool wholeRows = storeLengths && pick(0, 1);
    if (wholeRows) {
      width = header.width + pick(0, 10);
      call.xDest = pick(0, width - header.width);
      call.xSrc = 0;
      call.ySrc = pick(1, 3);
      call.srcWidth = call.destWidth = header.width;
      call.srcHeight = call.destHeight = header.height;
    }

    const bool bottomUp = pick(0, 1) != 0;
    std::vector<uint8_t> contents(static_cast<size_t>(width) * height * 4);
    for (uint8_t& byte : contents) byte = static_cast<uint8_t>(random());
    RECT clip{pick(0, width - 1), pick(0, height - 1), 0, 0};
    clip.right = pick(static_cast<int>(clip.left) + 1, width);
    clip.bottom = pick(static_cast<int>(clip.top) + 1, height);
    if (pick(0, 2) == 0 || wholeRows) clip = RECT{0, 0, width, height};

    // The direct road takes what StretchDIBits gives it: the drawn part and the picture pixel at its corner.
    const qp::DibAxes axes = qp::MapDibCall(call);
    if (axes.reportsZero || !axes.unscaled) continue;
    const qp::PixelRange columns = qp::DrawnPixels(axes.x, clip.left, clip.right);
    const qp::PixelRange rows = qp::DrawnPixels(axes.y, clip.top, clip.bottom);
    if (columns.size() <= 0 || rows.size() <= 0) continue;
    const RECT drawn{static_cast<LONG>(columns.low), static_cast<LONG>(rows.low), static_cast<LONG>(columns.high),
                     static_cast<LONG>(rows.high)};
    const int pictureLeft = static_cast<int>(qp::SourceOf(axes.x, columns.low).first);
    const int pictureTop = static_cast<int>(qp::SourceOf(axes.y, rows.low).first);
    const RECT needed{pictureLeft, pictureTop, pictureLeft + static_cast<LONG>(columns.size()),
                      pictureTop + static_cast<LONG>(rows.size())};
    const bool keepHoles = axes.keepsHoles;

    Destination directDestination, bandDestination;
    MakeDestination(width, height, bottomUp, contents, &directDestination);
    MakeDestination(width, height, bottomUp, contents, &bandDestination);
    if (!qp::RleBlitDirect(directDestination.surface, drawn, pictureLeft, pictureTop, header, picture.bitmapInfo(),
                           picture.data.data(), DIB_RGB_COLORS, nullptr, 0, SRCCOPY, keepHoles))
      continue;
    ++direct;
    keptHoles += keepHoles;

    qp::DecodedDib dib;
    ASSERT_TRUE(qp::DibDecode(picture.bitmapInfo(), picture.data.data(), DIB_RGB_COLORS, nullptr, 0, keepHoles, &dib,
                              &needed));
    qp::BlitSource source;
    source.surface = &dib.surface;
    source.storedBitCount = dib.header.bitCount;
    source.written = dib.written;
    source.writtenOrigin = dib.writtenOrigin;
    source.writtenStride = dib.writtenStride;
    qp::Blit(bandDestination.surface, clip, axes.x, axes.y, source, qp::MakeRopData(SRCCOPY, 0), qp::BlitOptions{});
    qp::DibRelease(&dib);

    for (int y = 0; y < height; ++y) {
      const uint8_t* a = directDestination.surface.At(y, 0);
      const uint8_t* b = bandDestination.surface.At(y, 0);
      for (int x = 0; x < width; ++x) {
        uint32_t got, want;
        std::memcpy(&got, a + 4 * x, 4);
        std::memcpy(&want, b + 4 * x, 4);
        ASSERT_EQ(got, want) << "pixel " << x << "," << y << (fourBits ? " RLE4" : " RLE8") << " keepHoles "
                             << keepHoles << " dest " << call.xDest << "," << call.yDest << " " << call.destWidth
                             << "x" << call.destHeight << " src " << call.xSrc << "," << call.ySrc;
      }
    }
  }
  // Many copies must have taken the direct road, with and without holes, or the comparison proved little.
  EXPECT_GT(direct, kTrials / 4);
  EXPECT_GT(keptHoles, kTrials / 20);
  EXPECT_GT(direct - keptHoles, kTrials / 20);
}

TEST(RleDirectRoad, SamePixelsAsTheBandRoad) { CompareRoads(20261224, 40, 50); }

// Wide pictures give rows of several of the direct road's 32-byte stores and of the 64-pixel steps of its colour
// pass, each with its last step over the row's end; with the wide loops on and off.
TEST(RleDirectRoad, SamePixelsAsTheBandRoadOnWideRows) {
  CompareRoads(7, 300, 320);
  const bool wide = qp::SetIndexRowsWide(false);
  CompareRoads(8, 300, 320);
  qp::SetIndexRowsWide(wide);
}

// Runs and literals that end exactly where one of the direct road's stores does, or just before or after: a 4-bit
// run's next index, painted after the run, must be there too.
TEST(RleDirectRoad, SamePixelsAsTheBandRoadAtStoreLengths) { CompareRoads(32, 300, 320, true); }

}  // namespace
