// libFuzzer target for the platform layer's drawing entry points: StretchDIBits and BitBlt with coordinates,
// sizes, raster operations, clipping and packed-DIB bytes from the input, onto DIB sections of every format
// (1, 4, 8, 16 with and without bit fields, 24 and 32 bits a pixel, top-down and bottom-up). Beyond what the
// sanitizers see, no call may change a pixel outside its destination rectangle or outside the clip rectangle.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/dib_section_dc.h"

namespace {

// Large enough for every edge case of the row and column arithmetic, small enough to draw quickly.
constexpr int kLargestSide = 40;
// The most bytes a fuzzed picture may need; beyond this the input only measures the allocator.
constexpr uint64_t kLargestPicture = 1u << 20;

struct SectionFormat {
  int bitCount;
  bool fields565;  // BI_BITFIELDS 5-6-5 rather than the 5-5-5 of BI_RGB
};
constexpr SectionFormat kFormats[] = {{1, false},  {4, false},  {8, false}, {16, false},
                                      {16, true}, {24, false}, {32, false}};

// A coordinate or size: mostly small, so that the drawing lands on the surface, now and then one of the edges of
// the integer range or any value at all.
int Coordinate(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0: return in.ConsumeIntegral<int32_t>();
    case 1: {
      constexpr int kEdges[] = {INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 1, 1 << 27, -(1 << 27), (1 << 27) - 1,
                                1 << 30, -(1 << 30), 0x10000, -0x10000, 0x7FFF, -0x8000};
      return kEdges[in.ConsumeIntegralInRange<size_t>(0, std::size(kEdges) - 1)];
    }
    default: return in.ConsumeIntegralInRange(-3 * kLargestSide, 3 * kLargestSide);
  }
}

DWORD RasterOperation(FuzzedDataProvider& in) {
  constexpr DWORD kKnown[] = {SRCCOPY,   SRCPAINT, SRCAND,  SRCINVERT, BLACKNESS,  WHITENESS,  NOTSRCCOPY,
                              DSTINVERT, PATCOPY,  PATINVERT, 0x00C000CA, 0x00BB0226, 0x00440328, 0x001100A6,
                              0x00FB0A09};
  if (in.ConsumeBool()) return in.ConsumeIntegral<uint32_t>();
  return kKnown[in.ConsumeIntegralInRange<size_t>(0, std::size(kKnown) - 1)];
}

// A BITMAPINFOHEADER, its masks and a 256-entry colour table, with the header's size field as large as asked.
struct InfoBlock {
  std::vector<uint8_t> bytes;
  BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(bytes.data()); }
};

InfoBlock MakeInfo(uint32_t headerSize, const BITMAPINFOHEADER& header, FuzzedDataProvider& in) {
  InfoBlock block;
  block.bytes.assign(std::max<uint32_t>(headerSize, sizeof(BITMAPINFOHEADER)) + 12 + 256 * 4, 0);
  std::memcpy(block.bytes.data(), &header, sizeof header);
  const std::vector<uint8_t> rest = in.ConsumeBytes<uint8_t>(block.bytes.size() - sizeof header);
  std::copy(rest.begin(), rest.end(), block.bytes.begin() + sizeof header);
  return block;
}

// The header and colour table (or 5-6-5 masks) of a DIB section of a format and size from the input.
struct SectionShape {
  SectionFormat format;
  int width, height;
  bool topDown;
  std::vector<uint8_t> info;
};

SectionShape ShapeSection(FuzzedDataProvider& in) {
  SectionShape shape{kFormats[in.ConsumeIntegralInRange<size_t>(0, std::size(kFormats) - 1)],
                     in.ConsumeIntegralInRange(1, kLargestSide), in.ConsumeIntegralInRange(1, kLargestSide),
                     in.ConsumeBool(), std::vector<uint8_t>(sizeof(BITMAPINFOHEADER) + 256 * 4, 0)};
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = shape.width;
  header.biHeight = shape.topDown ? -shape.height : shape.height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(shape.format.bitCount);
  header.biCompression = shape.format.fields565 ? BI_BITFIELDS : BI_RGB;
  std::memcpy(shape.info.data(), &header, sizeof header);
  if (shape.format.fields565) {
    const uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(shape.info.data() + sizeof header, masks, sizeof masks);
  } else {
    for (int i = 0; i < 256; ++i) {
      const RGBQUAD color{static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 29), 0};
      std::memcpy(shape.info.data() + sizeof header + 4 * i, &color, 4);
    }
  }
  return shape;
}

