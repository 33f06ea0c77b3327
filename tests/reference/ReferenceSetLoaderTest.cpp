#include "reference/ReferenceSetLoader.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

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

}  // namespace
}  // namespace pcb
