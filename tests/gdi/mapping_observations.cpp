// The mapping observations: for each of a set of mappings (origins, scales up and down, flips, the metric and
// English modes, isotropic narrowing, right-to-left layouts, world transforms with rotations and shears), the
// points LPtoDP and DPtoLP give, the clip box, where FillRect and StretchDIBits land (and which way round the
// picture comes), which one-pixel rectangles RectVisible takes, and what IntersectClipRect leaves.
#include "mapping_observations.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "qorvel32.h"
#include "support/dc_mappings.h"
#include "support/dib_section_dc.h"

namespace {

// Side of the square canvas in pixels. The flipped mappings below often put the viewport origin at
// 40 so that positive logical coordinates come back onto it.
constexpr int kSize = 40;

struct Picture {
  // The pixels are handed to GDI through their own pointer, so only the header is ever read as a
  // BITMAPINFO.
  BITMAPINFOHEADER header;
  DWORD pixels[12];
};

// 4 x 3, bottom-up; the pixel in column c of row r from the top holds 1 + c + 4 r.
Picture MakePicture() {
  Picture picture;
  // Zeroing leaves biCompression at BI_RGB, with no colours used and an image size of 0, which GDI
  // accepts for uncompressed rows.
  std::memset(&picture, 0, sizeof picture);
  picture.header.biSize = sizeof(BITMAPINFOHEADER);
  picture.header.biWidth = 4;
  picture.header.biHeight = 3;
  picture.header.biPlanes = 1;
  picture.header.biBitCount = 32;
  // Rows are stored bottom first, hence 2 - r: the top row (values 1 to 4) goes to pixels[8..11],
  // the bottom row (9 to 12) to pixels[0..3].
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) picture.pixels[(2 - r) * 4 + c] = 1 + c + 4 * r;
  return picture;
}

struct Mapping {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything; each one sets
  // up the DC it is given from its fresh state.
  void (*apply)(HDC dc);
};

