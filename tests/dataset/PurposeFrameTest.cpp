/*
 * Runs runPurpose with small lambdas in place of real loads and checks what it puts around them:
 * the log lines, the lock and the returned reference. Each test has its own working folder and
 * data set, makes its calls, then reads the log back from that folder. The outcomes covered are a
 * load that returns true, one that returns false and one that throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "api/PCBOfflineDataImpl.h"
#include "dataset/PurposeFrame.h"
#include "support/TempFolder.h"

namespace pcb {
namespace {

using pcbtest::LogLine;

class PurposeFrameTest : public testing::Test {
 protected:
  std::vector<LogLine> linesAfterConstruction() {
    auto lines = pcbtest::readLogLines(work_.logFile());
    // Needs the construction of impl_ to have logged its line, since erasing from an empty vector
    // is undefined.
    lines.erase(lines.begin());  // "OfflineData"
    return lines;
  }

  // Declared before impl_, so the folder is in place when impl_ logs its construction and still
  // there when impl_ is destroyed.
  pcbtest::ScopedWorkingFolder work_;
  PCBOfflineDataImpl impl_;
};

TEST_F(PurposeFrameTest, ASuccessfulCallLogsStartAndSuccessAndHoldsTheLockWhileLoading) {
  bool lockHeld = false;
  int indexSeen = -1;
  PCBOfflineDataRef ref =
      runPurpose(impl_, {"loadData4LearnStageTwo", PCBOfflineDataRef::LearnStageTwo}, 4, [&] {
        // A failed tryAcquire shows that the lock is already held while the load runs.
        lockHeld = !impl_.data.dataLock.tryAcquire();
        indexSeen = impl_.info.ccdIndex;
        return true;
      });
  EXPECT_TRUE(lockHeld);
  EXPECT_EQ(indexSeen, 4);
  EXPECT_EQ(ref.type, PCBOfflineDataRef::LearnStageTwo);
  EXPECT_EQ(ref.info.ccdIndex, 4);
  EXPECT_EQ(ref.data, &impl_.data);
  EXPECT_EQ(linesAfterConstruction(),
            (std::vector<LogLine>{{"loadData4LearnStageTwo", "start"},
                                  {"loadData4LearnStageTwo", "success"}}));
}

TEST_F(PurposeFrameTest, TheStartDetailFollowsTheStartLine) {
  const std::string folder = "D:/other";
  runPurpose(impl_, {"loadData4TemporarilyInspect", PCBOfflineDataRef::TemporarilyInspect, &folder},
             0, [] { return false; });
  EXPECT_EQ(linesAfterConstruction(),
            (std::vector<LogLine>{{"loadData4TemporarilyInspect", "start"},
                                  {"loadData4TemporarilyInspect", "D:/other"},
                                  {"loadData4TemporarilyInspect", "failed"}}));
}

TEST_F(PurposeFrameTest, AnExceptionIsLoggedReleasesTheLockAndLogsNeitherSuccessNorFailure) {
  EXPECT_THROW(runPurpose(impl_, {"loadData4Debug", PCBOfflineDataRef::Debug}, 0,
                          []() -> bool { throw std::runtime_error("time query"); }),
               std::runtime_error);
  // ASSERT, because the release below is only right after a successful acquire.
  ASSERT_TRUE(impl_.data.dataLock.tryAcquire());
  impl_.data.dataLock.release();
  EXPECT_EQ(
      linesAfterConstruction(),
      (std::vector<LogLine>{{"loadData4Debug", "start"}, {"loadData4Debug", "error: time query"}}));
  // The data set stays usable: the next call runs and succeeds.
  EXPECT_TRUE(runPurpose(impl_, {"loadData4Debug", PCBOfflineDataRef::Debug}, 0, [] {
                return true;
              }).valid());
}

}  // namespace
}  // namespace pcb
