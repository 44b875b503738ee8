// The version resource of Qorvel32.dll and qorvel.exe, read back through the system's own version API: the same
// version as the header the host compiles against, and the product's name and copyright.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qorvel32.h"

namespace {

struct VersionResource {
  std::vector<char> block;
  const VS_FIXEDFILEINFO* fixed = nullptr;
};

// Reads the version resource of a file in the working directory; false when it has none.
bool ReadVersionResource(const char* file, VersionResource* out) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(file, &ignored);
  if (size == 0) return false;
  out->block.assign(size, 0);
  if (!GetFileVersionInfoA(file, 0, size, out->block.data())) return false;
  void* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(out->block.data(), "\\", &fixed, &length) || length < sizeof(VS_FIXEDFILEINFO)) return false;
  out->fixed = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  return true;
}

std::string StringValue(const VersionResource& resource, const char* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::string path = std::string("\\StringFileInfo\\040904b0\\") + name;
  if (!VerQueryValueA(resource.block.data(), path.c_str(), &value, &length) || length == 0) return "(none)";
  return static_cast<const char*>(value);
}

struct Product {
  const char* file;
  DWORD fileType;
};

TEST(VersionResource, CarriesTheHeadersVersion) {
  const DWORD versionHigh = MAKELONG(QORVEL32_VERSION_MINOR, QORVEL32_VERSION_MAJOR);
  const DWORD versionLow = MAKELONG(0, QORVEL32_VERSION_PATCH);
  for (const Product& product : {Product{"Qorvel32.dll", VFT_DLL}, Product{"qorvel.exe", VFT_APP}}) {
    SCOPED_TRACE(product.file);
    VersionResource resource;
    ASSERT_TRUE(ReadVersionResource(product.file, &resource)) << "no version resource";
    EXPECT_EQ(resource.fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(resource.fixed->dwFileVersionMS, versionHigh);
    EXPECT_EQ(resource.fixed->dwFileVersionLS, versionLow);
    EXPECT_EQ(resource.fixed->dwProductVersionMS, versionHigh);
    EXPECT_EQ(resource.fixed->dwProductVersionLS, versionLow);
    EXPECT_EQ(resource.fixed->dwFileType, product.fileType);
    EXPECT_EQ(StringValue(resource, "FileVersion"), QORVEL32_VERSION_STRING);
    EXPECT_EQ(StringValue(resource, "ProductVersion"), QORVEL32_VERSION_STRING);
    EXPECT_EQ(StringValue(resource, "ProductName"), "Qorvel32");
    EXPECT_EQ(StringValue(resource, "OriginalFilename"), product.file);
    EXPECT_EQ(StringValue(resource, "LegalCopyright").rfind("Copyright (c) ", 0), 0u)
        << StringValue(resource, "LegalCopyright");
  }
}

}  // namespace
