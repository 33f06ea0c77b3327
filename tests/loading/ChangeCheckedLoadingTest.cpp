/*
 * Drives loadWithLastWriteTimeChecking against a real file in a scoped working folder, with a fake
 * reader in place of a parser. The fixture keeps one stamp and one fake target for all loads of a
 * test, so a test is a series of loads with the file, the stamp or the fake's settings changed in
 * between. Results show in the return value, the stamp, the fake's call count and the log lines,
 * which newMessages() consumes as it returns them. The call count is what separates a skipped load
 * from a repeated read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "loading/ChangeCheckedLoading.h"
#include "platform/WriteTime.h"
#include "support/SystemFiles.h"
#include "support/TempFolder.h"

namespace pcb {
namespace {

using pcbtest::LogLine;

// What the fake reader does on its next call.
enum class ReaderAction { Succeed, Fail, ThrowStandard, ThrowOther };

// Reads of a file that keeps changing without end.
constexpr int kEveryRead = 1000;

// Both the script and the record of fakeReader: the reader is a plain function, so the target
// pointer is its only way to reach the state of a test.
struct FakeTarget {
  ReaderAction action = ReaderAction::Succeed;
  int calls = 0;
  std::string content;
  // How many of the next reads meet a writer growing the file while it is
  // read (each by a byte, so its size tells the rewrite however fast it
  // comes); the reads after them find it unchanged.
  int rewrittenReads = 0;
  std::string nativePath;  // what those writers rewrite
};

bool fakeReader(const char* pathText, void* target) {
  auto* fake = static_cast<FakeTarget*>(target);
  ++fake->calls;
  // Set before the action is chosen, so a failing read leaves its mark as well. The path serves as
  // content and differs from the "read ahead" text used further down.
  fake->content = pathText;
  if (fake->rewrittenReads > 0) {
    --fake->rewrittenReads;
    // The rewrite happens inside the read, so the file has already changed when the loader gets
    // control back, whatever the action then returns or throws.
    pcbtest::writeTextFile(fake->nativePath, pcbtest::readFileBytes(fake->nativePath) + " ");
  }
  switch (fake->action) {
    case ReaderAction::Succeed:
      return true;
    case ReaderAction::Fail:
      return false;
    case ReaderAction::ThrowStandard:
      throw std::runtime_error("[json.exception.parse_error.101] broken");
    // An int does not derive from std::exception, so a handler for standard exceptions lets it
    // pass.
    case ReaderAction::ThrowOther:
      throw 42;
  }
  return false;
}

class ChangeCheckedLoadingTest : public testing::Test {
 protected:
  ChangeCheckedLoadingTest() {
    pcbtest::writeTextFile(native_, "{}");
    target_.nativePath = native_;
  }

  // Rewrites the file with a write time of `nanoseconds` into one fixed second.
  void writeWithinOneSecond(const std::string& content, long nanoseconds) {
    pcbtest::writeTextFileWithinOneSecond(native_, content, nanoseconds);
  }

  bool load() {
    return loadWithLastWriteTimeChecking(path_.c_str(), &stamp_, fakeReader, &target_);
  }

  // The messages logged since the previous call of this function.
  std::vector<std::string> newMessages() {
    std::vector<std::string> messages;
    // Checks the tag of every line here, so the tests compare message texts only.
    for (const LogLine& line : work_.newLogLines()) {
      EXPECT_EQ(line.tag, "loadWithLastWriteTimeChecking");
      messages.push_back(line.message);
    }
    return messages;
  }

  // The order of these members matters: native_ is built from work_, path_ from native_ and
  // startLine_ from path_. Being first, work_ is also destroyed last.
  pcbtest::ScopedWorkingFolder work_;
  const std::string native_ = work_.folder().file("data/file.json");
  const std::string path_ = pcbtest::pathTextOf(native_);
  const std::string startLine_ = "start load " + path_;
  LoadStamp stamp_;
  FakeTarget target_;
};

TEST_F(ChangeCheckedLoadingTest, FirstLoadReadsAndAnUnchangedLoadedFileIsSkipped) {
  ASSERT_TRUE(load());
  EXPECT_EQ(newMessages(), (std::vector<std::string>{startLine_, "load success"}));
  EXPECT_TRUE(stamp_.loaded);
  EXPECT_EQ(stamp_.path, path_);
  EXPECT_EQ(stamp_.writeTime, platform::formatWriteTime(platform::lastWriteTimeOf(path_.c_str())));
  // Both sides of the check above come from formatWriteTime and would agree in any format; the
  // length pins the text down.
  EXPECT_EQ(stamp_.writeTime.size(), 19u);

  ASSERT_TRUE(load());
  // A skipped load still returns true and still logs its start line.
  EXPECT_EQ(newMessages(), (std::vector<std::string>{startLine_, "file is alerady loaded"}));
  EXPECT_EQ(target_.calls, 1);
}

TEST_F(ChangeCheckedLoadingTest, ATouchedFileIsReadAgain) {
  ASSERT_TRUE(load());
  pcbtest::shiftWriteTime(native_, 1);
  ASSERT_TRUE(load());
  EXPECT_EQ(target_.calls, 2);
  // Called for the tag check it makes on each line; the messages themselves are not compared.
  newMessages();
}

TEST_F(ChangeCheckedLoadingTest, ADeletedFileFailsKeepsTheDataAndIsReadAgainWhenRestored) {
  ASSERT_TRUE(load());
  const LoadStamp before = stamp_;
  newMessages();
  const std::string saved = native_ + ".saved";
  // Renaming the file away and back keeps its write time, so a newer time cannot be what causes
  // the second read below. The stamp keeps its path and time too, and only its loaded flag has
  // gone down.
  std::filesystem::rename(native_, saved);
  EXPECT_FALSE(load());
  EXPECT_EQ(newMessages(), (std::vector<std::string>{startLine_, "warning: file is not exist"}));
  EXPECT_FALSE(stamp_.loaded);
  EXPECT_EQ(stamp_.path, before.path);
  EXPECT_EQ(stamp_.writeTime, before.writeTime);
  EXPECT_EQ(target_.content, path_);

  std::filesystem::rename(saved, native_);
  EXPECT_TRUE(load());
  EXPECT_EQ(newMessages(), (std::vector<std::string>{startLine_, "load success"}));
  EXPECT_EQ(target_.calls, 2);
}

TEST_F(ChangeCheckedLoadingTest, FailuresOfTheReaderAndTheirLogLines) {
  struct Case {
    const char* name;
    ReaderAction action;
    std::vector<std::string> messages;
  } cases[] = {
      {"reader false", ReaderAction::Fail, {"load failed"}},
      {"standard exception",
       ReaderAction::ThrowStandard,
       {"[json.exception.parse_error.101] broken", "load failed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    target_.action = ReaderAction::Succeed;
    ASSERT_TRUE(load());
    const LoadStamp before = stamp_;
    // Without a new write time the loaded file would be skipped and the reader's failure would
    // never be reached.
    pcbtest::shiftWriteTime(native_, 1);
    newMessages();
    target_.action = c.action;
    EXPECT_FALSE(load());
    std::vector<std::string> expected{startLine_};
    expected.insert(expected.end(), c.messages.begin(), c.messages.end());
    EXPECT_EQ(newMessages(), expected);
    EXPECT_FALSE(stamp_.loaded);
    // A failed read leaves the time of the last good read in the stamp; the cleared flag alone
    // marks the failure.
    EXPECT_EQ(stamp_.writeTime, before.writeTime);

    // The failed read is retried although the file did not change again.
    target_.action = ReaderAction::Succeed;
    const int calls = target_.calls;
    EXPECT_TRUE(load());
    EXPECT_EQ(target_.calls, calls + 1);
  }
}

TEST_F(ChangeCheckedLoadingTest, ANonStandardExceptionPassesThroughWithTheStampCleared) {
  ASSERT_TRUE(load());
  pcbtest::shiftWriteTime(native_, 1);
  newMessages();
  target_.action = ReaderAction::ThrowOther;
  // The int leaves the loader before any result is logged, yet the flag must be down afterwards.
  // Clearing it only where "load failed" is logged would therefore not be enough.
  EXPECT_THROW(load(), int);
  EXPECT_EQ(newMessages(), (std::vector<std::string>{startLine_}));
  EXPECT_FALSE(stamp_.loaded);
}

TEST_F(ChangeCheckedLoadingTest, AStampOfAnotherPathMakesTheFileBeReadAgain) {
  ASSERT_TRUE(load());
  // The file itself stays untouched, so the differing path is the only reason for a second read.
  stamp_.path = "other";
  ASSERT_TRUE(load());
  EXPECT_EQ(target_.calls, 2);
  EXPECT_EQ(stamp_.path, path_);
}

TEST_F(ChangeCheckedLoadingTest, AFileRewrittenWhileItIsReadIsReadAgainUpToThreeReads) {
  const std::vector<std::string> loaded{startLine_, "load success"};
  const std::vector<std::string> keptChanging{
      startLine_, "error: " + path_ + " changed while it was read", "load failed"};
  struct Case {
    const char* name;
    int rewrittenReads;
    int reads;
    bool loads;
    // A reference, so the vectors above must outlive the table.
    const std::vector<std::string>& messages;
  } cases[] = {
      {"changed once, then stable", 1, 2, true, loaded},
      {"changed twice, then stable", 2, 3, true, loaded},
      {"changed on every read", kEveryRead, 3, false, keptChanging},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // From the second round on the file is already loaded from the round before, and without this
    // shift the load would be skipped.
    pcbtest::shiftWriteTime(native_, 1);
    newMessages();
    target_.rewrittenReads = c.rewrittenReads;
    const int calls = target_.calls;
    EXPECT_EQ(load(), c.loads);
    // A read counts only if the file is unchanged after it. With two rewrites, reads 1 and 2 are
    // discarded and read 3 is kept; with a rewrite on every read, the loader gives up after the
    // third.
    EXPECT_EQ(target_.calls - calls, c.reads);
    EXPECT_EQ(newMessages(), c.messages);
    EXPECT_EQ(stamp_.loaded, c.loads);

    // A loaded file holds the keys of the read that found it unchanged, so
    // the next call reads nothing; a failed one is read again.
    target_.rewrittenReads = 0;
    EXPECT_TRUE(load());
    EXPECT_EQ(newMessages().back(), c.loads ? "file is alerady loaded" : "load success");
    // The last row ends at 3 + 1 = 4 calls, the first stays at 2.
    EXPECT_EQ(target_.calls - calls, c.reads + (c.loads ? 0 : 1));
  }
}

// Content read ahead from a file that is replaced once the read ahead ends.
class ReadAheadOfAReplacedFile final : public ReadAhead {
 public:
  explicit ReadAheadOfAReplacedFile(std::string nativePath) : nativePath_(std::move(nativePath)) {}

  bool takeInto(const char*, const std::string&, void* target) override {
    ++takes;
    static_cast<FakeTarget*>(target)->content = "read ahead";
    // Grows the file from the 2 bytes of "{}" to 18, so the size gives the replacement away even
    // if the write time does not.
    pcbtest::writeTextFile(nativePath_, "{\"replaced\": true}");
    return true;
  }

  int takes = 0;

 private:
  std::string nativePath_;
};

TEST_F(ChangeCheckedLoadingTest, AFileReplacedAfterItsReadAheadIsReadAgainByTheReader) {
  ReadAheadOfAReplacedFile ahead(native_);
  EXPECT_TRUE(loadWithLastWriteTimeChecking(path_.c_str(), &stamp_, fakeReader, &target_, &ahead));
  EXPECT_EQ(ahead.takes, 1);
  // The read ahead reported success, but its content was out of date by then. One call of the
  // reader replaces "read ahead" with the path.
  EXPECT_EQ(target_.calls, 1);
  EXPECT_EQ(target_.content, path_);
  EXPECT_EQ(newMessages(), (std::vector<std::string>{startLine_, "load success"}));
}

TEST_F(ChangeCheckedLoadingTest, ARewriteWithinTheSecondOfTheLastReadIsSeen) {
  // The two writes fall 0.1 and 0.7 seconds into the same second and both leave 2 bytes, so
  // neither the size nor a time cut to whole seconds can tell them apart.
  writeWithinOneSecond("{}", 100000000);
  ASSERT_TRUE(load());
  writeWithinOneSecond("{}", 700000000);  // same second, same size
  ASSERT_TRUE(load());
  EXPECT_EQ(newMessages().back(), "load success");
  EXPECT_EQ(target_.calls, 2);
  ASSERT_TRUE(load());
  EXPECT_EQ(newMessages().back(), "file is alerady loaded");
}

TEST_F(ChangeCheckedLoadingTest, OnlyARegularFileReachesTheReader) {
  // The name must be free before a FIFO or a folder can take it.
  std::filesystem::remove(native_);
  // Windows has no FIFOs; the folder below stands for every other kind there.
  if (pcbtest::makeFifo(native_)) {
    EXPECT_FALSE(load());
    EXPECT_EQ(newMessages(), (std::vector<std::string>{
                                 startLine_, "error: " + path_ + " is a FIFO, not a regular file",
                                 "load failed"}));
    std::filesystem::remove(native_);
  } else {
    // Failing to make a FIFO is accepted only where the system is not POSIX; elsewhere it fails
    // the test instead of passing over the case.
    ASSERT_FALSE(pcbtest::kPosixSystem);
  }
  std::filesystem::create_directory(native_);
  EXPECT_FALSE(load());
  EXPECT_EQ(
      newMessages(),
      (std::vector<std::string>{
          startLine_, "error: " + path_ + " is a directory, not a regular file", "load failed"}));
  // Counts over all loads of this test: the kind of file is checked before the reader is called.
  EXPECT_EQ(target_.calls, 0);
}

TEST_F(ChangeCheckedLoadingTest, AnOverLongPathIsReportedAsSuch) {
  // One name of 5000 characters is beyond the usual Linux limits of 255 bytes for a name and 4096
  // for a path. The file is never created, yet the log must give the length as the reason and not
  // a missing file.
  const std::string longPath = pcbtest::pathTextOf(work_.folder().file(std::string(5000, 'n')));
  EXPECT_FALSE(loadWithLastWriteTimeChecking(longPath.c_str(), &stamp_, fakeReader, &target_));
  EXPECT_EQ(newMessages(),
            (std::vector<std::string>{"start load " + longPath, "warning: path is too long"}));
}

}  // namespace
}  // namespace pcb
