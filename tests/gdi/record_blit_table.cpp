// Records the blit table on real GDI: run under Wine (or Windows), it draws every case of the grid below and
// prints one line per case (see blit_table.h). Kept to regenerate tests/gdi/data/blit_table.txt and, with the
// argument "extremes", tests/gdi/data/blit_table_extremes.txt (lines other than the table's, as a crashing
// child's debugger output, are dropped), and with "shrinks", tests/gdi/data/blit_table_shrinks.txt:
//   wine build/mingw-x64/bin/record_blit_table.exe > tests/gdi/data/blit_table.txt
//   wine build/mingw-x64/bin/record_blit_table.exe extremes | grep -E '^(# |[a-z]+[0-9]+ [SB] )' > ...extremes.txt
//   wine build/mingw-x64/bin/record_blit_table.exe shrinks > tests/gdi/data/blit_table_shrinks.txt
#include <fcntl.h>
#include <io.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <process.h>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "blit_table.h"

namespace {

constexpr int kW = 7, kH = 5;  // the source pictures
constexpr int kAt = 16;        // where the destination rectangle starts on the canvas

// Source origins inside, on and past every edge; sizes negative, zero, one and past the picture; destination
// sizes mirrored, shrunk, equal and enlarged.
const std::initializer_list<int> kOriginsX = {-8, -1, 0, 1, 3, kW - 1, kW, kW + 1};
const std::initializer_list<int> kSizesX = {-kW - 2, -kW, -3, -1, 0, 1, 2, kW, kW + 2};
const std::initializer_list<int> kDestSizesX = {-2 * kW, -kW, -3, -1, 0, 1, 2, kW, 2 * kW};
const std::initializer_list<int> kOriginsY = {-8, -1, 0, 1, 2, kH - 1, kH, kH + 1};
const std::initializer_list<int> kSizesY = {-kH - 2, -kH, -3, -1, 0, 1, 2, kH, kH + 2};
const std::initializer_list<int> kDestSizesY = {-2 * kH, -kH, -3, -1, 0, 1, 2, kH, 2 * kH};

const std::initializer_list<DWORD> kSourceRops = {SRCAND, SRCPAINT, SRCINVERT, SRCERASE, NOTSRCCOPY, NOTSRCERASE,
                                                  MERGEPAINT, MERGECOPY, 0x00990066 /* DSxn */};
const std::initializer_list<DWORD> kOtherRops = {PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS};

// Names each case by its group and its number within the group.
struct Recorder {
  std::vector<BlitTableCase> cases;
  std::map<std::string, int> counts;
  void Add(const std::string& group, BlitTableCase c) {
    c.name = group + std::to_string(counts[group]++);
    cases.push_back(c);
  }
};

BlitTableCase Stretch(const char* picture, DWORD rop, int x, int y, int w, int h, int xs, int ys, int ws, int hs) {
  BlitTableCase c;
  c.op = 'S';
  c.picture = picture;
  c.rop = rop;
  c.x = x, c.y = y, c.w = w, c.h = h, c.xs = xs, c.ys = ys, c.ws = ws, c.hs = hs;
  return c;
}

BlitTableCase Blt(const char* picture, DWORD rop, int x, int y, int w, int h, int xs, int ys) {
  BlitTableCase c = Stretch(picture, rop, x, y, w, h, xs, ys, w, h);
  c.op = 'B';
  return c;
}

// A handful of coordinate sets that touch every rule at once: plain, enlarged, shrunk, mirrored either way,
// sticking out of the picture, one pixel high and wide.
struct Coords {
  int x, y, w, h, xs, ys, ws, hs;
};
const Coords kSample[] = {
    {kAt, kAt, kW, kH, 0, 0, kW, kH},          {kAt, kAt, 3, 2, 1, 1, 3, 2},
    {kAt, kAt, 2 * kW, 2 * kH, 0, 0, kW, kH},  {kAt, kAt, 3, 2, 0, 0, kW, kH},
    {kAt, kAt, -kW, kH, 0, 0, kW, kH},         {kAt, kAt, kW, -kH, 0, 0, kW, kH},
    {kAt, kAt, kW, kH, 3, 2, -kW, -kH},        {kAt, kAt, 4, 3, -2, -1, 4, 3},
    {kAt, kAt, 4, 3, 5, 4, 4, 3},              {kAt, kAt, 1, 1, 2, 2, 3, 3},
    {kAt, kAt, 10, 1, 0, 3, kW, 1},            {kAt, kAt, -10, -8, 6, 4, -5, -3},
    {kAt, kAt, 0, kH, 0, 0, kW, kH},           {kAt, kAt, kW, kH, 0, 0, 0, kH},
};

void Grids(Recorder& r) {
  // One axis at a time, the other a plain copy of two rows or three columns.
  for (int xs : kOriginsX)
    for (int ws : kSizesX)
      for (int w : kDestSizesX) r.Add("sx", Stretch("b32", SRCCOPY, kAt, kAt, w, 2, xs, 0, ws, 2));
  for (const char* picture : {"b32", "t32"})
    for (int ys : kOriginsY)
      for (int hs : kSizesY)
        for (int h : kDestSizesY)
          r.Add(picture[0] == 'b' ? "sy" : "ty", Stretch(picture, SRCCOPY, kAt, kAt, 3, h, 0, ys, 3, hs));
  // Other raster operations read a top-down picture differently.
  for (int ys : kOriginsY)
    for (int hs : kSizesY)
      for (int h : {-kH, -1, 1, kH, 2 * kH}) r.Add("tyo", Stretch("t32", SRCPAINT, kAt, kAt, 3, h, 0, ys, 3, hs));
  // Equal negative sizes, copied or stretched on the other axis, from pictures stored either way.
  const struct {
    int w, xs, ws;
  } acrosses[] = {{3, 0, 3}, {6, 0, 3}, {-3, 4, -3}};
  for (const char* picture : {"b32", "t32"})
    for (DWORD rop : {SRCCOPY, SRCPAINT})
      for (int ys : {-1, 0, 1, kH - 1, kH, kH + 1})
        for (int hs : {-3, -1})
          for (const auto& a : acrosses) r.Add("neg", Stretch(picture, rop, kAt, kAt, a.w, hs, a.xs, ys, a.ws, hs));
  for (const char* picture : {"b32", "t32"})
    for (DWORD rop : {SRCCOPY, SRCPAINT})
      for (int xs : {-1, 0, 1, kW - 1, kW})
        for (int ws : {-3, -1}) r.Add("neg", Stretch(picture, rop, kAt, kAt, ws, 2, xs, 1, ws, 2));
  // Both axes at once.
  for (const char* picture : {"b32", "t32"})
    for (int xs : {-1, 0, kW - 1})
      for (int ws : {-kW, 3})
        for (int w : {-kW, 2 * kW})
          for (int ys : {-1, 0, kH - 1})
            for (int hs : {-kH, 2})
              for (int h : {-kH, 2 * kH}) r.Add("sxy", Stretch(picture, SRCCOPY, kAt, kAt, w, h, xs, ys, ws, hs));
  // Picture formats and run-length pictures.
  for (const char* picture : {"b24", "t24", "b8", "t8", "r8", "r8h", "r4"})
    for (const Coords& k : kSample)
      for (DWORD rop : {SRCCOPY, SRCINVERT})
        r.Add("fmt", Stretch(picture, rop, k.x, k.y, k.w, k.h, k.xs, k.ys, k.ws, k.hs));
  // Raster operations.
  for (const char* picture : {"b32", "t32"}) {
    for (DWORD rop : kSourceRops)
      for (const Coords& k : kSample) r.Add("rop", Stretch(picture, rop, k.x, k.y, k.w, k.h, k.xs, k.ys, k.ws, k.hs));
    for (DWORD rop : kOtherRops)
      for (int i : {0, 4, 7, 12})
        r.Add("rop", Stretch(picture, rop, kSample[i].x, kSample[i].y, kSample[i].w, kSample[i].h, kSample[i].xs,
                             kSample[i].ys, kSample[i].ws, kSample[i].hs));
  }
  // Destinations past the canvas' edges.
  for (int x : {-20, -5, -1, 28, 31, 32})
    for (int w : {kW, 2 * kW, -kW}) {
      r.Add("edge", Stretch("b32", SRCCOPY, x, x, w, w > 0 ? kH : -kH, 0, 0, kW, kH));
      r.Add("bedge", Blt("b32", SRCCOPY, x, x, w, w > 0 ? kH : -kH, 0, 0));
    }
  // Clipped destinations.
  const char* clips[] = {"i18,17,21,19", "i0,0,17,32", "i20,0,32,32", "i5,5,5,5", "g17,15,40,19",
                         "g0,18,32,40/i19,0,22,32", "g14,14,18,18/i0,0,32,32"};
  for (const char* clip : clips) {
    for (const Coords& k : kSample) {
      BlitTableCase c = Stretch("b32", SRCCOPY, k.x, k.y, k.w, k.h, k.xs, k.ys, k.ws, k.hs);
      c.clip = clip;
      r.Add("clip", c);
    }
    for (const Coords& k : {Coords{kAt, kAt, kW, kH, 0, 0, 0, 0}, Coords{kAt, kAt, -kW, -kH, 0, 0, 0, 0},
                            Coords{kAt, kAt, 4, 3, 2, 1, 0, 0}}) {
      BlitTableCase c = Blt("b32", SRCCOPY, k.x, k.y, k.w, k.h, k.xs, k.ys);
      c.clip = clip;
      r.Add("bclip", c);
    }
  }
  // BitBlt: one axis at a time, from bottom-up and top-down sections.
  for (const char* picture : {"b32", "t32"}) {
    for (int xs : kOriginsX)
      for (int w : kSizesX) r.Add("bx", Blt(picture, SRCCOPY, kAt, kAt, w, 2, xs, 1));
    for (int ys : kOriginsY)
      for (int h : kSizesY) r.Add("by", Blt(picture, SRCCOPY, kAt, kAt, 3, h, 2, ys));
  }
  for (DWORD rop : kSourceRops)
    for (const Coords& k : {Coords{kAt, kAt, kW, kH, 0, 0, 0, 0}, Coords{kAt, kAt, -4, 3, 1, 1, 0, 0},
                            Coords{kAt, kAt, 4, -3, 5, 4, 0, 0}, Coords{kAt, kAt, 4, 3, -2, -1, 0, 0}})
      r.Add("brop", Blt("b32", rop, k.x, k.y, k.w, k.h, k.xs, k.ys));
  for (DWORD rop : kOtherRops) r.Add("brop", Blt("b32", rop, kAt, kAt, -4, 3, 1, 1));
  // Run-length data cut short by biSizeImage: every length, copied from the origin (skips stay untouched) and
  // from elsewhere.
  for (const char* stream : {"r8h", "r4", "r8"}) {
    const int bytes = BlitPictureDataSize(stream);
    for (int n = 0; n <= bytes + 1; ++n) {
      const std::string picture = std::string(stream) + "/" + std::to_string(n);
      r.Add("cut", Stretch(picture.c_str(), SRCCOPY, kAt, kAt, kW, kH, 0, 0, kW, kH));
      if (n % 3 == 0 || n == bytes - 1)
        r.Add("cutx", Stretch(picture.c_str(), SRCCOPY, kAt, kAt, kW, kH, 0, 0, kW + 1, kH));
    }
  }
  // Shrunk and mirrored across, stretched down: a negative destination width under a wider positive source, from
  // source columns inside and sticking out at either end, rows inside and sticking out of the picture.
  const struct {
    int w, ws;
  } mirroredShrinks[] = {{-2, 3}, {-3, 5}, {-2, 5}, {-1, 3}};
  const struct {
    int ys, hs, h;
  } downStretches[] = {{0, 2, 3}, {1, 2, 5}, {2, 3, 7}, {4, 2, 3}};
  for (const char* picture : {"b32", "t32"})
    for (DWORD rop : {SRCCOPY, SRCPAINT})
      for (int xs : {-1, 0, 1, 3, 5})
        for (const auto& across : mirroredShrinks)
          for (const auto& down : downStretches)
            r.Add("mir", Stretch(picture, rop, 22, 20, across.w, down.h, xs, down.ys, across.ws, down.hs));
  // The same blit elsewhere on the canvas, partly off it, and from the other picture formats.
  for (const char* picture : {"b32", "t32"})
    for (const Coords& k : {Coords{16, 16, -2, 3, 1, 0, 3, 2}, Coords{1, 0, -2, 3, 1, 0, 3, 2},
                            Coords{0, 30, -2, 3, 1, 0, 3, 2}, Coords{31, 20, -3, 3, 2, 1, 5, 2},
                            Coords{22, 20, -2, -3, 1, 0, 3, -2}, Coords{22, 20, -2, 3, 1, 2, 3, -2}})
      for (DWORD rop : {SRCCOPY, SRCINVERT})
        r.Add("mir", Stretch(picture, rop, k.x, k.y, k.w, k.h, k.xs, k.ys, k.ws, k.hs));
  for (const char* picture : {"b24", "t24", "b8", "t8", "r8", "r8h", "r4"})
    for (DWORD rop : {SRCCOPY, SRCINVERT}) r.Add("mir", Stretch(picture, rop, 22, 20, -2, 3, 1, 0, 3, 2));
}

// Shrinks to one and two pixels on each axis and on both, under every raster operation, from every picture
// format; and unscaled copies of part of the run-length pictures, from their origin and from elsewhere.
void Shrinks(Recorder& r) {
  const char* const pictures[] = {"b32", "t32", "b24", "t24", "b8", "t8", "b4", "t4", "r8", "r8h", "r4", "r4h"};
  std::vector<DWORD> rops = {SRCCOPY};
  rops.insert(rops.end(), kSourceRops);
  const Coords shrinks[] = {
      // columns: 3 to 1 and 2, 7 to 1 and 2, 5 to 2, mirrored 3 to 1 and 2
      {kAt, kAt, 1, 2, 0, 0, 3, 2},   {kAt, kAt, 1, 2, 2, 1, 3, 2},   {kAt, kAt, 2, 2, 0, 0, 3, 2},
      {kAt, kAt, 2, 2, 4, 2, 3, 2},   {kAt, kAt, 1, 3, 0, 1, kW, 3},  {kAt, kAt, 2, 3, 0, 1, kW, 3},
      {kAt, kAt, 2, 1, 1, 3, 5, 1},   {kAt, kAt, -1, 2, 1, 0, 3, 2},  {kAt, kAt, -2, 2, 1, 0, 3, 2},
      // rows: 3 to 1 and 2, 5 to 1 and 2, mirrored 3 to 1
      {kAt, kAt, 3, 1, 0, 0, 3, 3},   {kAt, kAt, 3, 1, 2, 2, 3, 3},   {kAt, kAt, 3, 2, 0, 0, 3, 3},
      {kAt, kAt, 3, 2, 1, 1, 3, 3},   {kAt, kAt, 3, 1, 0, 0, 3, kH},  {kAt, kAt, 3, 2, 0, 0, 3, kH},
      {kAt, kAt, 3, -1, 0, 1, 3, 3},
      // both
      {kAt, kAt, 1, 1, 0, 0, 3, 3},   {kAt, kAt, 1, 1, 0, 0, kW, kH}, {kAt, kAt, 2, 2, 0, 0, kW, kH},
      {kAt, kAt, 2, 1, 1, 1, 5, 3},   {kAt, kAt, -2, -2, 0, 0, kW, kH},
  };
  for (const char* picture : pictures)
    for (DWORD rop : rops)
      for (const Coords& k : shrinks)
        r.Add("shr", Stretch(picture, rop, k.x, k.y, k.w, k.h, k.xs, k.ys, k.ws, k.hs));
  for (const char* picture : pictures)
    for (DWORD rop : kOtherRops) r.Add("shr", Stretch(picture, rop, kAt, kAt, 1, 1, 0, 0, 3, 3));
  // Part of a run-length picture, unscaled: skipped pixels, ends of line and the end of the picture inside,
  // before and after the part, which starts at the origin or elsewhere and is narrower or lower than the picture
  // (or reaches past it).
  for (const char* picture : {"r8h", "r4h", "r8", "r4", "r4o"})
    for (DWORD rop : {SRCCOPY, SRCINVERT})
      for (int xs : {0, 1, 3, 6})
        for (int ys : {0, 1, 2, 4})
          for (int w : {1, 2, 3, 5, kW})
            for (int h : {1, 2, 3, kH}) {
              if (rop != SRCCOPY && (xs % 3 != 0 || w % 2 == 0)) continue;
              r.Add("part", Stretch(picture, rop, kAt, kAt, w, h, xs, ys, w, h));
            }
  // Records of odd lengths at four bits, drawn whole, keeping and painting the skipped pixels, and scaled.
  for (DWORD rop : {SRCCOPY, SRCINVERT})
    for (const Coords& k : {Coords{kAt, kAt, kW, kH, 0, 0, kW, kH}, Coords{kAt, kAt, 2 * kW, kH, 0, 0, kW, kH},
                            Coords{kAt, kAt, kW + 2, kH, 0, 0, kW + 2, kH}, Coords{kAt, kAt, kW, kH, -1, 0, kW, kH}})
      r.Add("odd", Stretch("r4o", rop, k.x, k.y, k.w, k.h, k.xs, k.ys, k.ws, k.hs));
}

// Coordinates and sizes at the ends of the int range and around the powers of two where sums of two of them
// leave 32 bits, each axis alone against plain numbers on the other, then a few on both axes at once.
void Extremes(Recorder& r) {
  const std::initializer_list<int> extremes = {INT_MIN,   INT_MIN + 1, -(1 << 30), -(1 << 28),  -(1 << 27) - 1, -(1 << 27),
                                          1 << 27,   (1 << 27) + 1, 1 << 28,  1 << 30,     INT_MAX - 1,    INT_MAX};
  auto withFar = [&extremes](std::initializer_list<int> plain) {
    std::vector<int> values(extremes);
    values.insert(values.end(), plain);
    return values;
  };
  for (DWORD rop : {SRCCOPY, SRCPAINT}) {
    for (int x : withFar({kAt}))
      for (int w : withFar({-kW, kW, 2 * kW})) r.Add("farx", Stretch("b32", rop, x, kAt, w, 2, 0, 0, kW, 2));
    for (int xs : withFar({0, -1, 3}))
      for (int ws : withFar({-kW, kW, 3}))
        for (int w : {kW, -kW}) r.Add("farsx", Stretch("b32", rop, kAt, kAt, w, 2, xs, 1, ws, 2));
    for (const char* picture : {"b32", "t32"}) {
      for (int y : withFar({kAt}))
        for (int h : withFar({-kH, kH, 2 * kH})) r.Add("fary", Stretch(picture, rop, kAt, y, 3, h, 0, 0, 3, kH));
      for (int ys : withFar({0, -1, 2}))
        for (int hs : withFar({-kH, kH, 3}))
          for (int h : {kH, -kH}) r.Add("farsy", Stretch(picture, rop, kAt, kAt, 3, h, 1, ys, 3, hs));
    }
  }
  const int k27 = 1 << 27, k28 = 1 << 28, k30 = 1 << 30;
  const Coords both[] = {
      {-k27, -k27, k28, k28, 0, 0, kW, kH},          {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, kW, kH},
      {INT_MAX, INT_MAX, kW, kH, 0, 0, kW, kH},      {0, 0, INT_MAX, INT_MAX, 0, 0, kW, kH},
      {0, 0, INT_MIN, INT_MIN, 0, 0, kW, kH},        {31, 31, INT_MIN, INT_MIN, 0, 0, kW, kH},
      {0, 0, 4, 4, 0, 0, INT_MAX, INT_MAX},          {0, 0, 4, 4, 0, 0, INT_MIN, INT_MIN},
      {0, 0, 4, 4, INT_MIN, INT_MAX, kW, kH},        {kAt, kAt, 4, 4, 0, 0, k28, k28},
      {0, 0, 32, 32, -k27, -k27, k28, k28},          {0, 0, 32, 32, -k30, -k30, INT_MAX, INT_MAX},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {-k30, -k30, INT_MAX, INT_MAX, -k30, -k30, INT_MAX, INT_MAX},
      {k30, k30, INT_MIN, INT_MIN, 0, 0, kW, kH},    {-k28, -k28, k28 + 32, k28 + 32, 0, 0, kW, kH},
      {k28, k28, -k28 - 8, -k28 - 8, 0, 0, kW, kH},  {-k27 + 16, -k27 + 16, k27, k27, 0, 0, kW, kH},
  };
  for (const char* picture : {"b32", "t32"})
    for (DWORD rop : {SRCCOPY, SRCPAINT})
      for (const Coords& k : both) r.Add("far", Stretch(picture, rop, k.x, k.y, k.w, k.h, k.xs, k.ys, k.ws, k.hs));
}

}  // namespace

