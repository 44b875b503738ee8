// The Win32 GDI entry points that draw: StretchDIBits and BitBlt through the blit pipeline, and single pixels.
#include <algorithm>
#include <vector>

#include "gdi/bitmap.h"
#include "raster/blit.h"
#include "gdi/dc.h"
#include "diagnostics.h"
#include "raster/dib_blit_axes.h"
#include "raster/dib_decode.h"
#include "gdi/gdi_entry.h"
#include "gdi/gdi_objects.h"
#include "gdi/mapping.h"
#include "gdi/palette.h"
#include "raster/rle_blit.h"
#include "raster/rle_reduce.h"

using namespace qp;

namespace {

// The pattern of a DC (its brush colour) as a pixel value of its surface.
uint32_t PatternPixel(const Dc& dc, const Surface& surface) {
  std::shared_ptr<const Brush> brush = BrushFromHandle(dc.brush);
  const uint32_t rgb = (brush && !brush->null) ? ColorRefToRgb(brush->color) : 0;
  return BrushColorValue(surface, rgb, ColorRefToRgb(dc.backgroundColor));
}

// A monochrome device bitmap takes colours through the DC's background colour (see BlitOptions).
BlitOptions MonochromeOptions(const Dc& dc, const Surface& surface) {
  BlitOptions options;
  std::shared_ptr<const Bitmap> bitmap = DcBitmap(dc);
  if (bitmap && !bitmap->isDib && surface.bitCount == 1) {
    options.monoDestination = true;
    options.monoBackground = ColorRefToRgb(dc.backgroundColor);
  }
  return options;
}

// The picture pixels that the drawn part of a blit reads: the runs of its first and last column and row enclose
// all others, the runs moving monotonically.
RECT PictureBounds(const AxisMap& x, const AxisMap& y, const PixelRange& columns, const PixelRange& rows) {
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

}  // namespace

// Each entry point takes the locks of what it touches and ends in a catch-all that answers with its failure result
// (see gdi_entry.h).
extern "C" {

int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                         int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                         DWORD rop) try {
  DiagTrace("StretchDIBits", {Arg(hdc), xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight,
                              Arg(bits), Arg(info), static_cast<int64_t>(usage), static_cast<int64_t>(rop)});
  DcLock dc(hdc);
  if (!dc || !bits || !info) return 0;
  if (MapsCoordinates(*dc)) MapPlacement(*dc, &xDest, &yDest, &destWidth, &destHeight);
  DibHeader header;
  if (!DibParseHeader(info, usage, &header)) return 0;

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
  const std::shared_ptr<Bitmap> target = DcBitmap(*dc);
  if (!target) return lines;
  const Surface* surface = &target->surface;
  const RECT visible = DcVisibleRect(*dc);
  const RopData ropData = MakeRopData(rop, PatternPixel(*dc, *surface));
  const BlitOptions options = MonochromeOptions(*dc, *surface);
  BlitSource source;
  if (!ropData.usesSource) {
    PixelsLock pixels(target.get());
    Blit(*surface, visible, axes.x, axes.y, source, ropData, options);
    return lines;
  }
  const PixelRange columns = DrawnPixels(axes.x, visible.left, visible.right);
  const PixelRange rows = DrawnPixels(axes.y, visible.top, visible.bottom);
  if (columns.size() <= 0 || rows.size() <= 0) return lines;
  const RECT needed = PictureBounds(axes.x, axes.y, columns, rows);

  const std::shared_ptr<const Palette> dcPalette = DcPalette(*dc);
  const PALETTEENTRY* palette = dcPalette->entries.data();
  const int paletteCount = static_cast<int>(dcPalette->entries.size());
  const bool runLength = header.compression == BI_RLE8 || header.compression == BI_RLE4;
  const bool keepHoles = runLength && axes.keepsHoles;
  if (runLength && axes.unscaled && rop == SRCCOPY) {
    const RECT drawn{static_cast<LONG>(columns.low), static_cast<LONG>(rows.low), static_cast<LONG>(columns.high),
                     static_cast<LONG>(rows.high)};
    PixelsLock pixels(target.get());
    if (RleBlitDirect(*surface, drawn, needed.left, needed.top, header, info, bits, usage, palette, paletteCount, rop,
                      keepHoles))
      return lines;
  }
  // Scaled, run-length pictures are read record by record into the pixels drawn, so that a small file claiming a
  // huge picture shrunk costs what the destination and the data hold; unscaled ones decode the drawn part alone.
  if (runLength && !keepHoles && !axes.unscaled) {
    if (!RleBlitReduced(*surface, visible, axes.x, axes.y, header, info, bits, usage, palette, paletteCount, ropData,
                        options))
      return 0;
    return lines;
  }
  DecodedDib dib;
  if (!DibDecode(info, bits, usage, palette, paletteCount, keepHoles, &dib, &needed)) return 0;
  source.surface = &dib.surface;
  source.storedBitCount = dib.header.bitCount;
  source.written = dib.written;
  source.writtenOrigin = dib.writtenOrigin;
  source.writtenStride = dib.writtenStride;
  {
    PixelsLock pixels(target.get());
    Blit(*surface, visible, axes.x, axes.y, source, ropData, options);
  }
  DibRelease(&dib);
  return lines;
} catch (...) {
  return 0;
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int width, int height, HDC sourceDc, int xSrc, int ySrc, DWORD rop) try {
  DiagTrace("BitBlt", {Arg(hdc), x, y, width, height, Arg(sourceDc), xSrc, ySrc, static_cast<int64_t>(rop)});
  const bool usesSource = RopUsesSource(rop);
  DcLock dc, from;
  LockDcPair(hdc, usesSource ? sourceDc : nullptr, &dc, &from);
  if (!dc) return FALSE;
  if (usesSource && !from) return FALSE;
  const std::shared_ptr<Bitmap> toBitmap = DcBitmap(*dc);
  if (!toBitmap) return TRUE;
  const Surface* surface = &toBitmap->surface;
  const std::shared_ptr<Bitmap> fromBitmap = usesSource ? DcBitmap(*from) : nullptr;
  PixelsLock pixels(toBitmap.get(), fromBitmap.get());
  Surface sourceSurface;
  std::vector<uint8_t> copy;
  BlitOptions options;
  BlitSource source;
  if (usesSource) {
    if (!fromBitmap) return TRUE;  // a screen DC has no pixels here to copy
    sourceSurface = fromBitmap->surface;
    // Monochrome device bitmaps meet colour through the destination DC's text and background colours.
    if (!fromBitmap->isDib && sourceSurface.bitCount == 1 && surface->bitCount != 1) {
      const COLORREF colors[2] = {dc->textColor, dc->backgroundColor};
      for (int i = 0; i < 2; ++i)
        sourceSurface.colors[i] = RGBQUAD{GetBValue(colors[i]), GetGValue(colors[i]), GetRValue(colors[i]), 0};
    }
    options = MonochromeOptions(*dc, *surface);
    if (fromBitmap == toBitmap) {
      // Copying within one bitmap: read from a snapshot so overlapping rows are not read after being written.
      const size_t bytes = static_cast<size_t>(DibStride(sourceSurface.width, sourceSurface.bitCount)) *
                           static_cast<size_t>(sourceSurface.height);
      DiagAllocation();
      copy.assign(fromBitmap->storage, fromBitmap->storage + bytes);
      SurfaceAttach(sourceSurface, copy.data(), fromBitmap->bottomUp);
    }
    source.surface = &sourceSurface;
  }
  // BitBlt translates: destination pixel x + i takes source pixel xSrc + i, a negative size reaching back from the
  // given corner on both sides (bx27, by27, brop1). The source DC's bitmap bounds what a source is read from
  // (bedge6, bx45); a raster operation without a source fills the whole destination rectangle (brop36).
  // Under a mapping the destination rectangle lands where its two corners map, as StretchDIBits' does, and the
  // source rectangle of the logical size is stretched onto it (mirrored where the mapping turns an axis round).
  int deviceX = x, deviceY = y, deviceWidth = width, deviceHeight = height;
  if (MapsCoordinates(*dc)) MapPlacement(*dc, &deviceX, &deviceY, &deviceWidth, &deviceHeight);
  const PixelRange columns = PixelsCovered(deviceX, deviceWidth, true);
  const PixelRange rows = PixelsCovered(deviceY, deviceHeight, true);
  const AxisMap xAxis = usesSource ? MapAxis(columns, PixelsCovered(xSrc, width, true), deviceWidth < 0, width < 0,
                                             sourceSurface.width)
                                   : UnboundAxis(columns);
  const AxisMap yAxis = usesSource ? MapAxis(rows, PixelsCovered(ySrc, height, true), deviceHeight < 0, height < 0,
                                             sourceSurface.height)
                                   : UnboundAxis(rows);
  Blit(*surface, DcVisibleRect(*dc), xAxis, yAxis, source, MakeRopData(rop, PatternPixel(*dc, *surface)), options);
  return TRUE;
} catch (...) {
  return FALSE;
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) try {
  DcLock dc(hdc);
  if (dc && MapsCoordinates(*dc)) {
    const POINT device = LogicalToDevice(*dc, x, y);
    x = device.x;
    y = device.y;
  }
  const std::shared_ptr<Bitmap> bitmap = dc ? DcBitmap(*dc) : nullptr;
  const Surface* surface = bitmap ? &bitmap->surface : nullptr;
  if (!surface || x < 0 || y < 0 || x >= surface->width || y >= surface->height) return CLR_INVALID;
  PixelsLock pixels(bitmap.get());
  uint32_t pixel;
  surface->ops->readRaw(*surface, x, y, 1, &pixel);
  return RgbToColorRef(surface->ops->toRgb(*surface, pixel));
} catch (...) {
  return CLR_INVALID;
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) try {
  DcLock dc(hdc);
  if (!dc) return CLR_INVALID;
  if (MapsCoordinates(*dc)) {
    const POINT device = LogicalToDevice(*dc, x, y);
    x = device.x;
    y = device.y;
  }
  const std::shared_ptr<Bitmap> bitmap = DcBitmap(*dc);
  if (!bitmap) return color & 0xFFFFFF;
  const Surface* surface = &bitmap->surface;
  const uint32_t pixel = surface->ops->fromRgb(*surface, ColorRefToRgb(color));
  const RECT visible = DcVisibleRect(*dc);
  if (x >= visible.left && x < visible.right && y >= visible.top && y < visible.bottom) {
    PixelsLock pixels(bitmap.get());
    surface->ops->writeRaw(*surface, x, y, 1, &pixel);
  }
  // GDI answers with the colour it could set, also where the pixel is clipped away.
  return RgbToColorRef(surface->ops->toRgb(*surface, pixel));
} catch (...) {
  return CLR_INVALID;
}

}  // extern "C"