// A DIB section selected into a memory DC of its own, its pixels filled from the input.
class Section {
 public:
  explicit Section(FuzzedDataProvider& in) : shape_(ShapeSection(in)), section_(Info(shape_)) {
    if (!ok()) return;
    stride_ = (shape_.width * shape_.format.bitCount + 31) / 32 * 4;
    uint8_t* pixels = static_cast<uint8_t*>(section_.bits());
    const size_t size = size_t(stride_) * size_t(shape_.height);
    const std::vector<uint8_t> fill = in.ConsumeBytes<uint8_t>(size);
    for (size_t i = 0; i < size; ++i) pixels[i] = i < fill.size() ? fill[i] : uint8_t(i * 13);
  }

  bool ok() const { return section_.bits() != nullptr; }
  HDC dc() const { return section_.dc(); }
  int width() const { return shape_.width; }
  int height() const { return shape_.height; }

  // The stored value of the pixel at (x, y), counted from the top.
  uint32_t Pixel(int x, int y) const {
    const size_t stored = size_t(shape_.topDown ? y : shape_.height - 1 - y);
    const uint8_t* row = static_cast<const uint8_t*>(section_.bits()) + stored * size_t(stride_);
    switch (shape_.format.bitCount) {
      case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
      case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
      case 8: return row[x];
      case 16: return row[2 * x] | row[2 * x + 1] << 8;
      case 24: return row[3 * x] | row[3 * x + 1] << 8 | uint32_t(row[3 * x + 2]) << 16;
      default: return row[4 * x] | row[4 * x + 1] << 8 | uint32_t(row[4 * x + 2]) << 16 | uint32_t(row[4 * x + 3]) << 24;
    }
  }
  std::vector<uint32_t> Pixels() const {
    GdiFlush();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < shape_.height; ++y) {
      for (int x = 0; x < shape_.width; ++x) pixels.push_back(Pixel(x, y));
    }
    return pixels;
  }

 private:
  static const BITMAPINFO* Info(const SectionShape& shape) {
    return reinterpret_cast<const BITMAPINFO*>(shape.info.data());
  }

  SectionShape shape_;
  DibSectionDc section_;
  int stride_ = 0;
};