// The names become prefixes of the observation names and the table order is the output order, so
// renaming or moving an entry changes what is reported.
const Mapping kMappings[] = {
    {"viewport origin", [](HDC dc) { SetViewportOrgEx(dc, 5, 3, nullptr); }},
    {"window and viewport origins",
     [](HDC dc) {
       SetWindowOrgEx(dc, 2, -1, nullptr);
       SetViewportOrgEx(dc, 5, 3, nullptr);
     }},
    {"scaled 3 by 2", [](HDC dc) { Anisotropic(dc, 1, 1, 3, 2); }},
    {"scaled 1.5 from window origin 1,1",
     [](HDC dc) {
       Anisotropic(dc, 2, 2, 3, 3);
       SetWindowOrgEx(dc, 1, 1, nullptr);
     }},
    {"scaled down 3", [](HDC dc) { Anisotropic(dc, 3, 3, 1, 1); }},
    {"flipped in x",
     [](HDC dc) {
       // With the viewport origin at 40 a logical x lands at 40 - x, so the span 2 to 8 becomes 38
       // to 32 instead of falling off the left edge.
       Anisotropic(dc, 1, 1, -1, 1);
       SetViewportOrgEx(dc, 40, 0, nullptr);
     }},
    {"flipped in y",
     [](HDC dc) {
       Anisotropic(dc, 1, 1, 1, -1);
       SetViewportOrgEx(dc, 0, 40, nullptr);
     }},
    {"flipped both and scaled",
     [](HDC dc) {
       Anisotropic(dc, 2, 2, -3, -5);
       SetViewportOrgEx(dc, 37, 39, nullptr);
     }},
    {"MM_LOMETRIC",
     [](HDC dc) {
       // The metric and English modes count y upwards. With the origin at device y 40, positive
       // logical y falls on the canvas; the two English entries leave the origin at 0, which sends
       // positive y above it.
       SetMapMode(dc, MM_LOMETRIC);
       SetViewportOrgEx(dc, 0, 40, nullptr);
     }},
    {"MM_HIMETRIC",
     [](HDC dc) {
       SetMapMode(dc, MM_HIMETRIC);
       SetViewportOrgEx(dc, 0, 40, nullptr);
     }},
    {"MM_TWIPS",
     [](HDC dc) {
       SetMapMode(dc, MM_TWIPS);
       SetViewportOrgEx(dc, 0, 40, nullptr);
     }},
    {"MM_LOENGLISH", [](HDC dc) { SetMapMode(dc, MM_LOENGLISH); }},
    {"MM_HIENGLISH", [](HDC dc) { SetMapMode(dc, MM_HIENGLISH); }},
    {"MM_LOMETRIC ignores extents",
     [](HDC dc) {
       // Extents can only be set in the isotropic and anisotropic modes, so the two calls after
       // this one should leave the extents of MM_LOMETRIC in place.
       SetMapMode(dc, MM_LOMETRIC);
       SetWindowExtEx(dc, 5, 5, nullptr);
       SetViewportExtEx(dc, 7, 7, nullptr);
     }},
    {"MM_ISOTROPIC as set", [](HDC dc) { SetMapMode(dc, MM_ISOTROPIC); }},
    {"MM_ISOTROPIC narrowed in x",
     [](HDC dc) {
       // The mode comes first because extents are ignored outside the scalable modes, and the
       // window extent precedes the viewport extent because GDI narrows the viewport to fit it. On
       // square device pixels 30 x -20 for a 10 x 10 window becomes 20 x -20: one scale for both
       // axes, the sign kept.
       SetMapMode(dc, MM_ISOTROPIC);
       SetWindowExtEx(dc, 10, 10, nullptr);
       SetViewportExtEx(dc, 30, -20, nullptr);
       SetViewportOrgEx(dc, 0, 40, nullptr);
     }},
    {"MM_ISOTROPIC narrowed in y",
     [](HDC dc) {
       SetMapMode(dc, MM_ISOTROPIC);
       // Here y is the axis that gives way: 50/7 is the smaller scale, so on square pixels the
       // viewport height drops from 50 to about 50 * 3 / 7, or 21.
       SetWindowExtEx(dc, 7, 3, nullptr);
       SetViewportExtEx(dc, 50, 50, nullptr);
     }},
    {"MM_ISOTROPIC square pixels",
     [](HDC dc) {
       SetMapMode(dc, MM_ISOTROPIC);
       SetWindowExtEx(dc, 1000, 1000, nullptr);
       SetViewportExtEx(dc, 1000, -1000, nullptr);
       SetViewportOrgEx(dc, 0, 40, nullptr);
     }},
    {"right to left", [](HDC dc) { SetLayout(dc, LAYOUT_RTL); }},
    {"right to left scaled",
     [](HDC dc) {
       // The layout is set before the mapping, so the extents and origin are given to a DC that is
       // already mirrored.
       SetLayout(dc, LAYOUT_RTL);
       Anisotropic(dc, 1, 1, 2, 2);
       SetViewportOrgEx(dc, 3, 1, nullptr);
     }},
    {"right to left flipped in x",
     [](HDC dc) {
       SetLayout(dc, LAYOUT_RTL);
       Anisotropic(dc, 1, 1, -1, 1);
       SetViewportOrgEx(dc, 40, 0, nullptr);
     }},
    {"right to left with origins",
     [](HDC dc) {
       SetLayout(dc, LAYOUT_RTL);
       SetViewportOrgEx(dc, 5, 3, nullptr);
       SetWindowOrgEx(dc, 2, 1, nullptr);
     }},
    {"right to left with every part",
     [](HDC dc) {
       SetLayout(dc, LAYOUT_RTL);
       Anisotropic(dc, 2, 1, 3, -1);
       SetWindowOrgEx(dc, 3, 4, nullptr);
       SetViewportOrgEx(dc, 7, 30, nullptr);
     }},
    {"world scaled", [](HDC dc) { World(dc, XFORM{2, 0, 0, 3, 1, 2}); }},
    {"world rotated 10 degrees", [](HDC dc) { World(dc, XFORM{0.984808f, 0.173648f, -0.173648f, 0.984808f, 20, 2}); }},
    {"world rotated -30 degrees", [](HDC dc) { World(dc, XFORM{0.866025f, -0.5f, 0.5f, 0.866025f, 3, 25}); }},
    {"world rotated 90 degrees", [](HDC dc) { World(dc, XFORM{0, 1, -1, 0, 30, 0}); }},
    {"world mirrored", [](HDC dc) { World(dc, XFORM{-1, 0, 0, 1, 40, 0}); }},
    {"world sheared with a flipped viewport",
     [](HDC dc) {
       // XFORM lists eM11, eM12, eM21, eM22, eDx, eDy, and x' = x * eM11 + y * eM21 + eDx. Logical
       // (2, 2) thus becomes (22.3, 3.7) in page space, and the window and viewport settings apply
       // after that.
       World(dc, XFORM{1.5f, 0.25f, -0.5f, 1.25f, 20.3f, 0.7f});
       Anisotropic(dc, 2, 3, 3, -2);
       SetViewportOrgEx(dc, 0, 40, nullptr);
       SetWindowOrgEx(dc, -1, 2, nullptr);
     }},
    {"world rotated right to left",
     [](HDC dc) {
       SetLayout(dc, LAYOUT_RTL);
       World(dc, XFORM{0.984808f, 0.173648f, -0.173648f, 0.984808f, 5, 0});
     }},
    {"world multiplied left and right",
     [](HDC dc) {
       // A left multiply acts before the current transform and a right multiply after it. The
       // point (5, 7) goes to (-7, 5) by left, to (-11, 5) by the first transform and to (19, 11)
       // by right; swapping the two flags would give another result.
       World(dc, XFORM{2, 0, 0, 1, 3, 0});
       const XFORM left{0, 1, -1, 0, 0, 0}, right{1, 0, 0, 2, 30, 1};
       ModifyWorldTransform(dc, &left, MWT_LEFTMULTIPLY);
       ModifyWorldTransform(dc, &right, MWT_RIGHTMULTIPLY);
     }},
    {"world reset by the compatible mode",
     [](HDC dc) {
       // The result of the mode switch is dropped; whether the rotation outlives it shows in the
       // graphics mode and world values that State writes.
       World(dc, XFORM{0, 1, -1, 0, 30, 0});
       SetGraphicsMode(dc, GM_COMPATIBLE);
     }},
};

