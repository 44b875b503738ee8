// Reading files through CreateFileA / ReadFile / CloseHandle and through _lopen / _lread / _hread / _lclose, with
// the results Windows gives at the end of a file, for empty reads and for reads into no buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "kernel_files.h"
#include "support/live_counts.h"

namespace {

std::vector<uint8_t> Counting(size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 3 + 1);
  return bytes;
}

HANDLE OpenForReading(const char* path) {
  return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_HIDDEN, nullptr);
}

TEST(FileOpen, MissingFilesAndFoldersCannotBeOpened) {
  const LiveCounts before = TakeLiveCounts();
  EXPECT_EQ(OpenForReading("no-such-file.bin"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenForReading("no-such-folder/file.bin"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenForReading("fixtures"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(_lopen("no-such-file.bin", OF_READ), HFILE_ERROR);
  EXPECT_EQ(_lopen("fixtures", OF_READ), HFILE_ERROR);
  ExpectSameLiveCounts(before);
}

// Reads deliver the bytes in order; one that asks past the end succeeds with what is left, and reads at the end
// succeed with nothing.
TEST(ReadFile, DeliversTheFileInOrderAndShortAtTheEnd) {
  const std::vector<uint8_t> content = Counting(10);
  TempFile file("readfile-order.bin", content);
  const LiveCounts before = TakeLiveCounts();
  HANDLE handle = OpenForReading(file.path());
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  uint8_t buffer[16];
  struct Step {
    DWORD ask;
    DWORD expected;
  } const steps[] = {{3, 3}, {5, 5}, {5, 2}, {5, 0}, {1, 0}};
  size_t position = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(::testing::Message() << "at " << position << ", asking " << step.ask);
    std::memset(buffer, 0xEE, sizeof buffer);
    DWORD count = 0xDEAD;
    ASSERT_TRUE(ReadFile(handle, buffer, step.ask, &count, nullptr));
    ASSERT_EQ(count, step.expected);
    EXPECT_EQ(std::memcmp(buffer, content.data() + position, count), 0);
    EXPECT_EQ(buffer[count], 0xEE) << "nothing written past the bytes read";
    position += count;
  }
  EXPECT_TRUE(CloseHandle(handle));
  ExpectSameLiveCounts(before);
}

TEST(ReadFile, EmptyReadsSucceedAndReadsIntoNoBufferFail) {
  TempFile file("readfile-edges.bin", Counting(8));
  HANDLE handle = OpenForReading(file.path());
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  uint8_t buffer[8];
  DWORD count = 0xDEAD;
  EXPECT_TRUE(ReadFile(handle, buffer, 0, &count, nullptr));
  EXPECT_EQ(count, 0u);
  count = 0xDEAD;
  EXPECT_TRUE(ReadFile(handle, nullptr, 0, &count, nullptr));
  EXPECT_EQ(count, 0u);
  count = 0xDEAD;
  EXPECT_FALSE(ReadFile(handle, nullptr, 4, &count, nullptr));
  EXPECT_EQ(count, 0u);
  // None of them moved the file position.
  ASSERT_TRUE(ReadFile(handle, buffer, 8, &count, nullptr));
  EXPECT_EQ(count, 8u);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_TRUE(CloseHandle(handle));
}

// On a handle opened without overlapped input, an OVERLAPPED structure gives the position to read from.
TEST(ReadFile, OverlappedOffsetChoosesThePosition) {
  const std::vector<uint8_t> content = Counting(32);
  TempFile file("readfile-overlapped.bin", content);
  HANDLE handle = OpenForReading(file.path());
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  OVERLAPPED at{};
  at.Offset = 20;
  uint8_t buffer[4];
  DWORD count = 0;
  ASSERT_TRUE(ReadFile(handle, buffer, 4, &count, &at));
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(std::memcmp(buffer, content.data() + 20, 4), 0);
  ASSERT_TRUE(ReadFile(handle, buffer, 4, &count, nullptr));
  EXPECT_EQ(std::memcmp(buffer, content.data() + 24, 4), 0) << "reading goes on from there";
  EXPECT_TRUE(CloseHandle(handle));
}

TEST(ReadFile, InvalidHandleFailsWithNothingRead) {
  uint8_t buffer[4];
  DWORD count = 0xDEAD;
  EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buffer, sizeof buffer, &count, nullptr));
  EXPECT_EQ(count, 0u);
}

// The compatibility functions report counts as their results, HFILE_ERROR as a UINT for _lread.
TEST(CompatibilityFiles, ReadInOrderShortAtTheEndAndFailIntoNoBuffer) {
  const std::vector<uint8_t> content = Counting(300);
  TempFile file("lread.bin", content);
  const LiveCounts before = TakeLiveCounts();
  HFILE handle = _lopen(file.path(), OF_READ);
  ASSERT_NE(handle, HFILE_ERROR);
  std::vector<uint8_t> buffer(400, 0xEE);
  EXPECT_EQ(_lread(handle, buffer.data(), 0), 0u);
  EXPECT_EQ(_lread(handle, nullptr, 0), 0u);
  EXPECT_EQ(_lread(handle, nullptr, 4), static_cast<UINT>(HFILE_ERROR));
  EXPECT_EQ(_lread(handle, buffer.data(), 14), 14u);
  EXPECT_EQ(_hread(handle, buffer.data() + 14, 44), 44);
  EXPECT_EQ(_hread(handle, buffer.data() + 58, 342), 242) << "the rest is shorter than asked";
  EXPECT_EQ(std::memcmp(buffer.data(), content.data(), content.size()), 0);
  EXPECT_EQ(buffer[300], 0xEE);
  EXPECT_EQ(_lread(handle, buffer.data(), 10), 0u);
  EXPECT_EQ(_hread(handle, buffer.data(), 10), 0);
  EXPECT_EQ(_lclose(handle), 0);
  ExpectSameLiveCounts(before);
}

// An HFILE is a file handle as a number: the handle functions take it too.
TEST(CompatibilityFiles, HfileWorksWithTheHandleFunctions) {
  TempFile file("hfile-handle.bin", Counting(6));
  const LiveCounts before = TakeLiveCounts();
  HFILE handle = _lopen(file.path(), OF_READ);
  ASSERT_NE(handle, HFILE_ERROR);
  uint8_t buffer[6];
  DWORD count = 0;
  ASSERT_TRUE(ReadFile(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(handle)), buffer, 6, &count, nullptr));
  EXPECT_EQ(count, 6u);
  EXPECT_EQ(buffer[5], 16);
  EXPECT_TRUE(CloseHandle(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(handle))));
  ExpectSameLiveCounts(before);
}

