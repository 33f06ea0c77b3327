#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SampleDataSet.h"
#include "common/PathText.h"
#include "findings/FileCheck.h"
#include "findings/PurposeCall.h"
#include "findings/Purposes.h"
#include "findings/StringEnds.h"
#include "support/TempFolder.h"

namespace {

using pcb::tool::Purpose;
using pcb::tool::PurposeFile;

// What a real call read, from its log: the path text of every "start load"
// line of the per-file loader, and the folder text of every reference set
// the reference loader read whole.
struct LoggedReads {
  std::vector<std::string> files;
  std::vector<std::string> referenceFolders;
};

LoggedReads readsOf(const pcb::tool::PurposeCall& call) {
  const std::string startLoad = "start load ";
  LoggedReads reads;
  bool referenceLine = false;
  for (const pcb::tool::LogEntry& entry : call.log) {
    if (pcb::tool::startsWith(entry.message, startLoad)) {
      reads.files.push_back(entry.message.substr(startLoad.size()));
    }
    // The reference loader names its folder in its first line.
    const bool reference = entry.tag == "loadReferenceData";
    if (reference && !referenceLine) reads.referenceFolders.push_back(entry.message);
    referenceLine = reference;
  }
  return reads;
}

bool inFolder(const std::string& pathText, const std::vector<std::string>& folderTexts) {
  for (const std::string& folder : folderTexts) {
    if (pcb::tool::startsWith(pathText, folder + "\\\\")) return true;
  }
  return false;
}

class PurposeFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pcb::SampleOptions options;
    options.outerName = "boardA";
    options.innerName = "top";
    pcb::writeSampleDataSet(root_, options);
  }

  pcbtest::ScopedWorkingFolder working_;
  std::string root_ = working_.folder().file("ds");
};

// The tool's file list of each purpose, which check judges and load
// summarises, against what the call itself logs reading: every file the
// call starts to load is on the list, in the list's order, and every file
// of the list that the call does not name is optional or in a reference
// folder the reference loader read.
TEST_F(PurposeFilesTest, EveryPurposeListsTheFilesItsCallReads) {
  for (const int ccd : {0, 1}) {
    for (const Purpose purpose : pcb::tool::allPurposes()) {
      SCOPED_TRACE(std::string(pcb::tool::purposeName(purpose)) + " ccd" + std::to_string(ccd));
      pcb::tool::PurposeRunner runner(root_, "boardA", "top");
      const std::string settingsFolder = runner.folders().settingsFolder;
      const pcb::tool::PurposeCall call =
          pcb::tool::callPurpose(runner, purpose, ccd, settingsFolder);
      ASSERT_TRUE(call.succeeded());
      const LoggedReads reads = readsOf(call);
      ASSERT_FALSE(reads.files.empty());

      std::size_t next = 0;  // the next logged file to find on the list
      for (const PurposeFile& file :
           pcb::tool::purposeFiles(purpose, runner.folders(), ccd, settingsFolder)) {
        const std::string pathText = pcb::tool::pathTextOf(file.folder, file.name);
        if (next < reads.files.size() && reads.files[next] == pathText) {
          ++next;
        } else {
          EXPECT_TRUE(file.optional || inFolder(pathText, reads.referenceFolders))
              << pathText << " is listed, but the call did not read it";
        }
      }
      EXPECT_EQ(next, reads.files.size())
          << reads.files[std::min(next, reads.files.size() - 1)]
          << " was read by the call, but is not on the list in its place";
      if (const std::string folder = pcb::tool::referenceFolderOf(purpose, runner.folders());
          !folder.empty()) {
        EXPECT_EQ(reads.referenceFolders, std::vector<std::string>{pcb::toWindowsPath(folder)});
      } else {
        EXPECT_TRUE(reads.referenceFolders.empty());
      }
    }
  }
}

}  // namespace
