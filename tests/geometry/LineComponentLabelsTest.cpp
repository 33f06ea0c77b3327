#include <gtest/gtest.h>

#include <cstdint>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "geometry/LineComponentLabels.h"
#include "platform/ParallelLoop.h"

namespace {

using Points = std::vector<cv::Point2f>;

ContourLine lineThrough(const Points& points) {
  ContourLine line;
  for (const cv::Point2f& p : points) line.points.push_back({p, {0.0f, 0.0f}});
  return line;
}

Points repeated(cv::Point2f p, int count) { return Points(static_cast<std::size_t>(count), p); }

Points joined(Points a, const Points& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A window over the whole image with one line per point list.
ReferenceGeometry geometryWith(cv::Rect2f roi, const std::vector<Points>& lines) {
  ReferenceGeometry geometry;
  geometry.windows.resize(1);
  geometry.windows[0].roi = roi;
  for (const Points& points : lines) geometry.windows[0].lines.lines.push_back(lineThrough(points));
  return geometry;
}

std::vector<std::int32_t> labelsOf(const ReferenceGeometry& geometry, std::size_t window = 0) {
  std::vector<std::int32_t> labels;
  for (const ContourLine& line : geometry.windows[window].lines.lines) labels.push_back(line.label);
  return labels;
}

// Single-row stripes at rows 2, 8, 14, 20 and 26: components 1 to 5 in order.
cv::Mat stripes() {
  cv::Mat image = cv::Mat::zeros(30, 20, CV_8UC1);
  for (int k = 0; k < 5; ++k) image.row(2 + 6 * k).setTo(255);
  return image;
}

TEST(LabelLineComponentsTest, FourCornerFeaturesGetTheirWidth) {
  ReferenceGeometry geometry = geometryWith({0, 0, 4, 4}, {});
  WindowFeature four;
  four.corners = {{0, 0}, {10, 0}, {10, 4}, {0, 4}};
  four.width = 99;
  WindowFeature three;
  three.corners = {{0, 0}, {10, 0}, {10, 4}};
  three.width = 7;
  geometry.windows[0].features.push_back(four);
  geometry.windows[0].features.push_back(three);
  pcb::labelLineComponents(cv::Mat::zeros(4, 4, CV_8UC1), &geometry);
  EXPECT_FLOAT_EQ(4.0f, geometry.windows[0].features[0].width);
  EXPECT_EQ(7.0f, geometry.windows[0].features[1].width);
}

TEST(LabelLineComponentsTest, MostPointsWinAndTheSmallerLabelWinsATie) {
  const cv::Point2f on3(5, 14);
  const cv::Point2f on5(5, 26);
  ReferenceGeometry geometry =
      geometryWith({0, 0, 20, 30}, {joined(repeated(on3, 10), repeated(on5, 2)),
                                    joined(repeated(on5, 5), repeated(on3, 5)),
                                    joined(repeated(on5, 3), repeated(on3, 2))});
  pcb::labelLineComponents(stripes(), &geometry);
  EXPECT_EQ((std::vector<std::int32_t>{3, 3, 5}), labelsOf(geometry));
}

TEST(LabelLineComponentsTest, DilationReachesOnePixelBesideAComponent) {
  ReferenceGeometry geometry = geometryWith(
      {0, 0, 20, 30}, {{{5, 3}, {6, 3}}, {{5, 7}}, {{5, 5}, {6, 5}}, {{0, 1}}, {{19, 27}}});
  pcb::labelLineComponents(stripes(), &geometry);
  EXPECT_EQ((std::vector<std::int32_t>{1, 2, 0, 1, 5}), labelsOf(geometry));
}

TEST(LabelLineComponentsTest, PointsOutsideTheRegionDoNotVote) {
  // Rounded half away from zero: -0.4 is column 0, -0.5 is column -1.
  ReferenceGeometry geometry =
      geometryWith({0, 0, 20, 10}, {{{-0.4f, 2}}, {{-0.5f, 2}}, {{5, 14}, {5, 14}}, {{20, 2}}, {}});
  pcb::labelLineComponents(stripes(), &geometry);
  EXPECT_EQ((std::vector<std::int32_t>{1, 0, 0, 0, 0}), labelsOf(geometry));
}

TEST(LabelLineComponentsTest, ComponentsAreNumberedWithinTheWindowRegion) {
  // The region starts at row 7, so the stripe at row 8 is its first
  // component; points are read as region coordinates as they are.
  ReferenceGeometry geometry = geometryWith({0, 7, 20, 10}, {{{5, 1}}, {{5, 7}}});
  pcb::labelLineComponents(stripes(), &geometry);
  EXPECT_EQ((std::vector<std::int32_t>{1, 2}), labelsOf(geometry));
}

TEST(LabelLineComponentsTest, ComponentsFrom255OnShareTheLabel255) {
  // 300 isolated pixels three apart, numbered row by row.
  cv::Mat image = cv::Mat::zeros(45, 60, CV_8UC1);
  for (int r = 0; r < 15; ++r) {
    for (int c = 0; c < 20; ++c) image.at<std::uint8_t>(3 * r, 3 * c) = 255;
  }
  const auto pixel = [](int component) {
    const int index = component - 1;
    return cv::Point2f(static_cast<float>(3 * (index % 20)), static_cast<float>(3 * (index / 20)));
  };
  ReferenceGeometry geometry = geometryWith(
      {0, 0, 60, 45}, {{pixel(1)}, {pixel(254)}, {pixel(255)}, {pixel(256)}, {pixel(300)}});
  pcb::labelLineComponents(image, &geometry);
  EXPECT_EQ((std::vector<std::int32_t>{1, 254, 255, 255, 255}), labelsOf(geometry));
}

// What each pixel of a region is labelled with when the saturated component
// numbers are grown by a 3 x 3 dilation of the whole region, its border never
// counting: the growth the labels stand for.
cv::Mat dilatedLabels(const cv::Mat& region) {
  cv::Mat numbers;
  cv::connectedComponents(region, numbers, 8, CV_16U);
  cv::Mat labels;
  numbers.convertTo(labels, CV_8U);
  cv::dilate(labels, labels, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
  return labels;
}

TEST(LabelLineComponentsTest, EveryPixelOfARegionHasTheLabelOfTheDilatedNumbers) {
  // Pixels at even places never touch, so about half of the 768 of them make
  // more than 255 components; a few pixels between join some. Regions at the
  // image's corners and inside it: one line on each pixel of a region, its
  // border rows and columns among them.
  cv::Mat image = cv::Mat::zeros(64, 48, CV_8UC1);
  cv::RNG random(7);
  for (int y = 0; y < image.rows; ++y) {
    for (int x = 0; x < image.cols; ++x) {
      const bool even = x % 2 == 0 && y % 2 == 0;
      if (random.uniform(0, even ? 2 : 16) == 0) image.at<std::uint8_t>(y, x) = 255;
    }
  }
  const cv::Rect regions[] = {{0, 0, 48, 64}, {0, 0, 5, 3}, {43, 61, 5, 3}, {10, 20, 17, 1}};
  for (const cv::Rect& region : regions) {
    SCOPED_TRACE(region);
    std::vector<Points> lines;
    for (int y = 0; y < region.height; ++y) {
      for (int x = 0; x < region.width; ++x) {
        lines.push_back({{static_cast<float>(x), static_cast<float>(y)}});
      }
    }
    ReferenceGeometry geometry = geometryWith(cv::Rect2f(region), lines);
    pcb::labelLineComponents(image, &geometry);
    const cv::Mat expected = dilatedLabels(image(region));
    std::vector<std::int32_t> wanted;
    for (int y = 0; y < region.height; ++y) {
      for (int x = 0; x < region.width; ++x) wanted.push_back(expected.at<std::uint8_t>(y, x));
    }
    EXPECT_EQ(wanted, labelsOf(geometry));
  }
}

TEST(LabelLineComponentsTest, ARegionOutsideThePanelOrEmptyGivesLabelZero) {
  struct Case {
    const char* name;
    cv::Rect2f roi;
  };
  const Case cases[] = {
      {"past the right edge", {10, 0, 11, 30}},
      {"past the bottom", {0, 0, 20, 30.6f}},
      {"left of the image", {-1, 0, 5, 5}},
      {"no width", {0, 0, 0.4f, 30}},
      {"no height", {0, 0, 20, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReferenceGeometry geometry = geometryWith(c.roi, {{{5, 2}}, {{5, 8}}});
    pcb::labelLineComponents(stripes(), &geometry);
    EXPECT_EQ((std::vector<std::int32_t>{0, 0}), labelsOf(geometry));
  }
}

TEST(LabelLineComponentsTest, TheRegionIsRoundedToEven) {
  // 0.5 rounds to 0 and 29.5 to 30: the region is the whole image.
  ReferenceGeometry geometry = geometryWith({0.5f, 0.5f, 19.5f, 29.5f}, {{{5, 26}}});
  pcb::labelLineComponents(stripes(), &geometry);
  EXPECT_EQ((std::vector<std::int32_t>{5}), labelsOf(geometry));
}

// A sample set of windows over a panel of random blobs: regions inside the
// panel, across its edges and outside it, lines with points on and off their
// region, and features with and without four corners.
struct SampleWindows {
  cv::Mat panel;
  ReferenceGeometry geometry;
};

SampleWindows sampleWindows(int count) {
  cv::RNG rng(20261224);
  SampleWindows sample;
  sample.panel = cv::Mat::zeros(300, 400, CV_8UC1);
  for (int blob = 0; blob < 900; ++blob) {
    const cv::Point centre(rng.uniform(0, 400), rng.uniform(0, 300));
    cv::circle(sample.panel, centre, rng.uniform(1, 6), cv::Scalar(255), cv::FILLED);
  }
  sample.geometry.windows.resize(static_cast<std::size_t>(count));
  for (WindowGeometry& window : sample.geometry.windows) {
    window.roi = {rng.uniform(-20.0f, 390.0f), rng.uniform(-20.0f, 290.0f),
                  rng.uniform(0.0f, 60.0f), rng.uniform(0.0f, 60.0f)};
    for (int l = rng.uniform(0, 5); l > 0; --l) {
      Points points;
      for (int p = rng.uniform(0, 12); p > 0; --p) {
        points.push_back({rng.uniform(-3.0f, 63.0f), rng.uniform(-3.0f, 63.0f)});
      }
      window.lines.lines.push_back(lineThrough(points));
    }
    WindowFeature feature;
    for (int c = rng.uniform(3, 6); c > 0; --c) {
      feature.corners.push_back({rng.uniform(0.0f, 50.0f), rng.uniform(0.0f, 50.0f)});
    }
    window.features.push_back(feature);
  }
  return sample;
}

// Every line label and feature width of the geometry, window by window.
struct Labelling {
  std::vector<std::int32_t> labels;
  std::vector<float> widths;
};

Labelling labellingOf(const ReferenceGeometry& geometry) {
  Labelling out;
  for (const WindowGeometry& window : geometry.windows) {
    for (const ContourLine& line : window.lines.lines) out.labels.push_back(line.label);
    for (const WindowFeature& feature : window.features) out.widths.push_back(feature.width);
  }
  return out;
}

void labelEachAlone(const cv::Mat& panel, ReferenceGeometry* geometry, std::string* firstError) {
  for (WindowGeometry& window : geometry->windows) {
    ReferenceGeometry alone;
    alone.windows.push_back(window);
    try {
      pcb::labelLineComponents(panel, &alone);
    } catch (const cv::Exception& error) {
      *firstError = error.what();
      break;
    }
    window = alone.windows[0];
  }
}

// Runs `body` with a default team of `threads`, restoring the team after.
template <class Body>
void onThreads(int threads, const Body& body) {
  const int before = pcb::loopThreads();
  pcb::setLoopThreads(threads);
  body();
  pcb::setLoopThreads(before);
}

// What a loop in window order gives: each window labelled on its own, one
// after the other on this thread, until the first that raises.
Labelling labelledInWindowOrder(const cv::Mat& panel, const ReferenceGeometry& geometry,
                                std::string* firstError) {
  ReferenceGeometry result = geometry;
  onThreads(1, [&] { labelEachAlone(panel, &result, firstError); });
  return labellingOf(result);
}

TEST(LabelLineComponentsTest, WindowsLabelledInParallelMatchALoopInWindowOrder) {
  const SampleWindows sample = sampleWindows(3000);
  std::string noError;
  const Labelling expected = labelledInWindowOrder(sample.panel, sample.geometry, &noError);
  ASSERT_TRUE(noError.empty()) << noError;
  for (int threads : {1, 3, 8, 16}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    ReferenceGeometry geometry = sample.geometry;
    onThreads(threads, [&] { pcb::labelLineComponents(sample.panel, &geometry); });
    const Labelling got = labellingOf(geometry);
    EXPECT_EQ(expected.labels, got.labels);
    EXPECT_EQ(expected.widths, got.widths);
  }
}

TEST(LabelLineComponentsTest, TheErrorOfTheLowestFailingWindowPropagates) {
  // A panel of three channels cannot be labelled: every window with a region
  // inside it raises, the windows outside it are labelled 0 without raising.
  SampleWindows sample = sampleWindows(400);
  // The first windows lie left of the panel, so the first to fail is later.
  for (std::size_t i = 0; i < 50; ++i) sample.geometry.windows[i].roi.x = -5.0f;
  cv::Mat colour;
  cv::cvtColor(sample.panel, colour, cv::COLOR_GRAY2BGR);
  std::string expectedError;
  const Labelling expected = labelledInWindowOrder(colour, sample.geometry, &expectedError);
  ASSERT_FALSE(expectedError.empty());
  for (int threads : {1, 3, 8, 16}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    ReferenceGeometry geometry = sample.geometry;
    std::string error;
    onThreads(threads, [&] {
      try {
        pcb::labelLineComponents(colour, &geometry);
      } catch (const cv::Exception& raised) {
        error = raised.what();
      }
    });
    EXPECT_EQ(expectedError, error);
    // The windows before the failing one are labelled as in window order.
    const Labelling got = labellingOf(geometry);
    std::size_t labelled = 0;
    while (labelled < expected.labels.size() && expected.labels[labelled] != -1) ++labelled;
    ASSERT_GT(labelled, 0u);
    ASSERT_LE(labelled, got.labels.size());
    EXPECT_EQ(
        std::vector<std::int32_t>(expected.labels.begin(), expected.labels.begin() + labelled),
        std::vector<std::int32_t>(got.labels.begin(), got.labels.begin() + labelled));
  }
}

}  // namespace