// Windows separates folders with backslashes; Linux takes a backslash as a character of the name, as its C
// library and every other program there do.
TEST(FileOpen, BackslashIsWhatTheSystemMakesOfIt) {
  const std::vector<uint8_t> expected = ReadWholeFile(kFixturePictures[1].bmpPath);
  ASSERT_FALSE(expected.empty());
#ifdef _WIN32
  const bool separates = true;
#else
  const bool separates = false;
#endif
  HANDLE handle = OpenForReading("fixtures\\square8.bmp");
  HFILE old = _lopen("fixtures\\square8.bmp", OF_READ);
  EXPECT_EQ(handle != INVALID_HANDLE_VALUE, separates);
  EXPECT_EQ(old != HFILE_ERROR, separates);
  if (handle != INVALID_HANDLE_VALUE) {
    std::vector<uint8_t> got(expected.size() + 1);
    DWORD count = 0;
    EXPECT_TRUE(ReadFile(handle, got.data(), static_cast<DWORD>(got.size()), &count, nullptr));
    got.resize(count);
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(CloseHandle(handle));
  }
  if (old != HFILE_ERROR) {
    EXPECT_EQ(_lclose(old), 0);
  }
#ifndef _WIN32
  // A name with a backslash in it is a name like any other.
  TempFile named("back\\slash.bin", Counting(5));
  handle = OpenForReading(named.path());
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(handle));
#endif
}

// What a handle reads from: a file on a disk, or (POSIX only here) a FIFO, which opens at once without a writer.
TEST(FileOpen, GetFileTypeTellsFilesFromPipes) {
  TempFile file("type.bin", Counting(4));
  HANDLE handle = OpenForReading(file.path());
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileType(handle), static_cast<DWORD>(FILE_TYPE_DISK));
  EXPECT_TRUE(CloseHandle(handle));
  EXPECT_EQ(GetFileType(INVALID_HANDLE_VALUE), static_cast<DWORD>(FILE_TYPE_UNKNOWN));
  EXPECT_EQ(GetFileType(nullptr), static_cast<DWORD>(FILE_TYPE_UNKNOWN));
#ifndef _WIN32
  unlink("type-fifo");
  ASSERT_EQ(mkfifo("type-fifo", 0600), 0);
  handle = OpenForReading("type-fifo");
  ASSERT_NE(handle, INVALID_HANDLE_VALUE) << "opening a FIFO without a writer does not wait";
  EXPECT_EQ(GetFileType(handle), static_cast<DWORD>(FILE_TYPE_PIPE));
  uint8_t byte = 0;
  DWORD count = 1;
  EXPECT_TRUE(ReadFile(handle, &byte, 1, &count, nullptr)) << "no writer: the end at once";
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(CloseHandle(handle));
  HFILE old = _lopen("type-fifo", OF_READ);
  ASSERT_NE(old, HFILE_ERROR);
  EXPECT_EQ(GetFileType(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(old))), static_cast<DWORD>(FILE_TYPE_PIPE));
  EXPECT_EQ(_lclose(old), 0);
  unlink("type-fifo");
  handle = OpenForReading("/dev/null");
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileType(handle), static_cast<DWORD>(FILE_TYPE_CHAR));
  EXPECT_TRUE(CloseHandle(handle));
#else
  handle = OpenForReading("NUL");
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileType(handle), static_cast<DWORD>(FILE_TYPE_CHAR));
  EXPECT_TRUE(CloseHandle(handle));
#endif
}

TEST(FileOpen, EmptyFileReadsNothing) {
  TempFile file("empty.bin", {});
  HANDLE handle = OpenForReading(file.path());
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  uint8_t buffer[4];
  DWORD count = 0xDEAD;
  EXPECT_TRUE(ReadFile(handle, buffer, 4, &count, nullptr));
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(CloseHandle(handle));
}

}  // namespace