// Cases that bring GDI itself down (Wine 8 divides by zero on some of the extreme ones) cannot be recorded, so the
// table is drawn by child runs of this program, each from a case on ("--from N"), that note in a progress file
// the case they are about to draw. A child that dies leaves that case's number there: it is written as a comment
// (the replay skips it) and the next child starts after it.
int RunCases(const std::vector<BlitTableCase>& cases, size_t from, const char* progressPath) {
  for (size_t i = from; i < cases.size(); ++i) {
    if (FILE* progress = std::fopen(progressPath, "w")) {
      std::fprintf(progress, "%zu\n", i);
      std::fclose(progress);
    }
    const BlitTableCase& c = cases[i];
    BlitTableOutcome outcome;
    if (!RunBlitCase(c, &outcome)) {
      std::fprintf(stderr, "case %s could not be drawn\n", c.name.c_str());
      return 1;
    }
    std::printf("%s\n", FormatBlitLine(c, outcome).c_str());
    std::fflush(stdout);
  }
  return 0;
}

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // the table's lines end in LF alone
  const bool extremes = argc >= 2 && std::strcmp(argv[1], "extremes") == 0;
  const bool shrinks = argc >= 2 && std::strcmp(argv[1], "shrinks") == 0;
  const char* set = extremes ? "extremes" : shrinks ? "shrinks" : "grid";
  Recorder recorder;
  if (extremes)
    Extremes(recorder);
  else if (shrinks)
    Shrinks(recorder);
  else
    Grids(recorder);
  if (argc == 5 && std::strcmp(argv[2], "--from") == 0)
    return RunCases(recorder.cases, std::strtoul(argv[3], nullptr, 10), argv[4]);

  std::string system = "Windows";
  using Version = const char*(__cdecl*)();
  if (HMODULE ntdll = GetModuleHandleA("ntdll.dll")) {
    if (auto version = reinterpret_cast<Version>(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version"))))
      system = std::string("Wine ") + version();
  }
  std::printf("# Blit table recorded by record_blit_table.exe%s (tests/gdi/record_blit_table.cpp), mingw-w64 %s build,"
              " on %s. Format: tests/gdi/blit_table.h.\n",
              extremes ? " extremes" : shrinks ? " shrinks" : "", sizeof(void*) == 8 ? "x64" : "x86", system.c_str());
  std::fflush(stdout);
  char progressPath[MAX_PATH], directory[MAX_PATH];
  if (!GetTempPathA(MAX_PATH, directory) || !GetTempFileNameA(directory, "blt", 0, progressPath)) return 1;
  size_t from = 0;
  int status = 0;
  while (from < recorder.cases.size()) {
    const std::string start = std::to_string(from);
    const intptr_t exitCode = _spawnl(_P_WAIT, argv[0], argv[0], set, "--from", start.c_str(), progressPath, nullptr);
    if (exitCode == 0) break;
    size_t died = recorder.cases.size();
    if (FILE* progress = std::fopen(progressPath, "r")) {
      if (std::fscanf(progress, "%zu", &died) != 1) died = recorder.cases.size();
      std::fclose(progress);
    }
    if (exitCode == 1 || died < from || died >= recorder.cases.size()) {
      status = 1;
      break;
    }
    std::printf("# %s = GDI died drawing it (exit code 0x%lX)\n", FormatBlitCase(recorder.cases[died]).c_str(),
                static_cast<unsigned long>(exitCode));
    std::fflush(stdout);
    from = died + 1;
  }
  DeleteFileA(progressPath);
  return status;
}
