/*
 * Writes a reference folder into a temporary directory, runs the decoders over it through
 * decodeFolder and checks what arrives in one ReferenceData. The first test uses the writer's
 * default content, the second puts one entry into several lists, so a decoder that is left out or
 * fills the wrong member shows up as a wrong size or value.
 */
#include <gtest/gtest.h>

#include "reference/DrillDecoder.h"
#include "reference/HierarchyDecoder.h"
#include "reference/PanelInfoDecoder.h"
#include "reference/VersionFile.h"
#include "reference/WindowDecoder.h"
#include "support/TempFolder.h"
#include "testing/ByteRecordWriter.h"

namespace pcb {
namespace {

// Runs every reference decoder over one folder into one record.
DecodeResult decodeFolder(const std::string& folderText, ReferenceData& record) {
  // The braced list is built in full before the loop starts, so all five decoders run, left to
  // right, even when an early one fails. The loop then returns the first failure in that order.
  for (const DecodeResult& result :
       {readVersionText(folderText, &record.version), decodeWindows(folderText, &record),
        decodePanelInfo(folderText, &record),
        decodeDrills(folderText, &record.drills, &record.drillClasses),
        decodeHierarchy(folderText, &record.hierarchy)}) {
    if (!result.ok()) return result;
  }
  return DecodeResult::success();
}

TEST(ReferenceFolderTest, MinimalFolderDecodes) {
  pcbtest::TempFolder folder;
  writeReferenceFolder(folder.path());
  ReferenceData record;
  ASSERT_TRUE(decodeFolder(pcbtest::pathTextOf(folder.path()), record).ok());
  EXPECT_EQ(record.version, "3.19.0");
  EXPECT_EQ(compareVersion(record.version), 0);
  EXPECT_EQ(record.scale, 1.0f);
  EXPECT_TRUE(record.windows.empty());
  EXPECT_TRUE(record.hierarchy.nodes.empty());
}

TEST(ReferenceFolderTest, ContentReachesEveryMember) {
  pcbtest::TempFolder folder;
  ReferenceFolderContent content;
  // 3.18.1 lies below the accepted 3.19, hence the -1 further down. Decoding still succeeds,
  // because comparing the version is a separate step.
  content.version = {3, 18, 1};
  content.panel.scale = 4.0f;
  content.panel.outlines = {{{1, 1}}};
  content.panel.hierarchy.nodes["root"].emplace_back();
  content.panel.drills.emplace_back();
  content.steps.emplace_back();
  content.steps[0].points.emplace_back();
  ReferenceWindow window;
  window.id = 12;
  // Window files are numbered 0 to 5, so this entry sits in the last one, behind files without
  // windows.
  content.windowFiles[5].push_back(window);
  writeReferenceFolder(folder.path(), content);

  ReferenceData record;
  ASSERT_TRUE(decodeFolder(pcbtest::pathTextOf(folder.path()), record).ok());
  EXPECT_EQ(compareVersion(record.version), -1);
  EXPECT_EQ(record.scale, 4.0f);
  EXPECT_EQ(record.outlines.size(), 1u);
  EXPECT_EQ(record.hierarchy.nodes.count("root"), 1u);
  EXPECT_EQ(record.drills.size(), 1u);
  EXPECT_EQ(record.stepPoints.size(), 1u);
  ASSERT_EQ(record.windows.size(), 1u);
  EXPECT_EQ(record.windows[0].id, 12u);
}

}  // namespace
}  // namespace pcb
