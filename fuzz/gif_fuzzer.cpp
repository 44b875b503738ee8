// Fuzzes the GIF path from memory: the stream reader and DIB conversion on the input as a file, by the plain
// decoder and separate steps and by the drawing road, which must agree on the rows and the table they leave; and the same input as
// image data decoded by the bulk decoder and by the plain LzwNextIndex loop, which must agree on every
// pixel and on the decoder state they leave.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gif/gif_dib.h"
#include "gif_fuzz_claims.h"
#include "gif/gif_reader.h"
#include "gif/gif_state.h"
#include "gif_dib_reference.h"
#include "gif_reference.h"

namespace {

// Small enough that every input decodes quickly.
constexpr uint64_t kFuzzRasterLimit = 3u << 20;

// The input as a file, by the separate conversion steps and by the drawing road: the same DIB rows (pad bytes
// aside), the same size, and the same global colour table left for later calls.
void DecodeAsFile(const uint8_t* data, size_t size) {
  GifColorTable before;
  if (!TakeGlobalColorTable(&before)) __builtin_trap();
  GifStream stream;
  OpenGifMemoryStream(&stream, data, size);
  int width = 0, height = 0;
  uint8_t* raster = ReferenceDecodeGifStream(&stream, &width, &height, kFuzzRasterLimit);
  int stride = 0;
  uint8_t* rows = nullptr;
  if (raster) {
    SwapRedBlue(raster, width, height);
    rows = PadRows(raster, width, height, &stride);
    free(raster);
    if (rows && !FlipRows(rows, stride, height)) __builtin_trap();
  }
  GifColorTable separate;
  if (!TakeGlobalColorTable(&separate)) __builtin_trap();

  GifGlobalEntries restore;
  restore.table = before;
  restore.count = 256;
  GiveBackGlobalColorTable(restore);
  OpenGifMemoryStream(&stream, data, size);
  GifImageSize image{};
  uint8_t* fusedRows = DecodeGifDibRowsFrom(&stream, kFuzzRasterLimit, &image);
  GifColorTable fused;
  if (!TakeGlobalColorTable(&fused)) __builtin_trap();
  if ((fusedRows != nullptr) != (rows != nullptr) || memcmp(&separate, &fused, sizeof(GifColorTable)) != 0)
    __builtin_trap();
  if (rows) {
    if (image.width != width || image.height != height || image.stride != stride) __builtin_trap();
    for (int y = 0; y < height; ++y)
      if (memcmp(rows + size_t(y) * size_t(stride), fusedRows + size_t(y) * size_t(stride), 3 * size_t(width)) != 0)
        __builtin_trap();
  }
  free(rows);
  ReleaseGifDibRows(fusedRows);
}

struct After {
  int fields[11];
  uint16_t prefixTable[4096];
  uint8_t suffixTable[4096];
  uint8_t pixelStack[8192];
  long consumed;
  int result;
};

// Decodes into raster and records in after (padding bytes included, so that two records compare whole).
void FillOnce(const uint8_t* data, size_t size, uint8_t* raster, int width, int height, const GifColorTable& table,
              bool interlaced, bool bulk, After* out) {
  GifStream stream;
  OpenGifMemoryStream(&stream, data, size);
  memset(raster, 0, size_t(GifRasterBytes(width, height)));
  memset(out, 0, sizeof *out);
  After& after = *out;
  static LzwDecoderState decoder;
  memset(&decoder, 0, sizeof decoder);
  after.result = bulk ? FillRaster(&stream, &decoder, raster, width, height, &table, interlaced)
                      : ReferenceFillRaster(&stream, &decoder, raster, width, height, &table, interlaced);
  after.consumed = long(stream.next - data);
  const LzwDecoderState& z = decoder;
  const int fields[11] = {z.bitPosition, z.bitEnd, z.dataEnded, z.codeSize, z.codeLimit, z.nextCode, z.previousCode,
                          z.firstByte, z.stackTop, z.firstCodePending, z.emptySubBlockSeen};
  memcpy(after.fields, fields, sizeof fields);
  memcpy(after.prefixTable, z.prefixTable, sizeof z.prefixTable);
  memcpy(after.suffixTable, z.suffixTable, sizeof z.suffixTable);
  memset(after.pixelStack, 0, sizeof after.pixelStack);
  memcpy(after.pixelStack, z.pixelStack, size_t(z.stackTop));
}

// First 3 bytes: width 1 to 128, height 1 to 128, interlace; then the image data.
void DecodeAsImageData(const uint8_t* data, size_t size) {
  if (size < 4) return;
  const int width = 1 + data[0] % 128;
  const int height = 1 + data[1] % 128;
  const bool interlaced = data[2] & 1;
  data += 3;
  size -= 3;
  static GifColorTable table;
  for (int i = 0; i < 256; ++i) {
    table.red[i] = uint8_t(i);
    table.green[i] = uint8_t(i * 3);
    table.blue[i] = uint8_t(~i);
  }
  const size_t bytes = size_t(GifRasterBytes(width, height));
  uint8_t* reference = static_cast<uint8_t*>(malloc(bytes));
  uint8_t* bulk = static_cast<uint8_t*>(malloc(bytes));
  static After a, b;
  FillOnce(data, size, reference, width, height, table, interlaced, false, &a);
  FillOnce(data, size, bulk, width, height, table, interlaced, true, &b);
  const size_t pixels = size_t(width) * size_t(height) * 3;
  if (a.result != b.result || a.consumed != b.consumed || memcmp(&a, &b, sizeof a) != 0 ||
      memcmp(reference, bulk, pixels) != 0)
    __builtin_trap();
  free(reference);
  free(bulk);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (ClaimsTooMuch(WalkToFirstImage(data, size))) return 0;
  DecodeAsFile(data, size);
  DecodeAsImageData(data, size);
  return 0;
}
