// Bitmap objects: allocation with size checks, the stock monochrome bitmap, and GetObject's view of them.
#include "gdi/bitmap.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "gdi/bitmap_limits.h"
#include "diagnostics.h"
#include "kernel/handles.h"

namespace qp {

namespace {

// The largest pixel block this layer gives a bitmap, below what Wine itself would make; larger requests fail as an
// allocation failure would.
constexpr int64_t kMaxBitmapBytes = int64_t{1} << 30;

std::shared_ptr<Bitmap> NewBitmap(const BitmapShape& shape) {
  if (shape.width <= 0 || shape.height <= 0) return nullptr;
  if (!BitmapWithinGdiLimits(shape.width, shape.height, shape.bitCount, shape.isDib)) return nullptr;
  const int64_t stride = DibStride(shape.width, shape.bitCount);
  if (stride == 0 || stride * shape.height > kMaxBitmapBytes) return nullptr;
  std::shared_ptr<Bitmap> bitmap = NewObject<Bitmap>();
  if (!bitmap) return nullptr;
  Surface& surface = bitmap->surface;
  surface.width = shape.width;
  surface.height = shape.height;
  surface.bitCount = shape.bitCount;
  if (!SurfaceSetup(surface, shape.masks)) return nullptr;
  bitmap->storage = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(stride * shape.height), 1));
  if (!bitmap->storage) return nullptr;
  if (shape.bitCount <= 8) {
    const int entries = 1 << shape.bitCount;
    const int given = shape.colors ? (shape.colorCount < entries ? shape.colorCount : entries) : 0;
    for (int i = 0; i < given; ++i) surface.colors[i] = shape.colors[i];
    // Wine keeps a full table: entries beyond a short one are black, and colours are matched against them too.
    surface.colorCount = entries;
  }
  SurfaceAttach(surface, bitmap->storage, shape.bottomUp);
  bitmap->isDib = shape.isDib;
  bitmap->bottomUp = shape.bottomUp;
  BITMAPINFOHEADER& header = bitmap->header;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = shape.width;
  header.biHeight = shape.height;
  header.biPlanes = static_cast<WORD>(shape.planes);
  header.biBitCount = static_cast<WORD>(shape.bitCount);
  // Wine reports 16-bit sections as bit fields whatever they were made with.
  header.biCompression = (shape.bitCount == 16 || (shape.bitCount == 32 && shape.bitfields)) ? BI_BITFIELDS : BI_RGB;
  header.biSizeImage = static_cast<DWORD>(stride * shape.height);
  header.biXPelsPerMeter = shape.xPelsPerMeter;
  header.biYPelsPerMeter = shape.yPelsPerMeter;
  header.biClrUsed = shape.bitCount <= 8 ? (1u << shape.bitCount) : 0;
  if (header.biCompression == BI_BITFIELDS) {
    for (int i = 0; i < 3; ++i) bitmap->bitfields[i] = surface.masks[i];
  }
  return bitmap;
}

}  // namespace

std::shared_ptr<Bitmap> BitmapFromHandle(HBITMAP handle) { return HandleGet<Bitmap>(handle, HandleKind::Bitmap); }

HBITMAP DefaultBitmapHandle() {
  // Made on first use and kept for the life of the process; when memory runs out it is tried again next time.
  static std::atomic<HBITMAP> made{nullptr};
  static std::mutex making;
  if (HBITMAP handle = made.load(std::memory_order_acquire)) return handle;
  std::lock_guard<std::mutex> lock(making);
  if (HBITMAP handle = made.load(std::memory_order_relaxed)) return handle;
  static const RGBQUAD kMono[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  BitmapShape shape;
  shape.width = shape.height = 1;
  shape.bitCount = 1;
  shape.colors = kMono;
  shape.colorCount = 2;
  std::shared_ptr<Bitmap> bitmap = NewBitmap(shape);
  if (!bitmap) return nullptr;
  bitmap->stock = true;
  HBITMAP handle = static_cast<HBITMAP>(HandleNew(HandleKind::Bitmap, bitmap));
  made.store(handle, std::memory_order_release);
  return handle;
}

HBITMAP BitmapCreate(const BitmapShape& shape) {
  if (shape.width <= 0 || shape.height <= 0) return nullptr;
  if (!DiagAcquire(QDIAG_BITMAP)) return nullptr;
  std::shared_ptr<Bitmap> bitmap = NewBitmap(shape);
  HBITMAP handle = bitmap ? static_cast<HBITMAP>(HandleNew(HandleKind::Bitmap, bitmap)) : nullptr;
  if (!handle) DiagRelease(QDIAG_BITMAP);
  return handle;
}

HBITMAP BitmapCreateDevice(int width, int height, int bitCount) {
  static const RGBQUAD kMono[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  static const uint32_t k565[3] = {0xF800, 0x07E0, 0x001F};
  BitmapShape shape;
  shape.width = width;
  shape.height = height;
  shape.bitCount = bitCount;
  RGBQUAD table[256] = {};
  if (bitCount == 1) {
    shape.colors = kMono;
    shape.colorCount = 2;
  } else if (bitCount <= 8) {
    // Screen bitmaps of palette devices: the static colours and a colour cube between them.
    int n = 0;
    for (int r = 0; r < 6 && n < 256; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          table[n++] = RGBQUAD{static_cast<BYTE>(b * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(r * 51), 0};
    shape.colors = table;
    shape.colorCount = bitCount == 4 ? 16 : n;
  } else if (bitCount == 16) {
    shape.masks = k565;
  }
  return BitmapCreate(shape);
}

HBITMAP BitmapCreateLike(const Bitmap& model, int width, int height) {
  BitmapShape shape;
  shape.width = width;
  shape.height = height;
  shape.bitCount = model.surface.bitCount;
  shape.isDib = model.isDib;
  shape.bottomUp = true;
  shape.masks = model.surface.bitCount > 8 ? model.surface.masks : nullptr;
  shape.bitfields = model.header.biCompression == BI_BITFIELDS;
  shape.colors = model.surface.colors;
  shape.colorCount = model.surface.colorCount;
  return BitmapCreate(shape);
}

void BitmapDestroy(HBITMAP handle) {
  std::shared_ptr<Bitmap> bitmap = BitmapFromHandle(handle);
  if (!bitmap || bitmap->stock || bitmap->selectedIn) return;
  HandleRelease(handle, HandleKind::Bitmap);
  DiagRelease(QDIAG_BITMAP);
}

void BitmapDescribe(const Bitmap& bitmap, BITMAP* out) {
  std::memset(out, 0, sizeof *out);
  const Surface& surface = bitmap.surface;
  out->bmType = 0;
  out->bmWidth = surface.width;
  out->bmHeight = surface.height;
  // Device bitmaps count their rows in 16-bit words, DIB sections in 32-bit words.
  out->bmWidthBytes = bitmap.isDib ? static_cast<LONG>(DibStride(surface.width, surface.bitCount))
                                   : static_cast<LONG>((int64_t{surface.width} * surface.bitCount + 15) / 16 * 2);
  out->bmPlanes = bitmap.header.biPlanes;
  out->bmBitsPixel = static_cast<WORD>(surface.bitCount);
  out->bmBits = bitmap.isDib ? bitmap.storage : nullptr;
}

}  // namespace qp
