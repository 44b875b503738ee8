// The Win32 GDI entry points that make bitmaps: DIB sections, device-dependent bitmaps from a DIB, and bitmaps
// compatible with a DC.
#include <cstring>

#include "gdi/bitmap.h"
#include "raster/blit.h"
#include "gdi/dc.h"
#include "diagnostics.h"
#include "raster/dib_decode.h"
#include "gdi/gdi_entry.h"
#include "gdi/gdi_objects.h"

using namespace qp;

namespace {

// Bitmaps this wide or high are refused, so that no sum of two of their coordinates overflows.
constexpr int kMaxCoordinate = 1 << 27;

// Copies a whole decoded DIB into a new bitmap, row t of the picture as displayed into row t. Pixels that
// run-length data skips keep what the new bitmap holds, black, as GDI leaves them.
bool FillBitmapFromDib(Bitmap& bitmap, const BITMAPINFO* info, const void* bits, UINT usage, const Dc* dc) {
  const std::shared_ptr<const Palette> dcPalette = dc ? DcPalette(*dc) : nullptr;
  const PALETTEENTRY* palette = dcPalette ? dcPalette->entries.data() : nullptr;
  const int paletteCount = dcPalette ? static_cast<int>(dcPalette->entries.size()) : 0;
  DecodedDib dib;
  if (!DibDecode(info, bits, usage, palette, paletteCount, true, &dib)) return false;
  if (!DibMasksComplete(dib.header)) {
    DibRelease(&dib);
    return false;
  }
  BlitSource source;
  source.surface = &dib.surface;
  source.storedBitCount = dib.header.bitCount;
  source.written = dib.written;
  source.writtenOrigin = dib.writtenOrigin;
  source.writtenStride = dib.writtenStride;
  const Surface& target = bitmap.surface;
  const AxisMap columns = MapAxis(PixelRange{0, target.width}, PixelRange{0, target.width}, false, false,
                                  dib.surface.width);
  const AxisMap rows = MapAxis(PixelRange{0, target.height}, PixelRange{0, target.height}, false, false,
                               dib.surface.height);
  Blit(target, RECT{0, 0, target.width, target.height}, columns, rows, source, MakeRopData(SRCCOPY, 0),
       BlitOptions{});
  DibRelease(&dib);
  return true;
}

// A DIB section takes one plane at any depth, and more while planes x bits a pixel stays within 16 (its header
// then keeps the count); tests/gdi/header_recorded.inc.
bool SectionTakesPlanes(const DibHeader& header) {
  return header.planes == 1 || (header.planes >= 1 && header.planes * header.bitCount <= 16);
}

HBITMAP CompatibleBitmap(const Dc& dc, int width, int height) {
  const std::shared_ptr<const Bitmap> selected = DcBitmap(dc);
  if (selected && selected->isDib) return BitmapCreateLike(*selected, width, height);
  if (selected && selected->surface.bitCount == 1) return BitmapCreateDevice(width, height, 1);
  return BitmapCreateDevice(width, height, DiagScreenBitsPerPixel());
}

}  // namespace

