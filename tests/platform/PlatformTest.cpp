/*
 * Tests three small platform layers: path text turned into the system's separators, file status
 * queries, and a lock that is not recursive. The path cases carry one expected result per platform
 * and the build picks which is compared. The status test works on real files in a temporary
 * folder, and the lock tests use one thread for the try form and a second one for the blocking
 * form.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/FileStatus.h"
#include "platform/NativePath.h"
#include "platform/SlimLock.h"
#include "support/TempFolder.h"

namespace pcb::platform {
namespace {

TEST(NativePathTest, EveryRunOfBackslashesBecomesOneSeparator) {
  struct Case {
    const char* name;
    const char* text;
    const char* native;
    const char* windows;  // every run of either separator is one backslash there
  } cases[] = {
      {"doubled", "\\\\tmp\\\\a\\\\b.json", "/tmp/a/b.json", "\\\\tmp\\a\\b.json"},
      {"drive", "C:\\\\tmp\\\\b.json", "C:/tmp/b.json", "C:\\tmp\\b.json"},
      {"single", "a\\b", "a/b", "a\\b"},
      {"quadruple from empty names", "root\\\\Settings\\\\\\\\x", "root/Settings/x",
       "root\\Settings\\x"},
      {"slashes kept", "a/b\\\\c", "a/b/c", "a\\b\\c"},
      {"network path", "\\\\\\\\server\\\\share\\\\x", "/server/share/x", "\\\\server\\share\\x"},
      {"no separator", "file.png", "file.png", "file.png"},
      {"empty", "", "", ""},
  };
  // The literals are escaped, so the doubled case holds two backslashes at each break. Its leading
  // pair stays double on Windows, where it begins a network path, and becomes one slash elsewhere.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
#if defined(_WIN32)
    EXPECT_EQ(toNativePath(c.text), c.windows);
#else
    EXPECT_EQ(toNativePath(c.text), c.native);
#endif
  }
}

TEST(FileStatusTest, ReportsPresentFilesAndFoldersAndRejectsMissingOnes) {
  pcbtest::TempFolder folder;
  pcbtest::writeTextFile(folder.file("a.txt"), "12345");
  FileStatus status;
  // Stops the test on failure, since the fields read next are set by a query that worked.
  ASSERT_TRUE(queryFileStatus(pcbtest::pathTextOf(folder.file("a.txt")).c_str(), &status));
  EXPECT_EQ(status.size, 5);
  EXPECT_FALSE(status.isDirectory);
  ASSERT_TRUE(queryFileStatus(pcbtest::pathTextOf(folder.path()).c_str(), &status));
  EXPECT_TRUE(status.isDirectory);
  EXPECT_FALSE(queryFileStatus(pcbtest::pathTextOf(folder.file("missing")).c_str(), &status));
}

TEST(SlimLockTest, TryAcquireFailsWhileHeldEvenOnTheHoldingThread) {
  SlimLock lock;
  ASSERT_TRUE(lock.tryAcquire());
  EXPECT_FALSE(lock.tryAcquire());
  lock.release();
  EXPECT_TRUE(lock.tryAcquire());
  lock.release();
}

TEST(SlimLockTest, BlockingAcquireWaitsForTheRelease) {
  SlimLock lock;
  lock.acquire();
  std::atomic<bool> entered{false};
  std::thread other([&] {
    lock.acquire();
    entered = true;
    lock.release();
  });
  // Gives the other thread time to reach acquire. If it starts late, entered is still false, so a
  // slow machine cannot fail the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(entered);
  lock.release();
  // After the join the other thread has surely stored its flag.
  other.join();
  EXPECT_TRUE(entered);
}

}  // namespace
}  // namespace pcb::platform
