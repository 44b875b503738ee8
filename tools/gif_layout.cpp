// The GIF file layout as the command reads it: by the library's own walk, header rules and LZW steps, over a
// named file's bytes through the command's window, or over standard input as it comes.
#include "gif_layout.h"

#include <algorithm>
#include <memory>

#include "bmp_layout.h"
#include "gif/gif_walk.h"
#include "gif/lzw.h"
#include "gif/lzw_count.h"

namespace {

// How far past the first image's data the walk that counts later images goes.
constexpr uint64_t kImageWalkBytes = 16u << 20;

// The stream's source: the bytes that read gives, counted from at, up to limit.
struct LimitedSource {
  GifSourceRead read;
  void* source;
  uint64_t at;
  uint64_t limit;
};

size_t ReadLimited(void* source, uint8_t* destination, size_t count) {
  LimitedSource& s = *static_cast<LimitedSource*>(source);
  if (s.at >= s.limit) return 0;
  const size_t got = s.read(s.source, destination, static_cast<size_t>(std::min<uint64_t>(count, s.limit - s.at)));
  s.at += got;
  return got;
}

// The window's bytes from at on.
struct WindowSource {
  ByteWindow* window;
  uint64_t at;
};

size_t ReadFromWindow(void* source, uint8_t* destination, size_t count) {
  WindowSource& s = *static_cast<WindowSource*>(source);
  size_t got = 0;
  for (int byte = 0; got < count && (byte = ByteAt(s.window, s.at)) >= 0; ++got, ++s.at)
    destination[got] = static_cast<uint8_t>(byte);
  return got;
}

// The images after the first, to the trailer, the end of the file or the walk's bound: how many descriptors it
// holds whole.
int CountLaterImages(GifStream* stream) {
  int images = 0;
  int transparentIndex = -1;
  GifImageDescriptor image;
  while (WalkToImage(stream, true, &transparentIndex, &image) == GifBlockStop::kDescriptor) {
    ++images;
    GifColorTable table;
    uint8_t minimumCodeSize;
    if (image.tableEntries > 0 && !ReadColorTable(stream, image.tableEntries, &table)) break;
    if (!GifReadByte(stream, &minimumCodeSize)) break;
    SkipSubBlocks(stream);
  }
  return images;
}

std::string ImageRefusal(GifImageRefusal refusal, const std::string& imageSize, uint64_t bytesLeft) {
  switch (refusal) {
    case GifImageRefusal::kEmpty:
      return "its first image is empty (" + imageSize + ")";
    case GifImageRefusal::kNotBackedByBytes:
      return "its first image claims " + imageSize + " pixels, more than the " + std::to_string(bytesLeft) +
             " bytes after its descriptor can hold (at most " + std::to_string(GifPixelsBackedBy(bytesLeft)) +
             " pixels)";
    case GifImageRefusal::kRasterTooLarge:
      return "its first image, " + imageSize + ", is larger than the decoder takes (" +
             std::to_string(kGifRasterLimit >> 30) + " GiB at 3 bytes a pixel)";
    case GifImageRefusal::kNone:
      break;
  }
  return "";
}

// Why the walk to the first image's data stopped short, or "".
std::string StartRefusal(GifStartStop stop, const GifFirstImage& found, uint64_t size) {
  const std::string imageSize = std::to_string(found.image.width) + " x " + std::to_string(found.image.height);
  switch (stop) {
    case GifStartStop::kEndsInScreen:
      return "it ends after " + std::to_string(size) + " bytes, inside its logical screen descriptor";
    case GifStartStop::kEndsInGlobalTable:
      return "it ends inside its global colour table";
    case GifStartStop::kNoImage:
      return "it holds no image";
    case GifStartStop::kEndsInDescriptor:
      return "it ends inside its first image's descriptor";
    case GifStartStop::kImageRefused:
      return ImageRefusal(found.refusal, imageSize, found.bytesAfterDescriptor);
    case GifStartStop::kEndsInLocalTable:
      return "it ends inside its first image's colour table";
    case GifStartStop::kNotGif:  // named by the caller, with what the file is instead
    case GifStartStop::kImageData:
      break;
  }
  return "";
}

}  // namespace

