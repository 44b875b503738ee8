// libFuzzer target for the platform layer's drawing entry points: StretchDIBits and BitBlt with coordinates,
// sizes, raster operations, clipping and packed-DIB bytes from the input, onto DIB sections of every format
// (1, 4, 8, 16 with and without bit fields, 24 and 32 bits a pixel, top-down and bottom-up), small ones and now
// and then one of several megabytes (the streamed and wide-loop paths), through DCs that are scaled, mirrored or
// rotated by the mapping mode, the world transform and the layout. Beyond what the sanitizers see, no call may
// change a pixel outside its destination rectangle or outside the clip rectangle, mapped to the device by LPtoDP.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/dib_section_dc.h"

namespace {

// Large enough for every edge case of the row and column arithmetic, small enough to draw quickly.
constexpr int kLargestSide = 40;
// Large surfaces, one input in sixteen, so that the fuzzer still runs many inputs a second: half of them wide (rows
// of up to kWideWidth pixels, for the wide loops), half of 32 bits a pixel and past 8 MiB (kStreamedHeight rows
// of kStreamedWidth pixels, a little less now and then), where a drawing that covers them streams its stores.
constexpr int kWideWidth = 4096;
constexpr int kWideHeight = 64;
constexpr int kStreamedWidth = 2080;
constexpr int kStreamedHeight = 1100;
// The most bytes a fuzzed picture may need; beyond this the input only measures the allocator.
constexpr uint64_t kLargestPicture = 1u << 20;
constexpr uint64_t kLargestPictureOnLargeSurface = 16u << 20;  // a picture of a large surface's size

// The side that coordinates and picture sizes are drawn around: that of the target of the current input.
int gSide = kLargestSide;

struct SectionFormat {
  int bitCount;
  bool fields565;  // BI_BITFIELDS 5-6-5 rather than the 5-5-5 of BI_RGB
};
constexpr SectionFormat kFormats[] = {{1, false},  {4, false},  {8, false}, {16, false},
                                      {16, true}, {24, false}, {32, false}};

// A coordinate or size: mostly small, so that the drawing lands on the surface, now and then one of the edges of
// the integer range or any value at all.
int Coordinate(FuzzedDataProvider& in, int side = gSide) {
  switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0: return in.ConsumeIntegral<int32_t>();
    case 1: {
      constexpr int kEdges[] = {INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 1, 1 << 27, -(1 << 27), (1 << 27) - 1,
                                1 << 30, -(1 << 30), 0x10000, -0x10000, 0x7FFF, -0x8000};
      return kEdges[in.ConsumeIntegralInRange<size_t>(0, std::size(kEdges) - 1)];
    }
    default: return in.ConsumeIntegralInRange(-3 * side, 3 * side);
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

// Large surfaces take the formats of whole bytes a pixel (2 to 4 in the wide loops), so that their check can
// compare byte ranges.
SectionShape ShapeSection(FuzzedDataProvider& in, bool large) {
  SectionFormat format = large ? kFormats[in.ConsumeIntegralInRange<size_t>(2, std::size(kFormats) - 1)]
                               : kFormats[in.ConsumeIntegralInRange<size_t>(0, std::size(kFormats) - 1)];
  int width = in.ConsumeIntegralInRange(1, kLargestSide), height = in.ConsumeIntegralInRange(1, kLargestSide);
  if (large && !in.ConsumeBool()) {
    width = in.ConsumeIntegralInRange(1, kWideWidth);
    height = in.ConsumeIntegralInRange(1, kWideHeight);
  } else if (large) {
    format = {32, false};  // the format the streamed loops write
    width = kStreamedWidth - in.ConsumeIntegralInRange(0, 31);
    height = kStreamedHeight;
  }
  SectionShape shape{format, width, height, in.ConsumeBool(),
                     std::vector<uint8_t>(sizeof(BITMAPINFOHEADER) + 256 * 4, 0)};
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
  // A large section takes at most a few hundred bytes of the input for its pixels, repeated over it.
  Section(FuzzedDataProvider& in, bool large) : shape_(ShapeSection(in, large)), section_(Info(shape_)) {
    if (!ok()) return;
    stride_ = (shape_.width * shape_.format.bitCount + 31) / 32 * 4;
    uint8_t* pixels = static_cast<uint8_t*>(section_.bits());
    const size_t size = size_t(stride_) * size_t(shape_.height);
    const std::vector<uint8_t> fill = in.ConsumeBytes<uint8_t>(large ? 509 : size);
    if (!large) {
      for (size_t i = 0; i < size; ++i) pixels[i] = i < fill.size() ? fill[i] : uint8_t(i * 13);
      return;
    }
    const size_t seed = std::min<size_t>(size, 509);
    for (size_t i = 0; i < seed; ++i) pixels[i] = i < fill.size() ? fill[i] : uint8_t(i * 13);
    for (size_t done = seed; done < size;) {
      const size_t chunk = std::min(done, size - done);
      std::memcpy(pixels + done, pixels, chunk);
      done += chunk;
    }
  }

  bool ok() const { return section_.bits() != nullptr; }
  HDC dc() const { return section_.dc(); }
  int width() const { return shape_.width; }
  int height() const { return shape_.height; }
  int bitCount() const { return shape_.format.bitCount; }
  // The stored rows, for a check that compares byte ranges; GdiFlush before reading what GDI drew.
  const uint8_t* bits() const { return static_cast<const uint8_t*>(section_.bits()); }
  size_t stride() const { return size_t(stride_); }
  size_t bytes() const { return size_t(stride_) * size_t(shape_.height); }
  // The stored row that holds the pixels of row y, counted from the top.
  size_t StoredRow(int y) const { return size_t(shape_.topDown ? y : shape_.height - 1 - y); }

  // The stored value of pixel x of a row of the section (or of a copy of one).
  uint32_t PixelOfRow(const uint8_t* row, int x) const {
    switch (shape_.format.bitCount) {
      case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
      case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
      case 8: return row[x];
      case 16: return row[2 * x] | row[2 * x + 1] << 8;
      case 24: return row[3 * x] | row[3 * x + 1] << 8 | uint32_t(row[3 * x + 2]) << 16;
      default:
        return row[4 * x] | row[4 * x + 1] << 8 | uint32_t(row[4 * x + 2]) << 16 | uint32_t(row[4 * x + 3]) << 24;
    }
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
constexpr Box kEverything{INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX};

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

// Run-length data may claim any picture size. Past this many pixels the fuzzer passes the input over: the time
// then goes to decoding a picture the data does not hold, which the run-length tests measure on their own.
constexpr uint64_t kLargestRunLengthClaim = 1u << 24;

bool ClaimsTooMuch(const BITMAPINFOHEADER& h) {
  if (h.biCompression != BI_RLE8 && h.biCompression != BI_RLE4) return false;
  const uint64_t width = h.biWidth < 0 ? uint64_t(-int64_t{h.biWidth}) : uint64_t(h.biWidth);
  const uint64_t rows = h.biHeight < 0 ? uint64_t(-int64_t{h.biHeight}) : uint64_t(h.biHeight);
  return width * rows > kLargestRunLengthClaim;
}

// On a large surface only the host's road, a whole picture or surface copied unscaled and unmapped onto 32 bits a
// pixel (from 1, 4, 8 or 24 bits, run-length data, or another surface), where the fast and streamed loops are,
// covers it:
// any other drawing is confined to a corner, since over megabytes it takes the per-pixel road it takes on a
// small surface, a thousand times slower.
constexpr int kLargestOtherExtent = 96;
bool gMapped = false;  // whether the target of the current input maps its coordinates

void Confine(bool large, bool hostRoad, int* width, int* height) {
  if (!large || (hostRoad && !gMapped)) return;
  *width = std::clamp(*width, -kLargestOtherExtent, kLargestOtherExtent);
  *height = std::clamp(*height, -kLargestOtherExtent, kLargestOtherExtent);
}

// On a large surface, now and then a picture of the surface's size drawn over the whole of it, unscaled, as a
// host draws: the road that streams its stores.
void DrawPackedDib(const Section& target, FuzzedDataProvider& in, bool large, Box* drawn) {
  const bool whole = large && in.ConsumeBool();
  BITMAPINFOHEADER header{};
  constexpr uint32_t kHeaderSizes[] = {40, 52, 56, 108, 124};
  header.biSize = in.ConsumeBool() ? kHeaderSizes[in.ConsumeIntegralInRange<size_t>(0, std::size(kHeaderSizes) - 1)]
                                   : in.ConsumeIntegralInRange<uint32_t>(0, 1024);
  // Pictures are small but for the whole one: the platform converts every pixel of a picture it shrinks.
  header.biWidth = in.ConsumeBool() ? in.ConsumeIntegralInRange(-2, kLargestSide) : Coordinate(in, kLargestSide);
  header.biHeight =
      in.ConsumeBool() ? in.ConsumeIntegralInRange(-kLargestSide, kLargestSide) : Coordinate(in, kLargestSide);
  header.biPlanes = 1;
  constexpr WORD kBitCounts[] = {1, 4, 8, 16, 24, 32};
  header.biBitCount = in.ConsumeIntegralInRange(0, 7) == 0
                          ? in.ConsumeIntegral<uint16_t>()
                          : kBitCounts[in.ConsumeIntegralInRange<size_t>(0, std::size(kBitCounts) - 1)];
  header.biCompression = in.ConsumeIntegralInRange(0, 15) == 0 ? in.ConsumeIntegral<uint32_t>()
                                                               : in.ConsumeIntegralInRange<uint32_t>(0, 3);
  header.biSizeImage = in.ConsumeBool() ? in.ConsumeIntegralInRange<uint32_t>(0, 4096) : in.ConsumeIntegral<uint32_t>();
  header.biClrUsed = in.ConsumeBool() ? in.ConsumeIntegralInRange<uint32_t>(0, 300) : in.ConsumeIntegral<uint32_t>();
  if (whole) {
    // Of a depth the fast loops take, stored rows or run-length data.
    constexpr WORD kFastBitCounts[] = {24, 8, 4, 1};
    header.biWidth = target.width();
    header.biHeight = in.ConsumeBool() ? -target.height() : target.height();
    header.biBitCount = kFastBitCounts[in.ConsumeIntegralInRange<size_t>(0, std::size(kFastBitCounts) - 1)];
    const bool runLength = header.biBitCount != 24 && header.biBitCount != 1 && in.ConsumeBool();
    header.biCompression = runLength ? (header.biBitCount == 8 ? BI_RLE8 : BI_RLE4) : BI_RGB;
  }
  const uint64_t rowBytes = RowBytesNeeded(header);
  if (rowBytes > (whole ? kLargestPictureOnLargeSurface : kLargestPicture) || ClaimsTooMuch(header)) return;

  int xDest = Coordinate(in), yDest = Coordinate(in), destWidth = Coordinate(in), destHeight = Coordinate(in);
  int xSrc = Coordinate(in), ySrc = Coordinate(in), srcWidth = Coordinate(in), srcHeight = Coordinate(in);
  if (whole) {
    xDest = yDest = xSrc = ySrc = 0;
    destWidth = srcWidth = target.width();
    destHeight = srcHeight = target.height();
  }
  const UINT usage = in.ConsumeIntegralInRange(0, 7) == 0 ? in.ConsumeIntegralInRange<UINT>(0, 2) : DIB_RGB_COLORS;
  const DWORD rop = RasterOperation(in);
  const bool hostRoad = whole && target.bitCount() == 32 && rop == SRCCOPY && usage == DIB_RGB_COLORS;
  if (whole && !hostRoad) return;
  Confine(large, hostRoad, &destWidth, &destHeight);
  InfoBlock info = MakeInfo(header.biSize, header, in);
  // Exactly as many bytes as the header asks for, so that the sanitizers see a read past them.
  std::vector<uint8_t> bits = in.ConsumeBytes<uint8_t>(size_t(rowBytes));
  bits.resize(size_t(rowBytes), 0);
  bits.shrink_to_fit();
  StretchDIBits(target.dc(), xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight,
                bits.empty() ? nullptr : bits.data(), info.info(), usage, rop);
  *drawn = Spanned(xDest, yDest, destWidth, destHeight);
}

void BlitSection(const Section& target, FuzzedDataProvider& in, bool large, Box* drawn) {
  const bool withSource = in.ConsumeIntegralInRange(0, 5) != 0;
  const Section source(in, large && in.ConsumeBool());
  int x = Coordinate(in), y = Coordinate(in), width = Coordinate(in), height = Coordinate(in);
  const bool whole = large && in.ConsumeBool();
  if (whole) x = 0, y = 0, width = target.width(), height = target.height();
  const int xSrc = Coordinate(in), ySrc = Coordinate(in);
  const DWORD rop = RasterOperation(in);
  Confine(large, whole && rop == SRCCOPY && target.bitCount() == 32, &width, &height);
  if (withSource && !source.ok()) return;
  BitBlt(target.dc(), x, y, width, height, withSource ? source.dc() : nullptr, xSrc, ySrc, rop);
  *drawn = Spanned(x, y, width, height);
}

// An extent of a mapping: mostly a small factor either way, now and then a large one.
int Extent(FuzzedDataProvider& in) {
  constexpr int kExtents[] = {1, 2, 3, 5, 7, 16, 1024, -1, -2, -3, -7, -1024, 65536, -65536};
  if (in.ConsumeIntegralInRange(0, 3) == 0) {
    const int extent = in.ConsumeIntegralInRange(-4096, 4096);
    return extent == 0 ? 1 : extent;
  }
  return kExtents[in.ConsumeIntegralInRange<size_t>(0, std::size(kExtents) - 1)];
}

float Factor(FuzzedDataProvider& in) {
  constexpr float kFactors[] = {0.f, 1.f, -1.f, 2.f, -2.f, 0.5f, -0.5f, 3.f, 0.25f, 0.7071068f, -0.7071068f, 1.5f};
  if (in.ConsumeIntegralInRange(0, 3) == 0) return float(in.ConsumeIntegralInRange(-4000, 4000)) / 1000.f;
  return kFactors[in.ConsumeIntegralInRange<size_t>(0, std::size(kFactors) - 1)];
}

// Scales, mirrors or rotates the target's coordinates: by MM_ANISOTROPIC or MM_ISOTROPIC extents and origins, by
// a world transform (a quarter turn, a mirror, or any), by a right-to-left layout, or by several at once. False
// when the DC keeps the identity mapping.
bool MapTarget(HDC dc, FuzzedDataProvider& in) {
  if (in.ConsumeIntegralInRange(0, 2) != 0) return false;
  const uint8_t kinds = in.ConsumeIntegral<uint8_t>();
  if (kinds & 1) {
    // Read one by one, so that every compiler reads the input in the same order.
    const int windowX = Extent(in), windowY = Extent(in), viewportX = Extent(in), viewportY = Extent(in);
    // Origins near the surface, so that the drawing lands on it.
    const int windowOrgX = in.ConsumeIntegralInRange(-3 * gSide, 3 * gSide);
    const int windowOrgY = in.ConsumeIntegralInRange(-3 * gSide, 3 * gSide);
    const int viewportOrgX = in.ConsumeIntegralInRange(-3 * gSide, 3 * gSide);
    const int viewportOrgY = in.ConsumeIntegralInRange(-3 * gSide, 3 * gSide);
    SetMapMode(dc, (kinds & 2) ? MM_ISOTROPIC : MM_ANISOTROPIC);
    SetWindowExtEx(dc, windowX, windowY, nullptr);
    SetViewportExtEx(dc, viewportX, viewportY, nullptr);
    SetWindowOrgEx(dc, windowOrgX, windowOrgY, nullptr);
    SetViewportOrgEx(dc, viewportOrgX, viewportOrgY, nullptr);
  }
  if (kinds & 4) {
    constexpr XFORM kTurns[] = {{0, 1, -1, 0, 0, 0}, {-1, 0, 0, -1, 0, 0}, {0, -1, 1, 0, 0, 0},
                                {-1, 0, 0, 1, 0, 0}, {1, 0, 0, -1, 0, 0},  {0, 1, 1, 0, 0, 0}};
    XFORM transform = kTurns[in.ConsumeIntegralInRange<size_t>(0, std::size(kTurns) - 1)];
    if (kinds & 8) transform = {Factor(in), Factor(in), Factor(in), Factor(in), 0, 0};
    transform.eDx = float(in.ConsumeIntegralInRange(-2 * gSide, 2 * gSide));
    transform.eDy = float(in.ConsumeIntegralInRange(-2 * gSide, 2 * gSide));
    SetGraphicsMode(dc, GM_ADVANCED);
    SetWorldTransform(dc, &transform);
  }
  if (kinds & 16) SetLayout(dc, LAYOUT_RTL);
  return true;
}

// For whoever replays a find: how the DC mapped.
void PrintMapping(HDC dc) {
  SIZE window{}, viewport{};
  POINT windowOrg{}, viewportOrg{};
  XFORM world{};
  GetWindowExtEx(dc, &window);
  GetViewportExtEx(dc, &viewport);
  GetWindowOrgEx(dc, &windowOrg);
  GetViewportOrgEx(dc, &viewportOrg);
  GetWorldTransform(dc, &world);
  std::fprintf(stderr,
               "map mode %d, window %ldx%ld at (%ld, %ld), viewport %ldx%ld at (%ld, %ld), world %g %g %g %g %g %g, "
               "layout %lu\n",
               GetMapMode(dc), long(window.cx), long(window.cy), long(windowOrg.x), long(windowOrg.y),
               long(viewport.cx), long(viewport.cy), long(viewportOrg.x), long(viewportOrg.y), world.eM11, world.eM12,
               world.eM21, world.eM22, world.eDx, world.eDy, static_cast<unsigned long>(GetLayout(dc)));
}

// The device box that holds a logical box under the DC's mapping. The mapping is measured through LPtoDP as an
// affine map near the box's centre, at points kProbe apart, so each measured factor may be off by 1 / kProbe; the
// box is widened by a logical pixel (a negative extent reaches back one) and by that rounding. When the measure
// saturates, the box is unknown and reaches everything.
Box DeviceBox(HDC dc, const Box& logical) {
  constexpr int kProbe = 4096;
  const auto centre = [](int64_t low, int64_t high) {
    return int(std::clamp<int64_t>(low / 2 + high / 2, INT_MIN / 2, INT_MAX / 2));
  };
  const int cx = centre(logical.left, logical.right), cy = centre(logical.top, logical.bottom);
  POINT points[4] = {{cx, cy}, {cx + kProbe, cy}, {cx, cy + kProbe}, {cx + kProbe, cy + kProbe}};
  if (!LPtoDP(dc, points, 4)) return kEverything;
  for (const POINT& p : points) {
    if (std::abs(int64_t{p.x}) >= INT_MAX / 2 || std::abs(int64_t{p.y}) >= INT_MAX / 2) return kEverything;
  }
  const double x0 = points[0].x, y0 = points[0].y;
  const double xx = (points[1].x - x0) / kProbe, xy = (points[2].x - x0) / kProbe;
  const double yx = (points[1].y - y0) / kProbe, yy = (points[2].y - y0) / kProbe;
  // An affine map puts the fourth corner where the other three say.
  if (std::abs(points[3].x - (x0 + (xx + xy) * kProbe)) > 3 || std::abs(points[3].y - (y0 + (yx + yy) * kProbe)) > 3)
    return kEverything;
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300, distance = 0;
  for (const double x : {double(logical.left) - 1, double(logical.right) + 1}) {
    for (const double y : {double(logical.top) - 1, double(logical.bottom) + 1}) {
      const double u = x - cx, v = y - cy;
      const double dx = x0 + xx * u + xy * v, dy = y0 + yx * u + yy * v;
      left = std::min(left, dx), right = std::max(right, dx), top = std::min(top, dy), bottom = std::max(bottom, dy);
      distance = std::max(distance, std::abs(u) + std::abs(v));
    }
  }
  const double margin = 3 + 2 * distance / kProbe;
  const auto clamp = [](double v) { return int64_t(std::clamp(v, -9e18, 9e18)); };
  return {clamp(left - margin), clamp(top - margin), clamp(right + margin), clamp(bottom + margin)};
}

// A logical box with no bounds on a side stays so on the device.
constexpr int64_t kUnbounded = int64_t{1} << 40;
Box Clamped(const Box& box) {
  const auto clamp = [](int64_t v) { return std::clamp(v, -kUnbounded, kUnbounded); };
  return {clamp(box.left), clamp(box.top), clamp(box.right), clamp(box.bottom)};
}

// The rows a check compares: all of a small surface; of a large one every 61st and the last two, so that its
// cost stays a small part of the drawing's.
bool Checked(const Section& target, int y) {
  return target.bytes() < (1u << 20) || y % 61 == 0 || y >= target.height() - 2;
}

// The checked rows of a surface as they were before the drawing, one after the other.
std::vector<uint8_t> SnapshotRows(const Section& target) {
  GdiFlush();
  std::vector<uint8_t> rows;
  for (int y = 0; y < target.height(); ++y) {
    if (!Checked(target, y)) continue;
    const uint8_t* row = target.bits() + target.StoredRow(y) * target.stride();
    rows.insert(rows.end(), row, row + target.stride());
  }
  return rows;
}

// Every checked pixel outside the box must hold what it held before. Byte-wide formats compare byte ranges, which
// the large surfaces need; the others compare pixel by pixel.
bool UnchangedOutside(const Section& target, const std::vector<uint8_t>& before, const Box& reach) {
  GdiFlush();
  const int width = target.width();
  const int64_t left = std::clamp<int64_t>(reach.left, 0, width), right = std::clamp<int64_t>(reach.right, 0, width);
  size_t saved = 0;
  for (int y = 0; y < target.height(); ++y) {
    if (!Checked(target, y)) continue;
    const uint8_t* then = before.data() + saved;
    saved += target.stride();
    const uint8_t* now = target.bits() + target.StoredRow(y) * target.stride();
    const bool rowReached = y >= reach.top && y < reach.bottom && left < right;
    if (target.bitCount() >= 8) {
      const size_t pixelBytes = size_t(target.bitCount() / 8);
      if (!rowReached) {
        if (std::memcmp(now, then, pixelBytes * size_t(width)) != 0) return false;
        continue;
      }
      if (std::memcmp(now, then, pixelBytes * size_t(left)) != 0 ||
          std::memcmp(now + pixelBytes * size_t(right), then + pixelBytes * size_t(right),
                      pixelBytes * size_t(width - right)) != 0)
        return false;
      continue;
    }
    for (int x = 0; x < width; ++x) {
      if (rowReached && x >= left && x < right) continue;
      if (target.PixelOfRow(now, x) != target.PixelOfRow(then, x)) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  // 7 rather than 0: an input that has run out of bytes reads the lowest value, and should draw small.
  const bool large = in.ConsumeIntegralInRange(0, 15) == 15;
  gSide = kLargestSide;
  const Section target(in, large);
  if (!target.ok()) return 0;
  if (large) gSide = target.width();
  HBRUSH brush = CreateSolidBrush(in.ConsumeIntegral<uint32_t>() & 0xFFFFFF);
  HGDIOBJ previousBrush = brush != nullptr ? SelectObject(target.dc(), brush) : nullptr;
  const bool mapped = MapTarget(target.dc(), in);
  gMapped = mapped;
  Box clip{INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX};
  if (in.ConsumeBool()) {
    const int left = Coordinate(in), top = Coordinate(in), right = Coordinate(in), bottom = Coordinate(in);
    IntersectClipRect(target.dc(), left, top, right, bottom);
    clip = {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  }

  const std::vector<uint8_t> before = SnapshotRows(target);
  Box drawn{0, 0, 0, 0};
  if (in.ConsumeBool()) {
    DrawPackedDib(target, in, large, &drawn);
  } else {
    BlitSection(target, in, large, &drawn);
  }
  Box reach = Intersect(drawn, clip);
  if (mapped) reach = Intersect(DeviceBox(target.dc(), Clamped(drawn)), DeviceBox(target.dc(), Clamped(clip)));
  if (!UnchangedOutside(target, before, reach)) {
    if (mapped) PrintMapping(target.dc());
    std::abort();
  }

  if (previousBrush != nullptr) SelectObject(target.dc(), previousBrush);
  if (brush != nullptr) DeleteObject(brush);
  return 0;
}
