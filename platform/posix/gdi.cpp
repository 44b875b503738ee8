// The Win32 GDI entry points of the platform layer: argument checks as GDI makes them, then the objects and
// the blit pipeline do the work.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "bitmap.h"
#include "blit.h"
#include "dc.h"
#include "diagnostics.h"
#include "dib_blit_axes.h"
#include "dib_decode.h"
#include "gdi_objects.h"
#include "handles.h"
#include "mapping.h"
#include "palette.h"
#include "region.h"
#include "rle_blit.h"

using namespace qp;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Turns a handle or pointer into a number for the trace without following it, so an entry point
// can trace its arguments before it has checked them.
int64_t Arg(const void* pointer) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer)); }

// Bitmaps this wide or high are refused, so that no sum of two of their coordinates overflows.
constexpr int kMaxCoordinate = 1 << 27;

// The pattern of a DC (its brush colour) as a pixel value of its surface.
uint32_t PatternPixel(const Dc& dc, const Surface& surface) {
  // A DC whose brush is a null brush, or no longer resolves, gives a black pattern here. The
  // background colour goes along as well, for BrushColorValue to use in choosing the pixel value.
  Brush* brush = BrushFromHandle(dc.brush);
  const uint32_t rgb = (brush && !brush->null) ? ColorRefToRgb(brush->color) : 0;
  return BrushColorValue(surface, rgb, ColorRefToRgb(dc.backgroundColor));
}

// A monochrome device bitmap takes colours through the DC's background colour (see BlitOptions).
BlitOptions MonochromeOptions(const Dc& dc, const Surface& surface) {
  BlitOptions options;
  const Bitmap* bitmap = DcBitmap(dc);
  // Only device bitmaps qualify. A 1-bit DIB section has a colour table of its own and keeps the
  // default options, as does a surface of another depth.
  if (bitmap && !bitmap->isDib && surface.bitCount == 1) {
    options.monoDestination = true;
    options.monoBackground = ColorRefToRgb(dc.backgroundColor);
  }
  return options;
}

// Copies a whole decoded DIB into a new bitmap, row t of the picture as displayed into row t. Pixels that
// run-length data skips keep what the new bitmap holds, black, as GDI leaves them.
bool FillBitmapFromDib(Bitmap& bitmap, const BITMAPINFO* info, const void* bits, UINT usage, const Dc* dc) {
  int paletteCount = 0;
  const PALETTEENTRY* palette = dc ? DcPaletteEntries(*dc, &paletteCount) : nullptr;
  DecodedDib dib;
  // The argument true sits where StretchDIBits passes keepHoles. Without a DC the palette is null
  // and its count 0.
  if (!DibDecode(info, bits, usage, palette, paletteCount, true, &dib)) return false;
  BlitSource source;
  // The source only borrows the pixels and the map of written pixels from dib, so DibRelease has
  // to wait until Blit has returned.
  source.surface = &dib.surface;
  source.storedBitCount = dib.header.bitCount;
  source.written = dib.written;
  source.writtenOrigin = dib.writtenOrigin;
  source.writtenStride = dib.writtenStride;
  const Surface& target = bitmap.surface;
  // Both ranges have the size of the target, so the picture is never stretched. A 10 pixel wide
  // bitmap filled from a 6 pixel wide DIB asks for columns 0 to 9, with the 6 given as the bound
  // of the source.
  const AxisMap columns = MapAxis(PixelRange{0, target.width}, PixelRange{0, target.width}, false, false,
                                  dib.surface.width);
  const AxisMap rows = MapAxis(PixelRange{0, target.height}, PixelRange{0, target.height}, false, false,
                               dib.surface.height);
  Blit(target, RECT{0, 0, target.width, target.height}, columns, rows, source, MakeRopData(SRCCOPY, 0),
       BlitOptions{});
  DibRelease(&dib);
  return true;
}

// The picture pixels that the drawn part of a blit reads: the runs of its first and last column and row enclose
// all others, the runs moving monotonically.
RECT PictureBounds(const AxisMap& x, const AxisMap& y, const PixelRange& columns, const PixelRange& rows) {
  // Works on a half-open range of drawn pixels that must not be empty, since it looks up the pixel
  // at high - 1. Example of a mirrored axis: pixels 0 to 3 read source pixels 7 down to 4, one
  // each. The first run starts at 7 and the last at 4, so low is 4 and high is 7 + 1 = 8. Taking
  // the minimum and maximum of both ends makes the direction irrelevant.
  auto bounds = [](const AxisMap& axis, const PixelRange& drawn, LONG* low, LONG* high) {
    const SourceRun first = SourceOf(axis, drawn.low), last = SourceOf(axis, drawn.high - 1);
    *low = static_cast<LONG>(std::min(first.first, last.first));
    *high = static_cast<LONG>(std::max(first.first + first.count, last.first + last.count));
  };
  RECT r;
  bounds(x, columns, &r.left, &r.right);
  bounds(y, rows, &r.top, &r.bottom);
  return r;
}

