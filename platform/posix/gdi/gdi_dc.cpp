// The Win32 GDI entry points of DCs and the objects selected into them: making and deleting DCs, selecting,
// deleting and describing objects, brushes, stock objects and device capabilities.
#include <cstring>

#include "gdi/bitmap.h"
#include "gdi/dc.h"
#include "diagnostics.h"
#include "gdi/gdi_entry.h"
#include "gdi/gdi_objects.h"
#include "kernel/handles.h"
#include "gdi/mapping.h"
#include "gdi/palette.h"
#include "gdi/region.h"

using namespace qp;

namespace {

// Whether a handle still names an object of its kind. Bitmaps and brushes are freed only under SelectionMutex, so
// under it the answer holds until it is let go.
bool StillLive(HGDIOBJ object, HandleKind kind) {
  HandleKind now;
  return HandleKindOf(object, &now) && now == kind;
}

}  // namespace

// Each entry point takes the locks of what it touches and ends in a catch-all that answers with its failure result
// (see gdi_entry.h).
extern "C" {

HDC WINAPI CreateCompatibleDC(HDC hdc) try {
  DiagTrace("CreateCompatibleDC", {Arg(hdc)});
  if (hdc && !DcIsLive(hdc)) return nullptr;
  return DcCreate(false);
} catch (...) {
  return nullptr;
}

BOOL WINAPI DeleteDC(HDC hdc) try {
  DiagTrace("DeleteDC", {Arg(hdc)});
  DcLock dc(hdc);
  if (!dc) return FALSE;
  return DcDestroy(hdc, *dc) ? TRUE : FALSE;
} catch (...) {
  return FALSE;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object) try {
  DiagTrace("SelectObject", {Arg(hdc), Arg(object)});
  DcLock dc(hdc);
  HandleKind kind;
  if (!dc || !object || !HandleKindOf(object, &kind)) return nullptr;
  switch (kind) {
    case HandleKind::Bitmap: {
      HBITMAP handle = static_cast<HBITMAP>(object);
      std::shared_ptr<Bitmap> bitmap = BitmapFromHandle(handle);
      if (dc->screen || !bitmap) return nullptr;
      if (handle == dc->bitmap) return object;
      std::lock_guard<std::mutex> selection(SelectionMutex());
      // A bitmap lives in one DC at a time; one deleted since it was found is not selected.
      if (!StillLive(object, HandleKind::Bitmap) || (!bitmap->stock && bitmap->selectedIn)) return nullptr;
      HBITMAP previous = dc->bitmap;
      if (std::shared_ptr<Bitmap> old = BitmapFromHandle(previous); old && !old->stock) {
        old->selectedIn = nullptr;
        if (old->deletePending) BitmapDestroy(previous);
      }
      if (!bitmap->stock) bitmap->selectedIn = hdc;
      dc->bitmap = handle;
      return previous;
    }
    case HandleKind::Brush: {
      HBRUSH handle = static_cast<HBRUSH>(object);
      std::shared_ptr<Brush> brush = BrushFromHandle(handle);
      HBRUSH previous = dc->brush;
      if (!brush) return nullptr;
      if (handle == previous) return object;
      std::lock_guard<std::mutex> selection(SelectionMutex());
      if (!StillLive(object, HandleKind::Brush)) return nullptr;
      if (!brush->stock) ++brush->selectCount;
      dc->brush = handle;
      BrushUnselect(previous);
      return previous;
    }
    case HandleKind::Region: {
      // Selecting a region sets the clip to a copy of it and answers with the region's kind.
      std::shared_ptr<const Region> region = RegionFromHandle(static_cast<HRGN>(object));
      if (!region) return nullptr;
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
  DiagTrace("DeleteObject", {Arg(object)});
  HandleKind kind;
  if (!object || !HandleKindOf(object, &kind)) return FALSE;
  switch (kind) {
    case HandleKind::Bitmap: {
      std::shared_ptr<Bitmap> bitmap = BitmapFromHandle(static_cast<HBITMAP>(object));
      if (!bitmap) return FALSE;
      if (bitmap->stock) return TRUE;
      std::lock_guard<std::mutex> selection(SelectionMutex());
      // GDI answers TRUE for a selected bitmap but keeps it until the DC lets go of it.
      if (bitmap->selectedIn) {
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
      std::shared_ptr<const Palette> palette = PaletteFromHandle(static_cast<HPALETTE>(object));
      if (!palette) return FALSE;
      if (!palette->stock) PaletteDestroy(static_cast<HPALETTE>(object));
      return TRUE;
    }
    case HandleKind::Region:
      RegionDestroy(static_cast<HRGN>(object));
      return TRUE;
    default:
      return FALSE;
  }
} catch (...) {
  return FALSE;
}

int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID out) try {
  HandleKind kind;
  if (!object || !HandleKindOf(object, &kind)) return 0;
  switch (kind) {
    case HandleKind::Bitmap: {
      std::shared_ptr<const Bitmap> bitmap = BitmapFromHandle(static_cast<HBITMAP>(object));
      if (!bitmap) return 0;
      if (!out) return static_cast<int>(sizeof(BITMAP));
      if (bitmap->isDib && size >= static_cast<int>(sizeof(DIBSECTION))) {
        DIBSECTION section;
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
      std::shared_ptr<const Palette> palette = PaletteFromHandle(static_cast<HPALETTE>(object));
      if (!palette) return 0;
      if (!out) return static_cast<int>(sizeof(WORD));
      if (size < static_cast<int>(sizeof(WORD))) return 0;
      const WORD count = static_cast<WORD>(palette->entries.size());
      std::memcpy(out, &count, sizeof count);
      return static_cast<int>(sizeof(WORD));
    }
    case HandleKind::Brush: {
      std::shared_ptr<const Brush> brush = BrushFromHandle(static_cast<HBRUSH>(object));
      if (!brush) return 0;
      if (!out) return static_cast<int>(sizeof(LOGBRUSH));
      if (size < static_cast<int>(sizeof(LOGBRUSH))) return 0;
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
  DiagTrace("GetStockObject", {index});
  return StockObject(index);
} catch (...) {
  return nullptr;
}

int WINAPI GetDeviceCaps(HDC hdc, int index) try {
  DiagTrace("GetDeviceCaps", {Arg(hdc), index});
  if (!DcIsLive(hdc)) return 0;
  // Memory DCs answer for the screen they are compatible with, as GDI's do.
  const int bits = DiagScreenBitsPerPixel();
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

BOOL WINAPI GdiFlush(void) { return TRUE; }

HBRUSH WINAPI CreateSolidBrush(COLORREF color) try {
  return BrushCreate(color);
} catch (...) {
  return nullptr;
}

}  // extern "C"
