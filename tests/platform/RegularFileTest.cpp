// A data file is read only when it is a regular file, and the open never
// waits: a FIFO, a device, a socket or a folder in its place is refused by
// name, a missing file and an over-long path each by their own cause.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileStatus.h"
#include "platform/RegularFile.h"
#include "support/TempFolder.h"

namespace pcb::platform {
namespace {

std::string text(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A socket file bound at `path`; the descriptor stays open for the test.
int bindSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address is zero-filled and the copy stops one byte short of the array, so the path stays
  // terminated; string::copy adds no terminator.
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a function
  // that returns the descriptor.
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  return fd;
}

TEST(RegularFileTest, ReadsTheWholeFileAndItsStatus) {
  pcbtest::TempFolder folder;
  pcbtest::writeTextFile(folder.file("a.json"), "[1, 2]");
  std::vector<std::uint8_t> bytes;
  const FileRead read = readRegularFile(pcbtest::pathTextOf(folder.file("a.json")), &bytes);
  ASSERT_TRUE(read.ok()) << read.reason;
  EXPECT_EQ(text(bytes), "[1, 2]");
  // The six characters of "[1, 2]", so the status describes the same content that was read.
  EXPECT_EQ(read.status.size, 6);
  EXPECT_EQ(read.status.kind, FileKind::Regular);
}

TEST(RegularFileTest, RefusesEverythingButARegularFileWithoutBlocking) {
  pcbtest::TempFolder folder;
  // Nobody opens this FIFO for writing, so a plain blocking open for reading would wait forever
  // and the test would hang instead of failing.
  ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);
  const int socketFd = bindSocket(folder.file("socket"));
  // The reasons are compared as full texts, so each kind of file must be named and not just
  // refused. The last case uses a name of 5000 characters, above the 4096 bytes that Linux allows
  // for a path.
  const struct {
    std::string path;
    ReadFault fault;
    const char* reason;
  } cases[] = {
      {folder.file("fifo"), ReadFault::NotRegular, "a FIFO, not a regular file"},
      {"/dev/zero", ReadFault::NotRegular, "a device, not a regular file"},
      {folder.file("socket"), ReadFault::NotRegular, "a socket, not a regular file"},
      {folder.path(), ReadFault::NotRegular, "a directory, not a regular file"},
      {folder.file("missing.json"), ReadFault::Missing, "no such file"},
      {folder.file(std::string(5000, 'n')), ReadFault::PathTooLong, "path too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // Starts with three bytes, so the empty check below proves that a refused read clears the
    // caller's buffer.
    std::vector<std::uint8_t> bytes{1, 2, 3};
    const FileRead read = readRegularFile(pcbtest::pathTextOf(c.path), &bytes);
    EXPECT_EQ(read.fault, c.fault);
    EXPECT_EQ(read.reason, c.reason);
    EXPECT_TRUE(bytes.empty());
  }
  ::close(socketFd);
}

TEST(RegularFileTest, RefusesAFileAboveTheByteBudgetBeforeReadingIt) {
  pcbtest::TempFolder folder;
  // One byte above the budget of 100, the smallest size that must be refused.
  pcbtest::writeTextFile(folder.file("big.json"), std::string(101, ' '));
  std::vector<std::uint8_t> bytes;
  const std::string path = pcbtest::pathTextOf(folder.file("big.json"));
  const FileRead read = readRegularFile(path, &bytes, 100);
  EXPECT_EQ(read.fault, ReadFault::TooLarge);
  EXPECT_EQ(read.reason, "101 bytes, above the budget of 100 bytes");
  // The budget is inclusive: 101 bytes pass when the limit is 101.
  EXPECT_TRUE(readRegularFile(path, &bytes, 101).ok());
}

TEST(FileStatusTest, TheChangeKeySeesARewriteWithinTheSameSecond) {
  pcbtest::TempFolder folder;
  const std::string path = folder.file("s.json");
  const std::string pathText = pcbtest::pathTextOf(path);
  // Writes the file with its time at the given nanoseconds of one and the same second, so that
  // whole seconds cannot tell two writes apart.
  const auto writeAt = [&](const std::string& content, long nanoseconds) {
    pcbtest::writeTextFileWithinOneSecond(path, content, nanoseconds);
  };
  FileStatus first;
  FileStatus second;
  // 0.1 s into the second, then 0.6 s below. Both contents are three bytes long, so neither the
  // size nor the seconds differ and only the fraction can change the key.
  writeAt("[1]", 100000000);
  ASSERT_TRUE(queryFileStatus(pathText.c_str(), &first));
  writeAt("[2]", 600000000);
  ASSERT_TRUE(queryFileStatus(pathText.c_str(), &second));
  EXPECT_EQ(first.modifiedSeconds, second.modifiedSeconds);
  EXPECT_NE(changeKeyOf(first), changeKeyOf(second));
  writeAt("[22]", 600000000);  // same time, another size
  // The first status now takes the newest state, while the second still describes "[2]"; the keys
  // differ by the size, 4 bytes against 3.
  ASSERT_TRUE(queryFileStatus(pathText.c_str(), &first));
  EXPECT_NE(changeKeyOf(first), changeKeyOf(second));
  // Queried again with no write in between: an untouched file must give an equal key, or it would
  // look changed at each query.
  ASSERT_TRUE(queryFileStatus(pathText.c_str(), &second));
  EXPECT_EQ(changeKeyOf(first), changeKeyOf(second));
}

TEST(FileStatusTest, AFailedQuerySaysWhy) {
  pcbtest::TempFolder folder;
  FileStatus status;
  EXPECT_FALSE(queryFileStatus(pcbtest::pathTextOf(folder.file("none")).c_str(), &status));
  // The error field tells the causes apart, as the return value is false for both a missing file
  // and an over-long path.
  EXPECT_EQ(status.error, StatusError::Missing);
  const std::string longPath = pcbtest::pathTextOf(folder.file(std::string(5000, 'n')));
  EXPECT_FALSE(queryFileStatus(longPath.c_str(), &status));
  EXPECT_EQ(status.error, StatusError::PathTooLong);
}

}  // namespace
}  // namespace pcb::platform