// What is selected in the DC decides the format. A DIB section is copied in kind, and a 1-bit
// device bitmap gives another 1-bit one, so a memory DC that still holds a monochrome bitmap does
// not yield screen depth. Other device bitmaps, and a DC without a bitmap, lead to the depth of
// the screen.
HBITMAP CompatibleBitmap(const Dc& dc, int width, int height) {
  const Bitmap* selected = DcBitmap(dc);
  if (selected && selected->isDib) return BitmapCreateLike(*selected, width, height);
  if (selected && selected->surface.bitCount == 1) return BitmapCreateDevice(width, height, 1);
  return BitmapCreateDevice(width, height, DiagScreenBitsPerPixel());
}

}  // namespace

// Each entry point ends in a catch-all that answers with its failure result: whatever its work throws (memory
// running out inside a container) never reaches a caller, which may be written in C.
extern "C" {

HDC WINAPI CreateCompatibleDC(HDC hdc) try {
  // The lock is taken before any handle is looked up and held to the end. The pointers that the
  // lookups return are used without further protection, so a deletion on another thread must not
  // come in between.
  Lock lock(GdiMutex());
  DiagTrace("CreateCompatibleDC", {Arg(hdc)});
  // A null handle is accepted, but a handle that is not a DC is refused. The given DC is only
  // checked; none of its state is handed to the new one.
  if (hdc && !DcFromHandle(hdc)) return nullptr;
  return DcCreate(false);
} catch (...) {
  return nullptr;
}

BOOL WINAPI DeleteDC(HDC hdc) try {
  Lock lock(GdiMutex());
  DiagTrace("DeleteDC", {Arg(hdc)});
  if (!DcFromHandle(hdc)) return FALSE;
  DcDestroy(hdc);
  return TRUE;
} catch (...) {
  return FALSE;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object) try {
  Lock lock(GdiMutex());
  DiagTrace("SelectObject", {Arg(hdc), Arg(object)});
  Dc* dc = DcFromHandle(hdc);
  HandleKind kind;
  // The kind comes from the handle itself. Since HandleKindOf has confirmed it, the typed lookups
  // for brushes and regions below are used without a null check. Palettes end in the default case:
  // they are selected through SelectPalette.
  if (!dc || !object || !HandleKindOf(object, &kind)) return nullptr;
  switch (kind) {
    case HandleKind::Bitmap: {
      HBITMAP handle = static_cast<HBITMAP>(object);
      Bitmap* bitmap = BitmapFromHandle(handle);
      // Bitmaps can be selected into memory DCs only.
      if (dc->screen || !bitmap) return nullptr;
      // Must come before the test of selectedIn, which would otherwise refuse a bitmap that this
      // very DC already holds.
      if (handle == dc->bitmap) return object;
      // A bitmap lives in one DC at a time.
      if (!bitmap->stock && bitmap->selectedIn) return nullptr;
      HBITMAP previous = dc->bitmap;
      // The old bitmap is let go first, and if DeleteObject was called on it in the meantime, its
      // postponed destruction happens here. Stock bitmaps carry no owner, so several DCs may hold
      // the same one.
      if (Bitmap* old = BitmapFromHandle(previous); old && !old->stock) {
        old->selectedIn = nullptr;
        if (old->deletePending) BitmapDestroy(previous);
      }
      if (!bitmap->stock) bitmap->selectedIn = hdc;
      dc->bitmap = handle;
      return previous;
    }
    case HandleKind::Brush: {
      HBRUSH handle = static_cast<HBRUSH>(object);
      Brush* brush = BrushFromHandle(handle);
      HBRUSH previous = dc->brush;
      if (handle == previous) return object;
      // Brushes, unlike bitmaps, may be selected in several DCs at once, so they are counted
      // instead of tied to one owner. The new brush is counted and stored before the old one is
      // given up, so the DC does not name a brush that BrushUnselect has already let go.
      if (!brush->stock) ++brush->selectCount;
      dc->brush = handle;
      BrushUnselect(previous);
      return previous;
    }
    case HandleKind::Region: {
      // Selecting a region sets the clip to a copy of it and answers with the region's kind.
      Region* region = RegionFromHandle(static_cast<HRGN>(object));
      dc->hasClip = true;
      dc->clip = region->rect;
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(RegionType(region->rect)));
    }
    default:
      return nullptr;
  }
} catch (...) {
  return nullptr;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) try {
  Lock lock(GdiMutex());
  DiagTrace("DeleteObject", {Arg(object)});
  HandleKind kind;
  if (!object || !HandleKindOf(object, &kind)) return FALSE;
  switch (kind) {
    case HandleKind::Bitmap: {
      Bitmap* bitmap = BitmapFromHandle(static_cast<HBITMAP>(object));
      // Deleting a stock object reports success and changes nothing, so callers may treat stock
      // handles like their own.
      if (bitmap->stock) return TRUE;
      // GDI answers TRUE for a selected bitmap but keeps it until the DC lets go of it.
      if (bitmap->selectedIn) {
        // SelectObject reads this mark when another bitmap takes the place of this one in its DC.
        // Until then the handle stays valid and the DC can go on drawing.
        bitmap->deletePending = true;
        return TRUE;
      }
      BitmapDestroy(static_cast<HBITMAP>(object));
      return TRUE;
    }
    case HandleKind::Brush:
      BrushDelete(static_cast<HBRUSH>(object));
      return TRUE;
    case HandleKind::Palette: {
      Palette* palette = PaletteFromHandle(static_cast<HPALETTE>(object));
      // Whether a DC still has the palette selected is not looked at, so a DC can be left with a
      // handle that no longer resolves. RealizePalette allows for that.
      if (!palette->stock) PaletteDestroy(static_cast<HPALETTE>(object));
      return TRUE;
    }
    case HandleKind::Region:
      // A region can go at once, even while a DC clips by it, because selecting it copied its
      // rectangle.
      RegionDestroy(static_cast<HRGN>(object));
      return TRUE;
    default:
      return FALSE;
  }
} catch (...) {
  return FALSE;
}