// Each entry point takes the locks of what it touches and ends in a catch-all that answers with its failure result
// (see gdi_entry.h).
extern "C" {

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                DWORD offset) try {
  (void)offset;
  if (bits) *bits = nullptr;
  DcLock dc;
  if (hdc) {
    dc = DcLock(hdc);
    if (!dc) return nullptr;
  }
  if (section) return nullptr;  // file-mapping sections are not supported here
  DibHeader header;
  if (!DibParseHeader(info, usage, &header)) return nullptr;
  if (header.compression != BI_RGB && header.compression != BI_BITFIELDS) return nullptr;
  if (!DibMasksComplete(header) || !SectionTakesPlanes(header)) return nullptr;
  if (usage == DIB_PAL_COLORS && !dc) return nullptr;
  RGBQUAD colors[256] = {};
  const std::shared_ptr<const Palette> dcPalette = dc ? DcPalette(*dc) : nullptr;
  const PALETTEENTRY* palette = dcPalette ? dcPalette->entries.data() : nullptr;
  const int paletteCount = dcPalette ? static_cast<int>(dcPalette->entries.size()) : 0;
  DibReadColorTable(info, usage, header, palette, paletteCount, colors);
  BitmapShape shape;
  shape.width = header.width;
  shape.height = header.height;
  shape.bitCount = header.bitCount;
  shape.bottomUp = !header.topDown;
  shape.isDib = true;
  shape.masks = header.compression == BI_BITFIELDS ? header.masks : nullptr;
  shape.bitfields = header.compression == BI_BITFIELDS;
  shape.colors = colors;
  shape.colorCount = header.colorCount;
  shape.xPelsPerMeter = header.xPelsPerMeter;
  shape.yPelsPerMeter = header.yPelsPerMeter;
  shape.planes = header.planes;
  HBITMAP handle = BitmapCreate(shape);
  if (handle && bits) *bits = BitmapFromHandle(handle)->storage;
  return handle;
} catch (...) {
  return nullptr;
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height) try {
  DcLock dc(hdc);
  if (!dc || width < 0 || height < 0 || width >= kMaxCoordinate || height >= kMaxCoordinate) return nullptr;
  // GDI hands out its stock 1 x 1 monochrome bitmap for an empty size.
  if (width == 0 || height == 0) return DefaultBitmapHandle();
  return CompatibleBitmap(*dc, width, height);
} catch (...) {
  return nullptr;
}

HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                              const BITMAPINFO* info, UINT usage) try {
  DiagTrace("CreateDIBitmap", {Arg(hdc), Arg(header), static_cast<int64_t>(init), Arg(bits), Arg(info), usage});
  if (!header) return nullptr;
  BITMAPINFOHEADER fields{};  // the caller's header may lie at any alignment
  std::memcpy(&fields.biSize, header, sizeof fields.biSize);
  if (fields.biSize == 12) {
    // A BITMAPCOREHEADER: unsigned 16-bit width and height.
    WORD size[2];
    std::memcpy(size, reinterpret_cast<const uint8_t*>(header) + 4, sizeof size);
    fields.biWidth = size[0];
    fields.biHeight = size[1];
  } else if (fields.biSize >= sizeof(BITMAPINFOHEADER)) {
    std::memcpy(&fields, header, sizeof fields);
  } else {
    return nullptr;
  }
  DcLock dc;
  if (hdc) {
    dc = DcLock(hdc);
    if (!dc) return nullptr;
  }
  const LONG width = fields.biWidth;
  if (width < 0 || fields.biHeight == INT32_MIN) return nullptr;
  const LONG height = fields.biHeight < 0 ? -fields.biHeight : fields.biHeight;
  if (width >= kMaxCoordinate || height >= kMaxCoordinate) return nullptr;
  HBITMAP handle;
  if (width == 0 || height == 0) {
    handle = DefaultBitmapHandle();
  } else {
    handle = dc ? CompatibleBitmap(*dc, width, height) : BitmapCreateDevice(width, height, 1);
  }
  if (!handle || !(init & CBM_INIT)) return handle;
  // A new bitmap no other thread knows yet. The stock bitmap of an empty size comes back as it is, its picture
  // not read (tests/gdi/header_recorded.inc).
  std::shared_ptr<Bitmap> bitmap = BitmapFromHandle(handle);
  if (!bitmap) return nullptr;
  if (bitmap->stock) return handle;
  if (!FillBitmapFromDib(*bitmap, info, bits, usage, dc.get())) {
    std::lock_guard<std::mutex> selection(SelectionMutex());
    BitmapDestroy(handle);
    return nullptr;
  }
  return handle;
} catch (...) {
  return nullptr;
}

}  // extern "C"
