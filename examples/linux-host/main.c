/* A minimal Linux host: draws a GIF file and a BMP file side by side into a 32-bit DIB section with the library,
   through the platform layer's own Win32 calls, and writes the result as PNG with libpng.
   Usage: linux-host PICTURE.gif PICTURE.bmp OUT.png */
#include <png.h>
#include <stdio.h>
#include <string.h>

#include <qorvel32.h>

static int WritePng(const char* path, const unsigned char* pixels, int width, int height) {
  FILE* file = fopen(path, "wb");
  if (file == NULL) return 0;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png != NULL ? png_create_info_struct(png) : NULL;
  int written = 0;
  if (info != NULL && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    /* A 32-bit DIB holds blue, green, red and an unused byte per pixel. */
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < height; ++y) png_write_row(png, pixels + (size_t)y * (size_t)width * 4);
    png_write_end(png, info);
    written = 1;
  }
  png_destroy_write_struct(&png, &info);
  return fclose(file) == 0 && written;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: linux-host PICTURE.gif PICTURE.bmp OUT.png\n");
    return 2;
  }
  int gifWidth = 0, gifHeight = 0, bmpWidth = 0, bmpHeight = 0;
  if (!QGIF_GetFileInfo(argv[1], &gifWidth, &gifHeight) || !QBMP_GetFileInfo(argv[2], &bmpWidth, &bmpHeight)) {
    fprintf(stderr, "linux-host: cannot measure %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  if (bmpHeight < 0) bmpHeight = -bmpHeight; /* a top-down BMP reports a negative height */

  /* The canvas: a top-down 32-bit DIB section selected into a memory DC, as a Windows program would make it. */
  const int width = gifWidth + bmpWidth, height = gifHeight > bmpHeight ? gifHeight : bmpHeight;
  BITMAPINFO info;
  memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  HDC dc = CreateCompatibleDC(NULL);
  void* bits = NULL;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
  if (dc == NULL || bitmap == NULL) {
    fprintf(stderr, "linux-host: cannot make a %d x %d canvas\n", width, height);
    if (dc != NULL) DeleteDC(dc);
    return 1;
  }
  HGDIOBJ previous = SelectObject(dc, bitmap);
  memset(bits, 0xFF, (size_t)width * (size_t)height * 4);

  const int drawn = QGIF_DrawFile(dc, argv[1], 0, 0) && QBMP_DrawFile(dc, argv[2], gifWidth, 0, 1, 0, 1, 0);
  GdiFlush(); /* the pixels are complete once GDI has flushed */
  const int saved = drawn && WritePng(argv[3], bits, width, height);

  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
  if (!drawn) fprintf(stderr, "linux-host: the library refused %s or %s\n", argv[1], argv[2]);
  if (drawn && !saved) fprintf(stderr, "linux-host: cannot write %s\n", argv[3]);
  if (saved) printf("linux-host: wrote %s (%d x %d)\n", argv[3], width, height);
  return saved ? 0 : 1;
}