int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID out) try {
  Lock lock(GdiMutex());
  HandleKind kind;
  if (!object || !HandleKindOf(object, &kind)) return 0;
  switch (kind) {
    case HandleKind::Bitmap: {
      const Bitmap* bitmap = BitmapFromHandle(static_cast<HBITMAP>(object));
      // A null buffer asks for the size needed. For a DIB section too this is the size of a
      // BITMAP, so a caller that wants the DIBSECTION has to know to offer the larger buffer.
      if (!out) return static_cast<int>(sizeof(BITMAP));
      // The size offered chooses the answer: a DIB section fills a DIBSECTION if there is room and
      // falls through to the plain BITMAP if not. A device bitmap gives a BITMAP however large the
      // buffer is.
      if (bitmap->isDib && size >= static_cast<int>(sizeof(DIBSECTION))) {
        DIBSECTION section;
        // Clearing the structure leaves its section handle and offset zero, as no file mapping
        // backs these bitmaps, and keeps stray stack bytes out of the copy. The result is built
        // locally and copied out so that the caller's buffer may have any alignment.
        std::memset(&section, 0, sizeof section);
        BitmapDescribe(*bitmap, &section.dsBm);
        section.dsBmih = bitmap->header;
        std::memcpy(section.dsBitfields, bitmap->bitfields, sizeof section.dsBitfields);
        std::memcpy(out, &section, sizeof section);
        return static_cast<int>(sizeof(DIBSECTION));
      }
      if (size < static_cast<int>(sizeof(BITMAP))) return 0;
      BITMAP description;
      BitmapDescribe(*bitmap, &description);
      std::memcpy(out, &description, sizeof description);
      return static_cast<int>(sizeof(BITMAP));
    }
    case HandleKind::Palette: {
      // A palette describes itself by its number of entries, one WORD.
      const Palette* palette = PaletteFromHandle(static_cast<HPALETTE>(object));
      if (!out) return static_cast<int>(sizeof(WORD));
      if (size < static_cast<int>(sizeof(WORD))) return 0;
      const WORD count = static_cast<WORD>(palette->entries.size());
      std::memcpy(out, &count, sizeof count);
      return static_cast<int>(sizeof(WORD));
    }
    case HandleKind::Brush: {
      const Brush* brush = BrushFromHandle(static_cast<HBRUSH>(object));
      if (!out) return static_cast<int>(sizeof(LOGBRUSH));
      if (size < static_cast<int>(sizeof(LOGBRUSH))) return 0;
      // A null brush is described with colour 0, whatever its own colour field holds. The hatch is
      // 0 in both cases.
      LOGBRUSH description{brush->null ? static_cast<UINT>(BS_NULL) : static_cast<UINT>(BS_SOLID),
                           brush->null ? 0 : brush->color, 0};
      std::memcpy(out, &description, sizeof description);
      return static_cast<int>(sizeof(LOGBRUSH));
    }
    default:
      return 0;
  }
} catch (...) {
  return 0;
}