// Each conversion in format must be %ld, since the arguments are converted to long here whatever
// the width of LONG. Arguments beyond those the format uses are ignored, and text past 95
// characters is cut.
std::string Format(const char* format, long a, long b, long c = 0, long d = 0) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

// The canvas as one character a pixel: '.' untouched, '#' white, '+' black, a letter for a picture pixel.
std::string Pixels(const DibSectionDc& target) {
  // GDI may batch drawing calls, so they must be finished before the section's memory is read
  // directly.
  GdiFlush();
  DWORD* bits = static_cast<DWORD*>(target.bits());
  std::string out;
  // Rows of 32-bit pixels have no padding, so one index runs through the whole canvas.
  for (int i = 0; i < kSize * kSize; ++i) {
    const DWORD pixel = bits[i] & 0xFFFFFF;
    // Picture values 1 to 12 come out as 'b' to 'm', so the top row reads "bcde" and a mirrored
    // one "edcb".
    out += pixel == 0x123456 ? '.' : pixel == 0xFFFFFF ? '#' : pixel == 0 ? '+' : static_cast<char>('a' + pixel % 26);
    // Reading also repaints the canvas with the untouched colour, so the next drawing on the same
    // target starts from a blank one.
    bits[i] = 0x123456;
  }
  return out;
}

struct Target {
  DibSectionDc canvas{kSize, kSize};
  explicit Target(const Mapping& mapping) {
    // Called only for its repainting; the returned text is dropped.
    Pixels(canvas);
    mapping.apply(canvas.dc());
  }
  HDC dc() const { return canvas.dc(); }
};

// Whole thousandths keep float formatting out of the recorded text: 0.984808 gives 985 and
// -0.173648 gives -174.
long Thousandths(FLOAT value) { return std::lround(value * 1000.0); }

std::string State(HDC dc) {
  // Everything starts at zero, so a getter that fails without writing shows as zeros.
  POINT windowOrg{}, viewportOrg{};
  SIZE windowExt{}, viewportExt{};
  XFORM world{};
  GetWindowOrgEx(dc, &windowOrg);
  GetViewportOrgEx(dc, &viewportOrg);
  GetWindowExtEx(dc, &windowExt);
  GetViewportExtEx(dc, &viewportExt);
  GetWorldTransform(dc, &world);
  return Format("mode %ld layout %ld graphics %ld", GetMapMode(dc), static_cast<long>(GetLayout(dc)),
                GetGraphicsMode(dc)) +
         Format(" window %ld,%ld %ldx%ld", windowOrg.x, windowOrg.y, windowExt.cx, windowExt.cy) +
         Format(" viewport %ld,%ld %ldx%ld", viewportOrg.x, viewportOrg.y, viewportExt.cx, viewportExt.cy) +
         Format(" world %ld %ld %ld %ld", Thousandths(world.eM11), Thousandths(world.eM12), Thousandths(world.eM21),
                Thousandths(world.eM22)) +
         Format(" %ld %ld", Thousandths(world.eDx), Thousandths(world.eDy));
}

