/*
 * Checks two steps of loading a reference set: dropping a control point that repeats the first
 * one, and decoding again when a file changes during the load. For the second, a log sink serves
 * as a hook into the running load. It deletes a file when the first decode reports success, which
 * makes the change fall between the two decodes on every run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "reference/DrillLayout.h"
#include "reference/ReferenceSetLoader.h"
#include "scribbet/Scribbet.h"
#include "support/TempFolder.h"
#include "testing/ByteRecordWriter.h"

namespace pcb {
namespace {

// All cases become parts of one window and are handled by a single call, so part i has to stay at
// index i. The literal 1.0000001f is the next float above 1, which shows that the comparison is
// exact and has no tolerance.
TEST(ReferenceSetLoaderTest, OnlyAnExactClosingControlPointIsDropped) {
  struct Case {
    const char* name;
    std::vector<cv::Point2f> points;
    std::vector<cv::Point2f> expected;
  } cases[] = {
      {"closing point", {{1, 1}, {2, 1}, {1, 1}}, {{1, 1}, {2, 1}}},
      {"single point", {{1, 1}}, {{1, 1}}},
      {"two equal points", {{1, 1}, {1, 1}}, {{1, 1}}},
      {"rounding error", {{1, 1}, {2, 1}, {1.0000001f, 1}}, {{1, 1}, {2, 1}, {1.0000001f, 1}}},
      {"empty", {}, {}},
  };
  ReferenceData record;
  record.windows.resize(1);
  for (const Case& c : cases) {
    WindowPart part;
    part.controlPoints.assign(c.points.begin(), c.points.end());
    // The contour gets the same closed list of points, so a removal applied to the wrong list
    // would show in its size.
    part.contour.assign(c.points.begin(), c.points.end());
    record.windows[0].parts.push_back(part);
  }
  removeClosingControlPoints(&record);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const WindowPart& part = record.windows[0].parts[i];
    EXPECT_EQ(std::vector<cv::Point2f>(part.controlPoints.begin(), part.controlPoints.end()),
              cases[i].expected);
    EXPECT_EQ(part.contour.size(), cases[i].points.size()) << "other lists are not touched";
  }
}

// Removes a file of the set through a log sink once the first decode has
// finished: it runs on the loading thread before the set's files are looked
// at again, so the load sees the change and decodes a second time.
class RemovingFileSink {
 public:
  // The sink captures `this`, so the object must stay where it is while registered. The destructor
  // removes the sink before the members it uses are destroyed.
  explicit RemovingFileSink(std::string path) : path_(std::move(path)) {
    id_ = Scribbet::addSink([this](const std::string& tag, const std::string& message) {
      // `rfind` with position 0 tests for a prefix, so whatever follows it in the message does not
      // matter.
      if (tag != "loadReferenceData" || message.rfind("parse refData success", 0) != 0) return;
      if (!path_.empty()) std::remove(path_.c_str());
      // An empty path makes the removal happen once: the success message of the second decode
      // finds nothing left to delete.
      path_.clear();
    });
  }
  ~RemovingFileSink() { Scribbet::removeSink(id_); }

 private:
  std::string path_;
  int id_ = 0;
};

TEST(ReferenceSetLoaderTest, ASecondDecodeKeepsNothingOfTheFirst) {
  pcbtest::ScopedWorkingFolder work;
  pcbtest::TempFolder folder;
  ReferenceFolderContent content;
  // One drill gives the first decode something to leave behind, without which the final check
  // would prove nothing.
  content.panel.drills.emplace_back();
  writeReferenceFolder(folder.path(), content);
  // Registered after the folder is written and before the load, so the file exists when the first
  // decode reads it.
  const RemovingFileSink sink(folder.file(drilllayout::kFile));
  ReferenceGeometry geometry;
  ASSERT_TRUE(loadReferenceData(folder.path(), &geometry, cv::Mat(8, 8, CV_8UC1, cv::Scalar(0))));
  const pcbtest::LogLine warning{
      "loadReferenceData", "warning: file " + pcbtest::pathTextOf(folder.file(drilllayout::kFile)) +
                               " changed while the set was loaded, decoding again"};
  const std::vector<pcbtest::LogLine> lines = work.newLogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), warning), lines.end());
  EXPECT_TRUE(geometry.drills.empty()) << "the drill file was gone for the second decode";
}

}  // namespace
}  // namespace pcb