HGDIOBJ WINAPI GetStockObject(int index) try {
  Lock lock(GdiMutex());
  DiagTrace("GetStockObject", {index});
  return StockObject(index);
} catch (...) {
  return nullptr;
}

int WINAPI GetDeviceCaps(HDC hdc, int index) try {
  Lock lock(GdiMutex());
  DiagTrace("GetDeviceCaps", {Arg(hdc), index});
  if (!DcFromHandle(hdc)) return 0;
  // Memory DCs answer for the screen they are compatible with, as GDI's do.
  const int bits = DiagScreenBitsPerPixel();
  // A screen of 8 bits or fewer counts as a palette device. At 8 bits NUMCOLORS is 20 and
  // SIZEPALETTE 256; at 4 bits both are 16; at 32 bits they are -1 and 0, and RC_PALETTE is
  // missing from RASTERCAPS. RealizePalette uses the same limit, so the two must change together.
  const bool paletted = bits <= 8;
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZSIZE: return ScreenMillimetres(DiagScreenWidth());
    case VERTSIZE: return ScreenMillimetres(DiagScreenHeight());
    case HORZRES: return DiagScreenWidth();
    case VERTRES: return DiagScreenHeight();
    case BITSPIXEL: return bits;
    case PLANES: return 1;
    case NUMCOLORS: return paletted ? (bits == 8 ? 20 : 1 << bits) : -1;
    case RASTERCAPS: return 0xBE99 | (paletted ? RC_PALETTE : 0);
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return paletted ? 1 << bits : 0;
    default: return 0;
  }
} catch (...) {
  return 0;
}

// The drawing calls here run Blit or write the pixel before they return, so this layer has no
// batch of calls waiting to be sent.
BOOL WINAPI GdiFlush(void) { return TRUE; }

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                DWORD offset) try {
  Lock lock(GdiMutex());
  (void)offset;
  // Cleared before the first check, so that every later failure leaves the caller with a null
  // pointer instead of an old one.
  if (bits) *bits = nullptr;
  Dc* dc = hdc ? DcFromHandle(hdc) : nullptr;
  if (hdc && !dc) return nullptr;
  if (section) return nullptr;  // file-mapping sections are not supported here
  DibHeader header;
  if (!DibParseHeader(info, usage, &header)) return nullptr;
  // Run-length data is refused: the caller gets the pixels as plain memory to address directly,
  // which needs rows of fixed size.
  if (header.compression != BI_RGB && header.compression != BI_BITFIELDS) return nullptr;
  // With DIB_PAL_COLORS the table holds indices into the DC's palette, so without a DC there are
  // no colours to look up.
  if (usage == DIB_PAL_COLORS && !dc) return nullptr;
  RGBQUAD colors[256] = {};
  int paletteCount = 0;
  const PALETTEENTRY* palette = dc ? DcPaletteEntries(*dc, &paletteCount) : nullptr;
  DibReadColorTable(info, usage, header, palette, paletteCount, colors);
  BitmapShape shape;
  shape.width = header.width;
  shape.height = header.height;
  shape.bitCount = header.bitCount;
  shape.bottomUp = !header.topDown;
  shape.isDib = true;
  // The masks and the colour table are pointers into locals of this function, so they are good
  // only for the call of BitmapCreate below.
  shape.masks = header.compression == BI_BITFIELDS ? header.masks : nullptr;
  shape.bitfields = header.compression == BI_BITFIELDS;
  shape.colors = colors;
  shape.colorCount = header.colorCount;
  shape.xPelsPerMeter = header.xPelsPerMeter;
  shape.yPelsPerMeter = header.yPelsPerMeter;
  HBITMAP handle = BitmapCreate(shape);
  // The caller receives the bitmap's own storage, not a copy: what it writes there is what later
  // blits read. The memory belongs to the bitmap and must not be freed or used once the bitmap is
  // destroyed.
  if (handle && bits) *bits = BitmapFromHandle(handle)->storage;
  return handle;
} catch (...) {
  return nullptr;
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height) try {
  Lock lock(GdiMutex());
  Dc* dc = DcFromHandle(hdc);
  if (!dc || width < 0 || height < 0 || width >= kMaxCoordinate || height >= kMaxCoordinate) return nullptr;
  // GDI hands out its stock 1 x 1 monochrome bitmap for an empty size.
  if (width == 0 || height == 0) return DefaultBitmapHandle();
  return CompatibleBitmap(*dc, width, height);
} catch (...) {
  return nullptr;
}

HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                              const BITMAPINFO* info, UINT usage) try {
  Lock lock(GdiMutex());
  DiagTrace("CreateDIBitmap", {Arg(hdc), Arg(header), static_cast<int64_t>(init), Arg(bits), Arg(info), usage});
  if (!header) return nullptr;
  BITMAPINFOHEADER fields{};  // the caller's header may lie at any alignment
  // Only the size field is read at first. The rest is copied once that field has shown that a full
  // BITMAPINFOHEADER is there, so a short core header is not read past its end.
  std::memcpy(&fields.biSize, header, sizeof fields.biSize);
  if (fields.biSize == 12) {
    // A BITMAPCOREHEADER: unsigned 16-bit width and height.
    WORD size[2];
    // The two words follow directly after the 4-byte size field.
    std::memcpy(size, reinterpret_cast<const uint8_t*>(header) + 4, sizeof size);
    fields.biWidth = size[0];
    fields.biHeight = size[1];
  } else if (fields.biSize >= sizeof(BITMAPINFOHEADER)) {
    std::memcpy(&fields, header, sizeof fields);
  } else {
    return nullptr;
  }
  Dc* dc = hdc ? DcFromHandle(hdc) : nullptr;
  if (hdc && !dc) return nullptr;
  const LONG width = fields.biWidth;
  // The lowest 32-bit value has no positive counterpart, so it is refused before the height is
  // negated on the next line.
  if (width < 0 || fields.biHeight == INT32_MIN) return nullptr;
  // The sign of the height tells only the row order of the data. The bitmap takes the absolute
  // value, so -480 gives 480 rows.
  const LONG height = fields.biHeight < 0 ? -fields.biHeight : fields.biHeight;
  if (width >= kMaxCoordinate || height >= kMaxCoordinate) return nullptr;
  HBITMAP handle;
  if (width == 0 || height == 0) {
    handle = DefaultBitmapHandle();
  } else {
    // The size comes from the header and the format from the DC; without a DC the bitmap is
    // monochrome. The picture described by info has no say in either, and FillBitmapFromDib copes
    // with a picture of another size.
    handle = dc ? CompatibleBitmap(*dc, width, height) : BitmapCreateDevice(width, height, 1);
  }
  if (!handle || !(init & CBM_INIT)) return handle;
  Bitmap* bitmap = BitmapFromHandle(handle);
  // The stock bitmap handed out for an empty size is shared and must not be painted, so a request
  // to initialise it fails. A bitmap made above is destroyed when its picture cannot be decoded,
  // as the caller never learns its handle.
  if (bitmap->stock || !FillBitmapFromDib(*bitmap, info, bits, usage, dc)) {
    if (!bitmap->stock) BitmapDestroy(handle);
    return nullptr;
  }
  return handle;
} catch (...) {
  return nullptr;
}

