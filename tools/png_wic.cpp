// PNG through the Windows Imaging Component, which every Windows since XP SP3 carries: the encoder writes into
// a stream in memory, which is then written to the file.
#include <objbase.h>
#include <wincodec.h>

#include <vector>

#include "png_writer.h"

namespace {

// Encodes the canvas with COM objects into a growing memory stream, then copies the finished bytes
// to the C file in one write. WritePng sets up COM, the factory and the stream, and EncodeToStream
// drives the encoder and its single frame. Each step runs only if the one before succeeded, and
// Release accepts pointers that were never filled, so one cleanup path serves success and failure
// alike.
template <typename Interface>
void Release(Interface*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

bool EncodeToStream(IWICImagingFactory* factory, IStream* stream, const Canvas& canvas) {
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  IPropertyBag2* options = nullptr;
  bool encoded = SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
                 SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
                 SUCCEEDED(encoder->CreateNewFrame(&frame, &options)) && SUCCEEDED(frame->Initialize(options)) &&
                 SUCCEEDED(frame->SetSize(static_cast<UINT>(canvas.width), static_cast<UINT>(canvas.height)));
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  // The encoder may answer with a format of its own; rows are only written in the one asked for.
  encoded = encoded && SUCCEEDED(frame->SetPixelFormat(&format)) && IsEqualGUID(format, GUID_WICPixelFormat24bppBGR);
  std::vector<BYTE> row(static_cast<size_t>(canvas.width) * 3);
  for (int y = 0; encoded && y < canvas.height; ++y) {
    const uint32_t* pixels = canvas.pixels + static_cast<size_t>(y) * canvas.width;
    for (int x = 0; x < canvas.width; ++x) {
      // Blue goes first, as the 24bppBGR format wants: 0x00112233 is stored as 33 22 11.
      row[static_cast<size_t>(x) * 3] = static_cast<BYTE>(pixels[x]);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<BYTE>(pixels[x] >> 8);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<BYTE>(pixels[x] >> 16);
    }
    encoded = SUCCEEDED(frame->WritePixels(1, static_cast<UINT>(row.size()), static_cast<UINT>(row.size()), row.data()));
  }
  // The frame must be committed before the encoder that holds it; until both are done the stream
  // is not a complete PNG.
  encoded = encoded && SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  Release(options);
  Release(frame);
  Release(encoder);
  return encoded;
}

}  // namespace

bool WritePng(std::FILE* file, const Canvas& canvas) {
  const HRESULT initialised = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  // RPC_E_CHANGED_MODE means this thread already has COM running in another mode, which still
  // serves here. That call took no reference, so it must not be matched by CoUninitialize at the
  // end.
  if (FAILED(initialised) && initialised != RPC_E_CHANGED_MODE) return false;
  IWICImagingFactory* factory = nullptr;
  IStream* stream = nullptr;
  bool written = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                            IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
                 SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) && EncodeToStream(factory, stream, canvas);
  HGLOBAL memory = nullptr;
  STATSTG status;
  // The length comes from Stat because the memory block may be larger than what was written into
  // it.
  if (written && SUCCEEDED(GetHGlobalFromStream(stream, &memory)) && SUCCEEDED(stream->Stat(&status, STATFLAG_NONAME))) {
    const size_t size = static_cast<size_t>(status.cbSize.QuadPart);
    const void* bytes = GlobalLock(memory);
    written = bytes != nullptr && std::fwrite(bytes, 1, size, file) == size;
    if (bytes != nullptr) GlobalUnlock(memory);
  } else {
    written = false;
  }
  // Interfaces have to be released before COM is shut down for the thread.
  Release(stream);
  Release(factory);
  if (SUCCEEDED(initialised)) CoUninitialize();
  return written;
}
