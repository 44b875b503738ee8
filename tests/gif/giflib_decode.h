// The first image of a GIF in memory as giflib decodes it, as RGB rows: the peer that the corpus and the
// benchmark hold this library's decoder against. giflib's fastest road: the record loop with DGifGetLine.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <vector>

struct GiflibSource {
  const uint8_t* data;
  size_t size;
  size_t position;
};

inline int GiflibRead(GifFileType* gif, GifByteType* out, int count) {
  GiflibSource* source = static_cast<GiflibSource*>(gif->UserData);
  size_t n = size_t(count);
  if (n > source->size - source->position) n = source->size - source->position;
  memcpy(out, source->data + source->position, n);
  source->position += n;
  return int(n);
}

// Decodes into rgb (width x height x 3, top row first); false when giflib refuses the file. indexRow is scratch.
inline bool GiflibFirstImage(const uint8_t* data, size_t size, int* width, int* height, std::vector<uint8_t>* rgb,
                             std::vector<GifPixelType>* indexRows) {
  GiflibSource source{data, size, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, GiflibRead, &error);
  if (!gif) return false;
  bool ok = false;
  GifRecordType record;
  while (DGifGetRecordType(gif, &record) == GIF_OK && record != TERMINATE_RECORD_TYPE) {
    if (record == EXTENSION_RECORD_TYPE) {
      int code;
      GifByteType* extension;
      if (DGifGetExtension(gif, &code, &extension) != GIF_OK) break;
      while (extension && DGifGetExtensionNext(gif, &extension) == GIF_OK) {
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) != GIF_OK) break;
    const int w = gif->Image.Width, h = gif->Image.Height;
    const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
    if (!map || w <= 0 || h <= 0) break;
    indexRows->resize(size_t(w) * size_t(h));
    static const int kFirst[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    ok = true;
    if (gif->Image.Interlace) {
      for (int pass = 0; pass < 4 && ok; ++pass)
        for (int y = kFirst[pass]; y < h && ok; y += kStep[pass])
          ok = DGifGetLine(gif, indexRows->data() + size_t(y) * size_t(w), w) == GIF_OK;
    } else {
      for (int y = 0; y < h && ok; ++y) ok = DGifGetLine(gif, indexRows->data() + size_t(y) * size_t(w), w) == GIF_OK;
    }
    if (!ok) break;
    rgb->resize(size_t(w) * size_t(h) * 3);
    uint8_t* out = rgb->data();
    const GifColorType* colors = map->Colors;
    const int count = map->ColorCount;
    for (size_t i = 0; i < indexRows->size(); ++i) {
      const int index = (*indexRows)[i];
      const GifColorType c = index < count ? colors[index] : GifColorType{0, 0, 0};
      out[3 * i] = c.Red;
      out[3 * i + 1] = c.Green;
      out[3 * i + 2] = c.Blue;
    }
    *width = w;
    *height = h;
    break;
  }
  DGifCloseFile(gif, &error);
  return ok;
}
