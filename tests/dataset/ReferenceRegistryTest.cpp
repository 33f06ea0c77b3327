/*
 * Checks how a data set keeps track of the references that point to it. References come from
 * runPurpose, whose callback result decides whether the returned one is valid and entered in
 * data.refs. Copying, assigning and destroying references must then keep that list in step. The
 * link runs both ways, since the list holds addresses of references and a reference holds a
 * pointer to the data, so the tests destroy either side first.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "api/PCBOfflineData.h"
#include "api/PCBOfflineDataImpl.h"
#include "dataset/PurposeFrame.h"
#include "support/TempFolder.h"

namespace pcb {
namespace {

using Type = PCBOfflineDataRef::Type;

class ReferenceRegistryTest : public testing::Test {
 protected:
  // A purpose call that succeeds without loading anything.
  PCBOfflineDataRef succeed(PCBOfflineDataImpl& impl, int ccd = 0) {
    return runPurpose(impl, {"loadData4Debug", PCBOfflineDataRef::Debug}, ccd, [] { return true; });
  }

  // Must stay the first member: it is then built before the data sets and destroyed after them,
  // and both their construction and their destruction write log lines.
  pcbtest::ScopedWorkingFolder work_;
  std::unique_ptr<PCBOfflineDataImpl> x_ = std::make_unique<PCBOfflineDataImpl>();
  std::unique_ptr<PCBOfflineDataImpl> y_ = std::make_unique<PCBOfflineDataImpl>();
};

TEST_F(ReferenceRegistryTest, APurposeResultIsRegisteredOnceAndCopiesAddEntries) {
  PCBOfflineDataRef ref = succeed(*x_);
  ASSERT_TRUE(ref.valid());
  EXPECT_EQ(x_->data.refs.size(), 1u);
  {
    PCBOfflineDataRef copy1(ref);
    PCBOfflineDataRef copy2(copy1);
    EXPECT_EQ(x_->data.refs.size(), 3u);
  }
  ASSERT_EQ(x_->data.refs.size(), 1u);
  // The list stores the address of the reference itself, so the entry left after the copies are
  // gone must be the surviving local.
  EXPECT_EQ(x_->data.refs.front(), &ref);
}

TEST_F(ReferenceRegistryTest, AssignmentMovesTheRegistration) {
  PCBOfflineDataRef ofX = succeed(*x_);
  PCBOfflineDataRef ofY = succeed(*y_);
  // The target has to leave its old list before it joins the new one: y_ drops from 1 entry to 0
  // and x_ rises from 1 to 2.
  ofY = ofX;
  EXPECT_EQ(x_->data.refs.size(), 2u);
  EXPECT_TRUE(y_->data.refs.empty());
  EXPECT_EQ(ofY.data, &x_->data);

  PCBOfflineDataRef invalid(OfflineDataInfo{}, PCBOfflineDataRef::None, nullptr);
  ofY = invalid;
  EXPECT_FALSE(ofY.valid());
  EXPECT_EQ(x_->data.refs.size(), 1u);
}

TEST_F(ReferenceRegistryTest, TheThreeArgumentConstructorDoesNotRegister) {
  PCBOfflineDataRef loose(OfflineDataInfo{}, PCBOfflineDataRef::Inspect, &x_->data);
  EXPECT_TRUE(x_->data.refs.empty());
  loose.data = nullptr;  // it was never registered, so it must not unregister
}

TEST_F(ReferenceRegistryTest, DestroyingTheDataSetOrphansEveryCopyBeforeItsLastLine) {
  x_->info.rootFolder = "root";
  PCBOfflineDataRef ref = succeed(*x_, 3);
  PCBOfflineDataRef copy1(ref);
  PCBOfflineDataRef copy2(ref);
  x_.reset();
  for (const PCBOfflineDataRef* r : {&ref, &copy1, &copy2}) {
    EXPECT_FALSE(r->valid());
    EXPECT_EQ(r->type, PCBOfflineDataRef::Debug);
    EXPECT_EQ(r->info.ccdIndex, 3);
    EXPECT_EQ(r->info.rootFolder, "root");
  }
  const auto lines = pcbtest::readLogLines(work_.logFile());
  ASSERT_FALSE(lines.empty());
  // y_ is still alive here, so this destructor line can only come from x_.
  EXPECT_EQ(lines.back(), (pcbtest::LogLine{"~OfflineData", ""}));
}

TEST_F(ReferenceRegistryTest, TheAccessorGivesTheDataSetOfAValidReferenceAndNullOtherwise) {
  const PCBOfflineDataRef ref = succeed(*x_);
  const PCBOfflineDataRef failed =
      runPurpose(*x_, {"loadData4Debug", PCBOfflineDataRef::Debug}, 0, [] { return false; });
  EXPECT_EQ(offlineDataOf(ref), &x_->data);
  EXPECT_EQ(offlineDataOf(failed), nullptr);
  x_.reset();
  EXPECT_EQ(offlineDataOf(ref), nullptr);
}

TEST_F(ReferenceRegistryTest, DestroyingAReferenceWaitsForARunningLoad) {
  auto ref = std::make_unique<PCBOfflineDataRef>(succeed(*x_));
  std::atomic<bool> loading{false};
  std::atomic<bool> loadDone{false};
  std::atomic<bool> destroyedEarly{false};
  std::thread load([&] {
    runPurpose(*x_, {"loadData4Debug", PCBOfflineDataRef::Debug}, 0, [&] {
      loading = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      loadDone = true;
      return false;
    });
  });
  while (!loading) std::this_thread::yield();
  // Starts only once the callback is running, so the reset meets a load in progress. The callback
  // sets loadDone before it returns, so a reset that waited for the load finds it true.
  std::thread destroy([&] {
    ref.reset();
    destroyedEarly = !loadDone;
  });
  destroy.join();
  load.join();
  EXPECT_FALSE(destroyedEarly);
  EXPECT_TRUE(x_->data.refs.empty());
}

TEST_F(ReferenceRegistryTest, AFreshDataSetLogsItsVersionAndAFailedCallRegistersNothing) {
  PCBOfflineDataRef failed =
      runPurpose(*x_, {"loadData4Classify", PCBOfflineDataRef::Classify}, 7, [] { return false; });
  EXPECT_FALSE(failed.valid());
  EXPECT_EQ(failed.type, PCBOfflineDataRef::None);
  EXPECT_EQ(failed.info.ccdIndex, 7);
  EXPECT_TRUE(x_->data.refs.empty());
  const auto lines = pcbtest::readLogLines(work_.logFile());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], (pcbtest::LogLine{"OfflineData", "V2.19.10"}));
}

}  // namespace
}  // namespace pcb
