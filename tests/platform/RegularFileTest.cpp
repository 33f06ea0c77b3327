// A data file is read only when it is a regular file, and the open never
// waits: a FIFO, a device, a socket or a folder in its place is refused by
// name, a missing file and an over-long path each by their own cause.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/WidePath.h"
#else
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "platform/FileStatus.h"
#include "platform/RegularFile.h"
#include "support/SystemFiles.h"
#include "support/TempFolder.h"

namespace pcb::platform {
namespace {

std::string text(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A path together with the fault and the exact wording that reading it must give.
struct RefusalCase {
  std::string path;
  ReadFault fault;
  const char* reason;
};

// Reads the path and checks that it is refused for the stated cause. The known argument is handed
// on to the read, so the same cases serve callers with and without an earlier query of their own.
// Both traces are printed with a failure, which tells the cases of a loop apart.
void expectRefused(const RefusalCase& c, PathStatusKnown known = PathStatusKnown::No) {
  SCOPED_TRACE(c.reason);
  SCOPED_TRACE(c.path);
  // Starts with three bytes so that the final check proves a refused read empties the buffer,
  // rather than leaving old content that could pass for the file's.
  std::vector<std::uint8_t> bytes{1, 2, 3};
  // The largest budget there is, so that size is never the reason for a refusal here.
  const FileRead read = readRegularFile(pcbtest::pathTextOf(c.path), &bytes,
                                        std::numeric_limits<std::uint64_t>::max(), known);
  EXPECT_EQ(read.fault, c.fault);
  EXPECT_EQ(read.reason, c.reason);
  EXPECT_TRUE(bytes.empty());
}

#if !defined(_WIN32)
// A socket file bound at `path`; the descriptor stays open for the test.
int bindSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  // Zeroed first: the copy below takes at most one byte less than the field holds and adds no
  // terminator, so the last zero ends the path.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  // Binding is what creates the socket's entry in the folder. A failure is only recorded here, and
  // the descriptor is returned all the same for the caller to close.
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  return fd;
}
#endif

TEST(RegularFileTest, ReadsTheWholeFileAndItsStatus) {
  pcbtest::TempFolder folder;
  pcbtest::writeTextFile(folder.file("a.json"), "[1, 2]");
  std::vector<std::uint8_t> bytes;
  const FileRead read = readRegularFile(pcbtest::pathTextOf(folder.file("a.json")), &bytes);
  ASSERT_TRUE(read.ok()) << read.reason;
  EXPECT_EQ(text(bytes), "[1, 2]");
  // The six bytes are two brackets, two digits, a comma and a space.
  EXPECT_EQ(read.status.size, 6);
  EXPECT_EQ(read.status.kind, FileKind::Regular);
}

TEST(RegularFileTest, RefusesAFolderAMissingFileAndAnOverLongName) {
  pcbtest::TempFolder folder;
  // The 5000-character name is beyond what the usual file systems accept for one name, so the
  // system itself refuses it. It must be reported as too long and not as missing.
  const RefusalCase cases[] = {
      {folder.path(), ReadFault::NotRegular, "a directory, not a regular file"},
      {folder.file("missing.json"), ReadFault::Missing, "no such file"},
      {folder.file(std::string(5000, 'n')), ReadFault::PathTooLong, "path too long"},
  };
  for (const RefusalCase& c : cases) expectRefused(c);
}

TEST(RegularFileTest, RefusesAFifoADeviceAndASocketWithoutBlocking) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has no FIFOs, device files or socket files in a folder";
#else
  pcbtest::TempFolder folder;
  // Nobody opens the FIFO for writing, so an ordinary blocking open for reading would wait
  // forever. A regression would therefore show as a hanging test.
  ASSERT_TRUE(pcbtest::makeFifo(folder.file("fifo")));
  const int socketFd = bindSocket(folder.file("socket"));
  // /dev/zero never ends, so a read that took it for a file would not come to a natural stop.
  const RefusalCase cases[] = {
      {folder.file("fifo"), ReadFault::NotRegular, "a FIFO, not a regular file"},
      {"/dev/zero", ReadFault::NotRegular, "a device, not a regular file"},
      {folder.file("socket"), ReadFault::NotRegular, "a socket, not a regular file"},
  };
  for (const RefusalCase& c : cases) expectRefused(c);
  ::close(socketFd);
#endif
}

// A caller whose query found a regular file spares the read its own query;
// a path replaced since by something else is still refused, from the opened
// file, with the same cause.
TEST(RegularFileTest, APathTheCallerFoundRegularIsStillRefusedFromTheOpenedFile) {
  pcbtest::TempFolder folder;
  pcbtest::writeTextFile(folder.file("a.json"), "[3]");
  std::vector<std::uint8_t> bytes;
  // The last argument states that the caller has already seen a regular file at this path. For a
  // true statement the result must be the same as without it.
  const FileRead read =
      readRegularFile(pcbtest::pathTextOf(folder.file("a.json")), &bytes,
                      std::numeric_limits<std::uint64_t>::max(), PathStatusKnown::Regular);
  ASSERT_TRUE(read.ok()) << read.reason;
  EXPECT_EQ(text(bytes), "[3]");
  // A vector, unlike the array in the tests above, because the POSIX kinds are added only where
  // they exist.
  std::vector<RefusalCase> cases = {
      {folder.path(), ReadFault::NotRegular, "a directory, not a regular file"},
      {folder.file("missing.json"), ReadFault::Missing, "no such file"},
  };
#if !defined(_WIN32)
  ASSERT_TRUE(pcbtest::makeFifo(folder.file("fifo")));
  const int socketFd = bindSocket(folder.file("socket"));
  cases.push_back({folder.file("fifo"), ReadFault::NotRegular, "a FIFO, not a regular file"});
  cases.push_back({"/dev/zero", ReadFault::NotRegular, "a device, not a regular file"});
  cases.push_back({folder.file("socket"), ReadFault::NotRegular, "a socket, not a regular file"});
#endif
  // For each of these paths the statement is false. The refusal has to match the one given without
  // it, in fault and in wording, and the FIFO must still not block.
  for (const RefusalCase& c : cases) expectRefused(c, PathStatusKnown::Regular);
#if !defined(_WIN32)
  ::close(socketFd);
#endif
}

#if defined(_WIN32)
// Closes the handle when the test ends.
struct HeldHandle {
  HANDLE handle;
  ~HeldHandle() {
    // CreateFileW reports failure with INVALID_HANDLE_VALUE rather than null, and there is then
    // nothing to close.
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};

// Converts a test path for direct Windows calls. A failed conversion is recorded as a test failure
// and whatever text there is gets returned.
std::wstring wideOf(const std::string& path) {
  std::wstring wide;
  EXPECT_EQ(toWidePath(pcbtest::pathTextOf(path), &wide), WidePathResult::Ok);
  return wide;
}

// A file at a path of more than 260 characters, made through the long form.
std::string writeDeepFile(const pcbtest::TempFolder& folder, const std::string& content) {
  // Three folder names of 100 characters, each with its slash, add 303 characters to the temporary
  // folder's path. That alone passes 260, while each single name stays within what a file system
  // allows.
  std::string path = folder.path();
  for (int level = 0; level < 3; ++level) {
    path += "/" + std::string(100, static_cast<char>('a' + level));
    // Made level by level, because CreateDirectoryW creates only the last folder of a path and
    // needs its parent to exist.
    EXPECT_TRUE(CreateDirectoryW(wideOf(path).c_str(), nullptr));
  }
  path += "/deep.json";
  // Share mode 0 keeps others out while this handle is open. It is closed when the function
  // returns, so the caller can then read the file.
  const HeldHandle file{CreateFileW(wideOf(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr)};
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file.handle, content.data(), static_cast<DWORD>(content.size()), &written,
                        nullptr));
  return path;
}
#endif

TEST(RegularFileTest, OnWindowsRefusesReservedNamesAndLockedFilesAndReadsLongPaths) {
#if !defined(_WIN32)
  GTEST_SKIP() << "reserved device names, sharing locks and the 260-character limit are Windows'";
#else
  pcbtest::TempFolder folder;
  pcbtest::writeTextFile(folder.file("locked.json"), "[1]");
  // Opened with no sharing at all, as a writer that keeps a file to itself.
  const HeldHandle lock{CreateFileW(wideOf(folder.file("locked.json")).c_str(),
                                    GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr)};
  // Without the lock the last case below would find a readable file, so the test stops here if it
  // was not obtained.
  ASSERT_NE(lock.handle, INVALID_HANDLE_VALUE);
  // The device names are reserved in any folder, and COM1.json shows that an extension does not
  // make the name an ordinary one. The locked file is a regular one, so its fault is CannotOpen
  // and not NotRegular.
  const RefusalCase cases[] = {
      {folder.file("NUL"), ReadFault::NotRegular, "a device, not a regular file"},
      {folder.file("CON"), ReadFault::NotRegular, "a device, not a regular file"},
      {folder.file("COM1.json"), ReadFault::NotRegular, "a device, not a regular file"},
      {folder.file("locked.json"), ReadFault::CannotOpen,
       "cannot open: the file is locked by another process"},
  };
  for (const RefusalCase& c : cases) expectRefused(c);

  const std::string deep = writeDeepFile(folder, "[2]");
  // Makes sure the path really is beyond the limit; with a shorter one the read would prove
  // nothing about long paths.
  ASSERT_GT(deep.size(), 260u);
  std::vector<std::uint8_t> bytes;
  const FileRead read = readRegularFile(pcbtest::pathTextOf(deep), &bytes);
  ASSERT_TRUE(read.ok()) << read.reason;
  EXPECT_EQ(text(bytes), "[2]");
#endif
}

TEST(RegularFileTest, OnWindowsAReadOnlyFileIsReplacedByRenameWhileItIsRead) {
#if !defined(_WIN32)
  GTEST_SKIP() << "POSIX systems never refuse a rename over an open file";
#else
  if (pcbtest::runsUnderWine()) {
    GTEST_SKIP() << "Wine refuses a rename over an open file whatever its sharing";
  }
  pcbtest::TempFolder folder;
  const std::string target = folder.file("settings.json");
  // One megabyte of spaces, so that a read takes long enough for renames to fall into it. Every
  // version has the same length, which lets the reader check for a whole file without knowing
  // which version it got.
  const std::string content(1 << 20, ' ');
  pcbtest::writeTextFile(target, content);
  SetFileAttributesW(wideOf(target).c_str(), FILE_ATTRIBUTE_READONLY);
  // Shared by both threads, hence atomic. The counter below is written only by the writer and read
  // only after the join, so a plain int is enough.
  std::atomic<bool> writing{true};
  int refusedRenames = 0;
  std::thread writer([&] {
    for (int version = 0; version < 50; ++version) {
      const std::string next = folder.file("next.json");
      pcbtest::writeTextFile(next, content);
      // Each new version is read-only before it takes the target's place, so the next round again
      // meets a read-only target. MoveFileExW does not replace one of those, which is why the mark
      // is cleared first.
      SetFileAttributesW(wideOf(next).c_str(), FILE_ATTRIBUTE_READONLY);
      // The station clears the old file's read-only mark, then renames over it.
      SetFileAttributesW(wideOf(target).c_str(), FILE_ATTRIBUTE_NORMAL);
      if (!MoveFileExW(wideOf(next).c_str(), wideOf(target).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        ++refusedRenames;
      }
    }
    // Set after the last rename; it is what ends the reading loop.
    writing = false;
  });
  int reads = 0;
  while (writing) {
    std::vector<std::uint8_t> bytes;
    const FileRead read = readRegularFile(pcbtest::pathTextOf(target), &bytes);
    // Between the clear and the rename no name may be missing; every read is whole.
    EXPECT_TRUE(read.ok()) << read.reason;
    EXPECT_EQ(bytes.size(), content.size());
    // Counted so that the check at the end can show that reading and writing did overlap.
    ++reads;
  }
  // Must come before refusedRenames is read, and before the thread object is destroyed, which
  // would end the program if it were still joinable.
  writer.join();
  EXPECT_EQ(refusedRenames, 0);
  EXPECT_GT(reads, 0);
#endif
}

TEST(RegularFileTest, RefusesAFileAboveTheByteBudgetBeforeReadingIt) {
  pcbtest::TempFolder folder;
  pcbtest::writeTextFile(folder.file("big.json"), std::string(101, ' '));
  std::vector<std::uint8_t> bytes;
  const std::string path = pcbtest::pathTextOf(folder.file("big.json"));
  // One byte over: 101 bytes against a budget of 100. The message names both numbers.
  const FileRead read = readRegularFile(path, &bytes, 100);
  EXPECT_EQ(read.fault, ReadFault::TooLarge);
  EXPECT_EQ(read.reason, "101 bytes, above the budget of 100 bytes");
  // The budget is inclusive, so the same file passes with exactly 101.
  EXPECT_TRUE(readRegularFile(path, &bytes, 101).ok());
}

TEST(FileStatusTest, TheChangeKeySeesARewriteWithinTheSameSecond) {
  pcbtest::TempFolder folder;
  const std::string path = folder.file("s.json");
  const std::string pathText = pcbtest::pathTextOf(path);
  // Writes the content with a modification time inside one fixed second, so that only the
  // nanoseconds differ between calls.
  const auto writeAt = [&](const std::string& content, long nanoseconds) {
    pcbtest::writeTextFileWithinOneSecond(path, content, nanoseconds);
  };
  FileStatus first;
  FileStatus second;
  writeAt("[1]", 100000000);
  ASSERT_TRUE(queryFileStatus(pathText.c_str(), &first));
  // Same length as before and half a second later within the same second. Size and whole seconds
  // both agree, so only the nanoseconds can tell the two versions apart.
  writeAt("[2]", 600000000);
  ASSERT_TRUE(queryFileStatus(pathText.c_str(), &second));
  EXPECT_EQ(first.modifiedSeconds, second.modifiedSeconds);
  EXPECT_NE(changeKeyOf(first), changeKeyOf(second));
  writeAt("[22]", 600000000);  // same time, another size
  ASSERT_TRUE(queryFileStatus(pathText.c_str(), &first));
  // The time is now equal, and four bytes against three must change the key.
  EXPECT_NE(changeKeyOf(first), changeKeyOf(second));
  // Queries the unchanged file again. Equal keys matter as much as different ones, since a key
  // that varied by itself would report changes that never happened.
  ASSERT_TRUE(queryFileStatus(pathText.c_str(), &second));
  EXPECT_EQ(changeKeyOf(first), changeKeyOf(second));
}

TEST(FileStatusTest, TheChangeKeySpellsEveryNumberInFull) {
  const auto statusOf = [](std::int64_t size, std::int64_t seconds, std::int64_t nanoseconds,
                           std::uint64_t device, std::uint64_t inode) {
    FileStatus status;
    status.size = size;
    status.modifiedSeconds = seconds;
    status.modifiedNanoseconds = nanoseconds;
    status.device = device;
    status.inode = inode;
    return status;
  };
  // The lowest signed value has no positive counterpart in 64 bits, so code that negates it before
  // printing the digits would overflow. The highest unsigned value needs all 20 digits.
  constexpr std::int64_t kLow = std::numeric_limits<std::int64_t>::min();
  constexpr std::uint64_t kHigh = std::numeric_limits<std::uint64_t>::max();
  const struct {
    FileStatus status;
    const char* key;
  } cases[] = {
      {statusOf(0, 0, 0, 0, 0), "0@0.0#0:0;"},
      {statusOf(225, 1700000000, 250, 2049, 1234567), "225@1700000000.250#2049:1234567;"},
      {statusOf(kLow, kLow, -1, kHigh, kHigh),
       "-9223372036854775808@-9223372036854775808.-1#18446744073709551615:18446744073709551615;"},
  };
  for (const auto& c : cases) EXPECT_EQ(changeKeyOf(c.status), c.key);
}

TEST(FileStatusTest, AFailedQuerySaysWhy) {
  pcbtest::TempFolder folder;
  FileStatus status;
  EXPECT_FALSE(queryFileStatus(pcbtest::pathTextOf(folder.file("none")).c_str(), &status));
  // The cause is left in the status although the query returned false, so a caller can tell a
  // missing file from a path that is too long.
  EXPECT_EQ(status.error, StatusError::Missing);
  const std::string longPath = pcbtest::pathTextOf(folder.file(std::string(5000, 'n')));
  EXPECT_FALSE(queryFileStatus(longPath.c_str(), &status));
  EXPECT_EQ(status.error, StatusError::PathTooLong);
}

}  // namespace
}  // namespace pcb::platform