int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                         int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                         DWORD rop) try {
  Lock lock(GdiMutex());
  DiagTrace("StretchDIBits", {Arg(hdc), xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight,
                              Arg(bits), Arg(info), static_cast<int64_t>(usage), static_cast<int64_t>(rop)});
  Dc* dc = DcFromHandle(hdc);
  if (!dc || !bits || !info) return 0;
  // Only the destination goes through the DC's mapping; the source rectangle stays in picture
  // pixels. The trace above has already recorded the caller's own values.
  if (MapsCoordinates(*dc)) MapPlacement(*dc, &xDest, &yDest, &destWidth, &destHeight);
  DibHeader header;
  if (!DibParseHeader(info, usage, &header)) return 0;

  // MapDibCall turns the two rectangles into one map per axis, which the steps below share.
  // Clipping, the bounds of the picture and the blit thus agree on which source pixel belongs to
  // which destination pixel.
  DibCall call;
  call.xDest = xDest, call.yDest = yDest, call.destWidth = destWidth, call.destHeight = destHeight;
  call.xSrc = xSrc, call.ySrc = ySrc, call.srcWidth = srcWidth, call.srcHeight = srcHeight;
  call.rop = rop;
  call.pictureWidth = header.width, call.pictureHeight = header.height;
  call.topDown = header.topDown;
  const DibAxes axes = MapDibCall(call);
  if (axes.reportsZero) return 0;
  // Other raster operations on a top-down picture report its height as stored, negative.
  const int lines = header.topDown && rop != SRCCOPY ? -header.height : header.height;
  const Surface* surface = DcSurface(*dc);
  // Without pixels to draw on the call still reports its lines, as a successful one does. The same
  // holds below when clipping leaves nothing to draw.
  if (!surface) return lines;
  const RECT visible = DcVisibleRect(*dc);
  const RopData ropData = MakeRopData(rop, PatternPixel(*dc, *surface));
  const BlitOptions options = MonochromeOptions(*dc, *surface);
  BlitSource source;
  // An operation such as PATCOPY is finished here with an empty source, before the picture data is
  // read at all.
  if (!ropData.usesSource) {
    Blit(*surface, visible, axes.x, axes.y, source, ropData, options);
    return lines;
  }
  const PixelRange columns = DrawnPixels(axes.x, visible.left, visible.right);
  const PixelRange rows = DrawnPixels(axes.y, visible.top, visible.bottom);
  // PictureBounds looks up the last drawn pixel of each axis, so it may be called only once both
  // ranges are known to hold at least one.
  if (columns.size() <= 0 || rows.size() <= 0) return lines;
  const RECT needed = PictureBounds(axes.x, axes.y, columns, rows);

  int paletteCount = 0;
  const PALETTEENTRY* palette = DcPaletteEntries(*dc, &paletteCount);
  const bool runLength = header.compression == BI_RLE8 || header.compression == BI_RLE4;
  // Only run-length data can skip pixels, so holes matter for those two compressions alone.
  const bool keepHoles = runLength && axes.keepsHoles;
  // An unscaled copy can be drawn straight from the runs without a decoded picture in between. If
  // RleBlitDirect answers false, the general way below does the whole job. Scaling and other
  // raster operations go there directly.
  if (runLength && axes.unscaled && rop == SRCCOPY) {
    const RECT drawn{static_cast<LONG>(columns.low), static_cast<LONG>(rows.low), static_cast<LONG>(columns.high),
                     static_cast<LONG>(rows.high)};
    if (RleBlitDirect(*surface, drawn, needed.left, needed.top, header, info, bits, usage, palette, paletteCount, rop,
                      keepHoles))
      return lines;
  }
  DecodedDib dib;
  // The decoder is given the rectangle that the visible part needs, so a small clip on a large
  // picture need not cost the whole of it. Unlike clipping, a decoding failure reports 0.
  if (!DibDecode(info, bits, usage, palette, paletteCount, keepHoles, &dib, &needed)) return 0;
  source.surface = &dib.surface;
  source.storedBitCount = dib.header.bitCount;
  source.written = dib.written;
  source.writtenOrigin = dib.writtenOrigin;
  source.writtenStride = dib.writtenStride;
  Blit(*surface, visible, axes.x, axes.y, source, ropData, options);
  DibRelease(&dib);
  return lines;
} catch (...) {
  return 0;
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int width, int height, HDC sourceDc, int xSrc, int ySrc, DWORD rop) try {
  Lock lock(GdiMutex());
  DiagTrace("BitBlt", {Arg(hdc), x, y, width, height, Arg(sourceDc), xSrc, ySrc, static_cast<int64_t>(rop)});
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return FALSE;
  const bool usesSource = RopUsesSource(rop);
  // The source DC is looked up only if the operation reads it, so a fill may pass null or any
  // other value for it.
  Dc* from = usesSource ? DcFromHandle(sourceDc) : nullptr;
  if (usesSource && !from) return FALSE;
  const Surface* surface = DcSurface(*dc);
  if (!surface) return TRUE;
  Surface sourceSurface;
  std::vector<uint8_t> copy;
  BlitOptions options;
  BlitSource source;
  if (usesSource) {
    const Bitmap* fromBitmap = DcBitmap(*from);
    if (!fromBitmap) return TRUE;  // a screen DC has no pixels here to copy
    sourceSurface = fromBitmap->surface;
    const Bitmap* toBitmap = DcBitmap(*dc);
    // Monochrome device bitmaps meet colour through the destination DC's text and background colours.
    if (!fromBitmap->isDib && sourceSurface.bitCount == 1 && surface->bitCount != 1) {
      // A 0 bit takes the text colour and a 1 bit the background colour. An RGBQUAD stores blue
      // first, so the red text colour 0x0000FF becomes {0, 0, 0xFF, 0}.
      const COLORREF colors[2] = {dc->textColor, dc->backgroundColor};
      for (int i = 0; i < 2; ++i)
        sourceSurface.colors[i] = RGBQUAD{GetBValue(colors[i]), GetGValue(colors[i]), GetRValue(colors[i]), 0};
    }
    options = MonochromeOptions(*dc, *surface);
    // Bitmaps are compared, not DCs, so a stock bitmap that is selected in two DCs is caught as
    // well.
    if (fromBitmap == toBitmap) {
      // Copying within one bitmap: read from a snapshot so overlapping rows are not read after being written.
      const size_t bytes = static_cast<size_t>(DibStride(sourceSurface.width, sourceSurface.bitCount)) *
                           static_cast<size_t>(sourceSurface.height);
      DiagAllocation();
      copy.assign(fromBitmap->storage, fromBitmap->storage + bytes);
      // Points the local surface at the snapshot, keeping the row order of the bitmap. The vector
      // is declared outside this block because Blit reads from it further down.
      SurfaceAttach(sourceSurface, copy.data(), fromBitmap->bottomUp);
    }
    source.surface = &sourceSurface;
  }
  // BitBlt translates: destination pixel x + i takes source pixel xSrc + i, a negative size reaching back from the
  // given corner on both sides (bx27, by27, brop1). The source DC's bitmap bounds what a source is read from
  // (bedge6, bx45); a raster operation without a source fills the whole destination rectangle (brop36).
  const PixelRange columns = PixelsCovered(x, width, true), rows = PixelsCovered(y, height, true);
  // An operation without a source leaves sourceSurface unset, so its width must not bound
  // anything; UnboundAxis lets the full range through.
  const AxisMap xAxis = usesSource ? MapAxis(columns, PixelsCovered(xSrc, width, true), width < 0, width < 0,
                                             sourceSurface.width)
                                   : UnboundAxis(columns);
  const AxisMap yAxis = usesSource ? MapAxis(rows, PixelsCovered(ySrc, height, true), height < 0, height < 0,
                                             sourceSurface.height)
                                   : UnboundAxis(rows);
  Blit(*surface, DcVisibleRect(*dc), xAxis, yAxis, source, MakeRopData(rop, PatternPixel(*dc, *surface)), options);
  return TRUE;
} catch (...) {
  return FALSE;
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) try {
  Lock lock(GdiMutex());
  Dc* dc = DcFromHandle(hdc);
  if (dc && MapsCoordinates(*dc)) {
    const POINT device = LogicalToDevice(*dc, x, y);
    x = device.x;
    y = device.y;
  }
  const Surface* surface = dc ? DcSurface(*dc) : nullptr;
  // The bounds are tested after the mapping, because they are in device pixels and a mapped point
  // may fall outside the surface.
  if (!surface || x < 0 || y < 0 || x >= surface->width || y >= surface->height) return CLR_INVALID;
  uint32_t pixel;
  surface->ops->readRaw(*surface, x, y, 1, &pixel);
  return RgbToColorRef(surface->ops->toRgb(*surface, pixel));
} catch (...) {
  return CLR_INVALID;
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) try {
  Lock lock(GdiMutex());
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return CLR_INVALID;
  if (MapsCoordinates(*dc)) {
    const POINT device = LogicalToDevice(*dc, x, y);
    x = device.x;
    y = device.y;
  }
  const Surface* surface = DcSurface(*dc);
  // A DC without a surface has no format to round to, so the colour comes back as given, without
  // its top byte.
  if (!surface) return color & 0xFFFFFF;
  // The surface may be unable to hold the exact colour. With 5-5-5 pixels a red of 0x80 is stored
  // as 16 and reads back as 0x84, and an indexed surface takes the nearest entry of its table. The
  // return value is made from the stored pixel, so it shows this difference.
  const uint32_t pixel = surface->ops->fromRgb(*surface, ColorRefToRgb(color));
  const RECT visible = DcVisibleRect(*dc);
  if (x >= visible.left && x < visible.right && y >= visible.top && y < visible.bottom)
    surface->ops->writeRaw(*surface, x, y, 1, &pixel);
  // GDI answers with the colour it could set, also where the pixel is clipped away.
  return RgbToColorRef(surface->ops->toRgb(*surface, pixel));
} catch (...) {
  return CLR_INVALID;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) try {
  Lock lock(GdiMutex());
  return BrushCreate(color);
} catch (...) {
  return nullptr;
}

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) try {
  Lock lock(GdiMutex());
  return RegionCreate(NormalizedRect(left, top, right, bottom));
} catch (...) {
  return nullptr;
}