std::string Points(HDC dc, bool toDevice) {
  POINT points[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 7}, {-3, -3}, {10, 10}, {-1, -1}, {39, 39}, {40, 40},
                    {20, 20}, {1, 0}, {0, 1}, {100, -100}, {-1000, 2000}, {13, 27}};
  const int count = static_cast<int>(sizeof points / sizeof points[0]);
  // Both calls convert the array in place. The points are listed even after a refusal, which shows
  // what the call left in them.
  const BOOL ok = toDevice ? LPtoDP(dc, points, count) : DPtoLP(dc, points, count);
  std::string out = ok ? "ok" : "refused";
  for (const POINT& p : points) out += Format(" %ld,%ld", p.x, p.y);
  return out;
}

std::string ClipBox(HDC dc) {
  // GetClipBox answers in logical units, so the same canvas gives different numbers under each
  // mapping.
  RECT box{};
  const int kind = GetClipBox(dc, &box);
  return Format("%ld: ", kind, 0) + Format("%ld %ld %ld %ld", box.left, box.top, box.right, box.bottom);
}

// One-pixel rectangles along a row and a column, and a few of other shapes.
std::string Visible(HDC dc) {
  std::string out;
  // The positions are logical and character i stands for x = i - 3. Under an identity mapping that
  // would be three 0s, forty 1s and four 0s.
  for (int x = -3; x <= 43; ++x) {
    const RECT r{x, 5, x + 1, 6};
    out += RectVisible(dc, &r) ? '1' : '0';
  }
  out += ' ';
  for (int y = -3; y <= 43; ++y) {
    const RECT r{7, y, 8, y + 1};
    out += RectVisible(dc, &r) ? '1' : '0';
  }
  out += ' ';
  // In order: an empty rectangle, one inverted on both axes, one before the near corner, the
  // pixels at (39, 39) and (0, 0), and one inverted in x only.
  const RECT shapes[] = {{2, 2, 2, 5}, {5, 5, 2, 2}, {-5, -5, -1, -1}, {39, 39, 40, 40}, {0, 0, 1, 1}, {30, 2, 10, 3}};
  for (const RECT& r : shapes) out += RectVisible(dc, &r) ? '1' : '0';
  return out;
}

// Blits whose extents reach back far from a point near the edge of a small surface, through a DC that mirrors or
// flips and scales down: where they land, against the device box LPtoDP gives their corners.
struct EdgeBlit {
  const char* name;
  int width, height;  // of the target
  void (*apply)(HDC dc);
  // The extents may be negative and then reach back from (x, y).
  int x, y, cx, cy;
  DWORD rop;
};

const EdgeBlit kEdgeBlits[] = {
    {"edge blit mirrored in x and scaled down", 5, 5,
     [](HDC dc) {
       Anisotropic(dc, -3972, 3069, 3193, 2227);
       SetWindowOrgEx(dc, 64, 4, nullptr);
       SetViewportOrgEx(dc, 4, 4, nullptr);
     },
     4, 4, -93, -106, BLACKNESS},
    {"edge blit flipped in y and scaled down", 7, 12,
     [](HDC dc) {
       Anisotropic(dc, 5, 5, 1, -1);
       // Equal window and viewport origins pin the point (6, 6) to itself whatever the scale. The
       // extents of -106, scaled down by 5 with y flipped, then reach about 21 pixels left and 21
       // down, past the 7 x 12 surface.
       SetWindowOrgEx(dc, 6, 6, nullptr);
       SetViewportOrgEx(dc, 6, 6, nullptr);
     },
     6, 6, -106, -106, WHITENESS},
    {"edge blit copied flipped in y", 7, 12,
     [](HDC dc) {
       // Logical y lands at 11 - y, so the edges 2 and 5 of the blit go to 9 and 6.
       Anisotropic(dc, 1, 1, 1, -1);
       SetViewportOrgEx(dc, 0, 11, nullptr);
     },
     1, 2, 4, 3, SRCCOPY},
    {"edge blit copied scaled 3 by 2", 7, 12, [](HDC dc) { Anisotropic(dc, 1, 1, 3, 2); }, 0, 1, 2, 3, SRCCOPY},
    {"edge blit copied mirrored in x from the right", 7, 12,
     [](HDC dc) {
       Anisotropic(dc, 1, 1, -1, 1);
       SetViewportOrgEx(dc, 6, 0, nullptr);
     },
     1, 1, 4, 3, SRCCOPY},
};

// A surface of any size as one character a pixel, as Pixels does.
std::string SurfacePixels(const DibSectionDc& target, int width, int height) {
  // Unlike Pixels, this leaves the surface as it is, so the caller fills it beforehand.
  GdiFlush();
  const DWORD* bits = static_cast<const DWORD*>(target.bits());
  std::string out;
  for (int i = 0; i < width * height; ++i) {
    const DWORD pixel = bits[i] & 0xFFFFFF;
    out += pixel == 0x123456 ? '.' : pixel == 0xFFFFFF ? '#' : pixel == 0 ? '+' : static_cast<char>('a' + pixel % 26);
  }
  return out;
}