// A half-open box in 64 bits, so that caller coordinates add without overflow.
struct Box {
  int64_t left, top, right, bottom;
  bool Contains(int64_t x, int64_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The pixels a drawing at (x, y) of a size may reach. A negative extent reaches back from the pixel at x itself
// (BitBlt at x 18 and width -6 fills columns 13 to 18 under Wine), so that one counts as well.
Box Spanned(int64_t x, int64_t y, int64_t width, int64_t height) {
  const auto span = [](int64_t start, int64_t extent, int64_t* low, int64_t* high) {
    *low = extent < 0 ? start + extent : start;
    *high = extent < 0 ? start + 1 : start + extent;
  };
  Box box{};
  span(x, width, &box.left, &box.right);
  span(y, height, &box.top, &box.bottom);
  return box;
}

Box Intersect(const Box& a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// The bytes of pixel rows a caller must hand StretchDIBits for the header; 0 when the header is one no caller can
// satisfy here (too large, or run-length data without a size).
uint64_t RowBytesNeeded(const BITMAPINFOHEADER& h) {
  if (h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4) return h.biSizeImage;
  if (h.biWidth <= 0) return 64;
  const uint64_t rows = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
  const uint64_t bitCount = h.biBitCount == 0 ? 32 : h.biBitCount;
  return (uint64_t(h.biWidth) * bitCount + 31) / 32 * 4 * rows;
}

void DrawPackedDib(const Section& target, FuzzedDataProvider& in, Box* drawn) {
  BITMAPINFOHEADER header{};
  constexpr uint32_t kHeaderSizes[] = {40, 52, 56, 108, 124};
  header.biSize = in.ConsumeBool() ? kHeaderSizes[in.ConsumeIntegralInRange<size_t>(0, std::size(kHeaderSizes) - 1)]
                                   : in.ConsumeIntegralInRange<uint32_t>(0, 1024);
  header.biWidth = in.ConsumeBool() ? in.ConsumeIntegralInRange(-2, kLargestSide) : Coordinate(in);
  header.biHeight = in.ConsumeBool() ? in.ConsumeIntegralInRange(-kLargestSide, kLargestSide) : Coordinate(in);
  header.biPlanes = 1;
  constexpr WORD kBitCounts[] = {1, 4, 8, 16, 24, 32};
  header.biBitCount = in.ConsumeIntegralInRange(0, 7) == 0
                          ? in.ConsumeIntegral<uint16_t>()
                          : kBitCounts[in.ConsumeIntegralInRange<size_t>(0, std::size(kBitCounts) - 1)];
  header.biCompression = in.ConsumeIntegralInRange(0, 15) == 0 ? in.ConsumeIntegral<uint32_t>()
                                                               : in.ConsumeIntegralInRange<uint32_t>(0, 3);
  header.biSizeImage = in.ConsumeBool() ? in.ConsumeIntegralInRange<uint32_t>(0, 4096) : in.ConsumeIntegral<uint32_t>();
  header.biClrUsed = in.ConsumeBool() ? in.ConsumeIntegralInRange<uint32_t>(0, 300) : in.ConsumeIntegral<uint32_t>();
  const uint64_t rowBytes = RowBytesNeeded(header);
  if (rowBytes > kLargestPicture) return;

  const int xDest = Coordinate(in), yDest = Coordinate(in), destWidth = Coordinate(in), destHeight = Coordinate(in);
  const int xSrc = Coordinate(in), ySrc = Coordinate(in), srcWidth = Coordinate(in), srcHeight = Coordinate(in);
  const UINT usage = in.ConsumeIntegralInRange(0, 7) == 0 ? in.ConsumeIntegralInRange<UINT>(0, 2) : DIB_RGB_COLORS;
  const DWORD rop = RasterOperation(in);
  InfoBlock info = MakeInfo(header.biSize, header, in);
  // Exactly as many bytes as the header asks for, so that the sanitizers see a read past them.
  std::vector<uint8_t> bits = in.ConsumeBytes<uint8_t>(size_t(rowBytes));
  bits.resize(size_t(rowBytes), 0);
  bits.shrink_to_fit();
  StretchDIBits(target.dc(), xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight,
                bits.empty() ? nullptr : bits.data(), info.info(), usage, rop);
  *drawn = Spanned(xDest, yDest, destWidth, destHeight);
}

void BlitSection(const Section& target, FuzzedDataProvider& in, Box* drawn) {
  const bool withSource = in.ConsumeIntegralInRange(0, 5) != 0;
  const Section source(in);
  const int x = Coordinate(in), y = Coordinate(in), width = Coordinate(in), height = Coordinate(in);
  const int xSrc = Coordinate(in), ySrc = Coordinate(in);
  const DWORD rop = RasterOperation(in);
  if (withSource && !source.ok()) return;
  BitBlt(target.dc(), x, y, width, height, withSource ? source.dc() : nullptr, xSrc, ySrc, rop);
  *drawn = Spanned(x, y, width, height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const Section target(in);
  if (!target.ok()) return 0;
  HBRUSH brush = CreateSolidBrush(in.ConsumeIntegral<uint32_t>() & 0xFFFFFF);
  HGDIOBJ previousBrush = brush != nullptr ? SelectObject(target.dc(), brush) : nullptr;
  Box clip{INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX};
  if (in.ConsumeBool()) {
    const int left = Coordinate(in), top = Coordinate(in), right = Coordinate(in), bottom = Coordinate(in);
    IntersectClipRect(target.dc(), left, top, right, bottom);
    clip = {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  }

  const std::vector<uint32_t> before = target.Pixels();
  Box drawn{0, 0, 0, 0};
  if (in.ConsumeBool()) {
    DrawPackedDib(target, in, &drawn);
  } else {
    BlitSection(target, in, &drawn);
  }
  const std::vector<uint32_t> after = target.Pixels();
  const Box reach = Intersect(drawn, clip);
  for (int y = 0; y < target.height(); ++y) {
    for (int x = 0; x < target.width(); ++x) {
      const size_t i = size_t(y) * size_t(target.width()) + size_t(x);
      if (before[i] != after[i] && !reach.Contains(x, y)) std::abort();
    }
  }

  if (previousBrush != nullptr) SelectObject(target.dc(), previousBrush);
  if (brush != nullptr) DeleteObject(brush);
  return 0;
}