int WINAPI SelectClipRgn(HDC hdc, HRGN region) try {
  Lock lock(GdiMutex());
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return ERROR;
  if (!region) {
    // The old rectangle stays in dc->clip but no longer counts, so hasClip has to be tested before
    // clip is used.
    dc->hasClip = false;
    return SIMPLEREGION;
  }
  Region* object = RegionFromHandle(region);
  if (!object) return ERROR;
  dc->hasClip = true;
  // The rectangle is taken as it is, in device pixels, without the DC's mapping; IntersectClipRect
  // does map its corners.
  dc->clip = object->rect;
  return RegionType(dc->clip);
} catch (...) {
  return ERROR;
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) try {
  Lock lock(GdiMutex());
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return ERROR;
  if (MapsCoordinates(*dc)) {
    const RECT device = MapClipRect(*dc, left, top, right, bottom);
    left = device.left;
    top = device.top;
    right = device.right;
    bottom = device.bottom;
  }
  // The mapping can swap corners, so the rectangle is put in order only after it.
  const RECT rect = NormalizedRect(left, top, right, bottom);
  if (!dc->hasClip) {
    // The DC's first clipping region: GDI answers SIMPLEREGION for any rectangle, an empty one included.
    dc->hasClip = true;
    dc->clip = rect;
    return SIMPLEREGION;
  }
  // From here on the clip can only shrink: 0,0,100,100 cut with 50,50,200,200 leaves
  // 50,50,100,100. Selecting a region, or a null one through SelectClipRgn, is the way to widen it
  // again.
  IntersectRects(&dc->clip, dc->clip, rect);
  return RegionType(dc->clip);
} catch (...) {
  return ERROR;
}