// What the blit returned, the device points LPtoDP gives its corners, and the surface after it.
std::string ObserveEdgeBlit(const EdgeBlit& blit) {
  DibSectionDc target(blit.width, blit.height);
  if (target.bits() == nullptr) return "no surface";
  DWORD* bits = static_cast<DWORD*>(target.bits());
  for (int i = 0; i < blit.width * blit.height; ++i) bits[i] = 0x123456;
  blit.apply(target.dc());
  // The second corner is the exclusive one, x + cx and y + cy, and is taken in logical units
  // before LPtoDP overwrites both points.
  POINT corners[2] = {{blit.x, blit.y}, {blit.x + blit.cx, blit.y + blit.cy}};
  LPtoDP(target.dc(), corners, 2);
  // 4 x 5; the pixel in column c of row r holds 1 + c + 4 r.
  const DibSectionDc source(4, 5);
  if (source.bits() == nullptr) return "no source";
  for (int i = 0; i < 20; ++i) static_cast<DWORD*>(source.bits())[i] = static_cast<DWORD>(1 + i);
  // BitBlt stretches when the target's mapping scales, as the source DC keeps its default one.
  // BLACKNESS and WHITENESS do not use the source.
  const BOOL drawn = BitBlt(target.dc(), blit.x, blit.y, blit.cx, blit.cy, source.dc(), 0, 0, blit.rop);
  return Format("%ld, corners %ld,%ld ", drawn, corners[0].x, corners[0].y) +
         Format("%ld,%ld ", corners[1].x, corners[1].y) + SurfacePixels(target, blit.width, blit.height);
}

}  // namespace

std::vector<MappingObservation> ObserveMappings() {
  std::vector<MappingObservation> out;
  const Picture picture = MakePicture();
  // A 32-bit BI_RGB picture has no colour table, so nothing after the header is needed through
  // this pointer.
  const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(&picture.header);
  for (const Mapping& mapping : kMappings) {
    const std::string name = mapping.name;
    {
      Target target(mapping);
      const HDC dc = target.dc();
      out.push_back({name + ": state", State(dc)});
      out.push_back({name + ": LPtoDP", Points(dc, true)});
      out.push_back({name + ": DPtoLP", Points(dc, false)});
      out.push_back({name + ": GetClipBox", ClipBox(dc)});
      out.push_back({name + ": RectVisible", Visible(dc)});
      // The second rectangle has left and right swapped, and the third runs past both sides of an
      // unscaled canvas.
      const RECT fill{2, 2, 8, 6}, reversed{8, 12, 2, 16}, wide{-3, 20, 50, 23};
      FillRect(dc, &fill, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      FillRect(dc, &reversed, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      FillRect(dc, &wide, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      out.push_back({name + ": FillRect", Pixels(target.canvas)});
      // The three pictures share one canvas: one upright, one with negative extents that mirror it
      // on both axes, and a 2 x 2 part. Source y counts from the bottom row of a bottom-up DIB, so
      // that part holds g, h over k, l.
      StretchDIBits(dc, 2, 2, 4, 3, 0, 0, 4, 3, picture.pixels, info, DIB_RGB_COLORS, SRCCOPY);
      StretchDIBits(dc, 14, 20, -4, -3, 0, 0, 4, 3, picture.pixels, info, DIB_RGB_COLORS, SRCCOPY);
      StretchDIBits(dc, 20, 8, 2, 2, 1, 0, 2, 2, picture.pixels, info, DIB_RGB_COLORS, SRCCOPY);
      out.push_back({name + ": StretchDIBits", Pixels(target.canvas)});
    }
    {
      // A fresh DC and canvas, so the clipping below cannot affect the observations above.
      Target target(mapping);
      const HDC dc = target.dc();
      const int kind = IntersectClipRect(dc, 2, 2, 9, 6);
      out.push_back({name + ": IntersectClipRect", Format("%ld, box ", kind, 0) + ClipBox(dc) + " " + Visible(dc)});
      // Far larger than the canvas under each mapping, so what turns white is the clipping region
      // itself.
      const RECT all{-100000, -100000, 100000, 100000};
      FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      out.push_back({name + ": clipped FillRect", Pixels(target.canvas)});
    }
  }
  // These run on surfaces of their own, outside the mapping loop, and always come last in the
  // list.
  for (const EdgeBlit& blit : kEdgeBlits) out.push_back({blit.name, ObserveEdgeBlit(blit)});
  return out;
}