GifLayout ReadGifLayoutFrom(GifSourceRead read, void* from, uint64_t size) {
  GifLayout layout;
  LimitedSource source{read, from, 0, size};
  auto stream = std::make_unique<GifStream>();
  OpenGifSourceStream(stream.get(), ReadLimited, &source, size);
  GifFirstImage found;
  auto global = std::make_unique<GifGlobalEntries>();
  auto local = std::make_unique<GifColorTable>();
  const GifStartStop stop = WalkToFirstImageData(stream.get(), kGifRasterLimit, &found, global.get(), local.get());
  if (stop == GifStartStop::kNotGif) {
    layout.notGif = true;
    return layout;
  }
  layout.version.assign(found.header + 3, found.header + 6);
  layout.screenWidth = found.screen.width;
  layout.screenHeight = found.screen.height;
  layout.globalTableEntries = found.screen.tableEntries;
  layout.background = found.screen.background;
  layout.transparentIndex = found.transparentIndex;
  const bool descriptorRead = stop == GifStartStop::kImageData || stop == GifStartStop::kImageRefused ||
                              stop == GifStartStop::kEndsInLocalTable;
  if (descriptorRead) {
    const GifImageDescriptor& image = found.image;
    layout.hasImage = true;
    layout.imageCount = 1;
    layout.imageLeft = image.left;
    layout.imageTop = image.top;
    layout.imageWidth = image.width;
    layout.imageHeight = image.height;
    layout.interlaced = image.interlaced;
    layout.localTableEntries = image.tableEntries;
  }
  layout.fault = StartRefusal(stop, found, size);
  if (!layout.fault.empty()) return layout;

  // The image data, as FillGifRows starts it and the decoder's own steps count it.
  uint8_t minimumCodeSize = 0;
  if (!GifReadByte(stream.get(), &minimumCodeSize)) {
    layout.fault = "it ends before its first image's data";
    return layout;
  }
  auto decoder = std::make_unique<LzwDecoderState>();
  if (LzwStart(stream.get(), decoder.get(), minimumCodeSize) < 0) {
    layout.fault = "its first image's minimum code size " + std::to_string(minimumCodeSize) + " is above " +
                   std::to_string(kGifLargestMinimumCodeSize);
    return layout;
  }
  const uint64_t pixels = static_cast<uint64_t>(layout.imageWidth) * static_cast<uint64_t>(layout.imageHeight);
  const LzwPixelCount count = LzwCountPixels(stream.get(), decoder.get(), pixels);
  layout.rowsHeld = static_cast<int>(count.pixelsOfData / static_cast<uint64_t>(layout.imageWidth));
  layout.shortOfRows = count.pixelsOfData < pixels;
  layout.dataRanOut = count.ranOut;
  layout.dataCut = count.streamCut;

  // The blocks after the image, as far as the walk's bound.
  const uint64_t after = source.at - static_cast<uint64_t>(stream->end - stream->next);
  source.limit = std::min(size, after + kImageWalkBytes);
  layout.imageCount += CountLaterImages(stream.get());
  layout.imageCountComplete = source.at < source.limit || source.limit == size;
  return layout;
}

GifLayout ReadGifLayout(ByteWindow* file) {
  const uint64_t size = file->length;
  // What QGIF_GetFileInfo reads, and judges by the same rule.
  unsigned char start[kGifInfoReadBytes] = {};
  const size_t startBytes = static_cast<size_t>(std::min<uint64_t>(size, kGifInfoReadBytes));
  const bool startHeld = CopyBytes(file, 0, startBytes, start);
  const std::string kind = OtherFormat(start, startBytes);
  const std::string notGif =
      "it does not start with \"GIF87a\" or \"GIF89a\"" + (kind.empty() ? "" : "; it is " + kind);

  WindowSource source{file, 0};
  GifLayout layout = ReadGifLayoutFrom(ReadFromWindow, &source, size);
  if (layout.notGif) layout.fault = notGif;
  switch (startHeld ? JudgeGifInfo(start, startBytes) : GifInfoRefusal::kShort) {
    case GifInfoRefusal::kShort:
      layout.measureFault = "it holds " + std::to_string(size) + " bytes, fewer than the " +
                            std::to_string(kGifInfoReadBytes) + " that QGIF_GetFileInfo reads";
      break;
    case GifInfoRefusal::kNotGif:
      layout.measureFault = notGif;
      break;
    case GifInfoRefusal::kNone:
      break;
  }
  return layout;
}