BOOL WINAPI RectVisible(HDC hdc, const RECT* rect) try {
  Lock lock(GdiMutex());
  // The corners may be traced only if there is a rectangle to read them from.
  if (rect) {
    DiagTrace("RectVisible", {Arg(hdc), Arg(rect), rect->left, rect->top, rect->right, rect->bottom});
  } else {
    DiagTrace("RectVisible", {Arg(hdc), Arg(rect)});
  }
  Dc* dc = DcFromHandle(hdc);
  if (!dc || !rect) return FALSE;
  RECT device;
  if (MapsCoordinates(*dc)) {
    // The mapped copy is declared outside this block, because rect points to it until the function
    // returns.
    device = MapRectCorners(*dc, *rect);
    rect = &device;
  }
  RECT inside;
  return IntersectRects(&inside, NormalizedRect(rect->left, rect->top, rect->right, rect->bottom),
                        DcVisibleRect(*dc))
             ? TRUE
             : FALSE;
} catch (...) {
  return FALSE;
}

int WINAPI GetClipBox(HDC hdc, LPRECT rect) try {
  Lock lock(GdiMutex());
  Dc* dc = DcFromHandle(hdc);
  if (!dc || !rect) return ERROR;
  const RECT device = DcClipBox(*dc);
  // The region's kind is that of the device box: a mapped box may come back with its corners in any order.
  *rect = MapsCoordinates(*dc) ? ClipBoxToLogical(*dc, device) : device;
  return RegionType(device);
} catch (...) {
  return ERROR;
}

HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette) try {
  Lock lock(GdiMutex());
  // The trace keeps the LOGPALETTE's version and entry count after the pointer: callers build it on the stack.
  if (!palette) {
    DiagTrace("CreatePalette", {Arg(palette)});
    return nullptr;
  }
  DiagTrace("CreatePalette", {Arg(palette), palette->palVersion, palette->palNumEntries});
  // The entries are read from the caller's structure, which must hold as many as palNumEntries
  // says.
  return PaletteCreate(palette->palPalEntry, palette->palNumEntries);
} catch (...) {
  return nullptr;
}

HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground) try {
  Lock lock(GdiMutex());
  DiagTrace("SelectPalette", {Arg(hdc), Arg(palette), forceBackground});
  Dc* dc = DcFromHandle(hdc);
  // Neither the DC nor the palette keeps count of selections: the DC merely remembers the handle.
  // The background flag is traced and has no other effect.
  if (!dc || !PaletteFromHandle(palette)) return nullptr;
  HPALETTE previous = dc->palette;
  dc->palette = palette;
  return previous;
} catch (...) {
  return nullptr;
}

UINT WINAPI RealizePalette(HDC hdc) try {
  Lock lock(GdiMutex());
  DiagTrace("RealizePalette", {Arg(hdc)});
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return GDI_ERROR;
  // Only a palette device maps logical colours into its hardware palette; others report nothing mapped.
  if (DiagScreenBitsPerPixel() > 8 || dc->palette == DefaultPaletteHandle()) return 0;
  // The lookup gives null if the palette was deleted while selected, and the answer is then 0
  // entries.
  const Palette* palette = PaletteFromHandle(dc->palette);
  return palette ? static_cast<UINT>(palette->entries.size()) : 0;
} catch (...) {
  return GDI_ERROR;
}

UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) try {
  Lock lock(GdiMutex());
  const Palette* object = PaletteFromHandle(palette);
  if (!object) return 0;
  const UINT size = static_cast<UINT>(object->entries.size());
  // A null buffer asks for the number of entries, whatever start and count say.
  if (!entries) return size;
  if (start >= size) return 0;
  // Since start is below size here, the subtraction cannot wrap, while start + count could. With
  // 256 entries, a start of 250 and a count of 20, 6 entries are copied.
  if (count > size - start) count = size - start;
  std::memcpy(entries, object->entries.data() + start, count * sizeof(PALETTEENTRY));
  return count;
} catch (...) {
  return 0;
}

}  // extern "C"
