#include "loading/ChangeCheckedLoading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "platform/WriteTime.h"
#include "support/TempFolder.h"

namespace pcb {
namespace {

using pcbtest::LogLine;

// What the fake reader does on its next call.
enum class ReaderAction { Succeed, Fail, ThrowStandard, ThrowOther };

struct FakeTarget {
  ReaderAction action = ReaderAction::Succeed;
  int calls = 0;
  std::string content;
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
  }
  return false;
}

class ChangeCheckedLoadingTest : public testing::Test {
 protected:
  ChangeCheckedLoadingTest() {
    pcbtest::writeTextFile(native_, "{}");
  }

  bool load() { return loadWithLastWriteTimeChecking(path_.c_str(), &stamp_, fakeReader, &target_); }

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
      {"standard exception", ReaderAction::ThrowStandard,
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


}  // namespace
}  // namespace pcb
