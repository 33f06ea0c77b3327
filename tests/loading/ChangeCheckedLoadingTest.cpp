#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "loading/ChangeCheckedLoading.h"
#include "platform/WriteTime.h"
#include "support/SystemFiles.h"
#include "support/TempFolder.h"

namespace pcb {
namespace {

using pcbtest::LogLine;

// What the fake reader does on its next call.
enum class ReaderAction { Succeed, Fail, ThrowStandard, ThrowOther, RewriteAndSucceed };

struct FakeTarget {
  ReaderAction action = ReaderAction::Succeed;
  int calls = 0;
  std::string content;
  std::string nativePath;  // what RewriteAndSucceed rewrites
};

bool fakeReader(const char* pathText, void* target) {
  auto* fake = static_cast<FakeTarget*>(target);
  ++fake->calls;
  fake->content = pathText;
  switch (fake->action) {
    case ReaderAction::Succeed:
      return true;
    case ReaderAction::Fail:
      return false;
    case ReaderAction::ThrowStandard:
      throw std::runtime_error("[json.exception.parse_error.101] broken");
    case ReaderAction::ThrowOther:
      throw 42;
    case ReaderAction::RewriteAndSucceed:
      // A writer finishing the file while it is read.
      pcbtest::writeTextFile(fake->nativePath, fake->content + " and more");
      return true;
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
    for (const LogLine& line : work_.newLogLines()) {
      EXPECT_EQ(line.tag, "loadWithLastWriteTimeChecking");
      messages.push_back(line.message);
    }
    return messages;
  }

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
  EXPECT_EQ(stamp_.writeTime.size(), 19u);

  ASSERT_TRUE(load());
  EXPECT_EQ(newMessages(), (std::vector<std::string>{startLine_, "file is alerady loaded"}));
  EXPECT_EQ(target_.calls, 1);
}

TEST_F(ChangeCheckedLoadingTest, ATouchedFileIsReadAgain) {
  ASSERT_TRUE(load());
  pcbtest::shiftWriteTime(native_, 1);
  ASSERT_TRUE(load());
  EXPECT_EQ(target_.calls, 2);
  newMessages();
}

TEST_F(ChangeCheckedLoadingTest, ADeletedFileFailsKeepsTheDataAndIsReadAgainWhenRestored) {
  ASSERT_TRUE(load());
  const LoadStamp before = stamp_;
  newMessages();
  const std::string saved = native_ + ".saved";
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
    pcbtest::shiftWriteTime(native_, 1);
    newMessages();
    target_.action = c.action;
    EXPECT_FALSE(load());
    std::vector<std::string> expected{startLine_};
    expected.insert(expected.end(), c.messages.begin(), c.messages.end());
    EXPECT_EQ(newMessages(), expected);
    EXPECT_FALSE(stamp_.loaded);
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
  EXPECT_THROW(load(), int);
  EXPECT_EQ(newMessages(), (std::vector<std::string>{startLine_}));
  EXPECT_FALSE(stamp_.loaded);
}

TEST_F(ChangeCheckedLoadingTest, AStampOfAnotherPathMakesTheFileBeReadAgain) {
  ASSERT_TRUE(load());
  stamp_.path = "other";
  ASSERT_TRUE(load());
  EXPECT_EQ(target_.calls, 2);
  EXPECT_EQ(stamp_.path, path_);
}

TEST_F(ChangeCheckedLoadingTest, AFileRewrittenWhileItIsReadFailsAndIsReadAgainNextTime) {
  target_.action = ReaderAction::RewriteAndSucceed;
  EXPECT_FALSE(load());
  EXPECT_EQ(newMessages(),
            (std::vector<std::string>{startLine_, "error: " + path_ + " changed while it was read",
                                      "load failed"}));
  EXPECT_FALSE(stamp_.loaded);
  target_.action = ReaderAction::Succeed;
  EXPECT_TRUE(load());
  EXPECT_EQ(target_.calls, 2);
}

TEST_F(ChangeCheckedLoadingTest, ARewriteWithinTheSecondOfTheLastReadIsSeen) {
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
  std::filesystem::remove(native_);
  // Windows has no FIFOs; the folder below stands for every other kind there.
  if (pcbtest::makeFifo(native_)) {
    EXPECT_FALSE(load());
    EXPECT_EQ(newMessages(), (std::vector<std::string>{
                                 startLine_, "error: " + path_ + " is a FIFO, not a regular file",
                                 "load failed"}));
    std::filesystem::remove(native_);
  } else {
    ASSERT_FALSE(pcbtest::kPosixSystem);
  }
  std::filesystem::create_directory(native_);
  EXPECT_FALSE(load());
  EXPECT_EQ(
      newMessages(),
      (std::vector<std::string>{
          startLine_, "error: " + path_ + " is a directory, not a regular file", "load failed"}));
  EXPECT_EQ(target_.calls, 0);
}

TEST_F(ChangeCheckedLoadingTest, AnOverLongPathIsReportedAsSuch) {
  const std::string longPath = pcbtest::pathTextOf(work_.folder().file(std::string(5000, 'n')));
  EXPECT_FALSE(loadWithLastWriteTimeChecking(longPath.c_str(), &stamp_, fakeReader, &target_));
  EXPECT_EQ(newMessages(),
            (std::vector<std::string>{"start load " + longPath, "warning: path is too long"}));
}

}  // namespace
}  // namespace pcb
