// Reference sets whose few bytes ask for gigabytes of derived geometry or for
// fills far outside the panel, loaded through the public API in a child
// process under an address-space limit: the call must end with an invalid
// reference and a log line that names the file and the cause, the process
// must live on, and the same facade must load the set again once it is
// restored. A watchdog alarm turns a hang into a failed child.

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <opencv2/imgcodecs.hpp>
#include <random>
#include <string>
#include <vector>

#include "api/PCBOfflineData.h"
#include "common/LoadLimits.h"
#include "support/DataSetWriter.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#if defined(__SANITIZE_ADDRESS__)
#define PCB_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PCB_TEST_UNDER_ASAN 1
#endif
#endif

namespace {

using pcb::ReferenceFolderContent;

constexpr int kPanelWidth = 2048;
constexpr int kPanelHeight = 1408;
#if !defined(_WIN32)
#ifndef PCB_TEST_UNDER_ASAN
// Address space of the child, the scratch region's 2 GiB among it: far below
// what any of the blow-ups would need.
constexpr std::uint64_t kAddressSpace = std::uint64_t{6} << 30;
#endif
constexpr unsigned kWatchdogSeconds = 60;
#endif

std::vector<cv::Point2f> rectangle(float left, float top, float right, float bottom) {
  return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// What a valid set holds besides the damage: a region group, a window with
// a contour, a drill, so that each damage has something to act on.
ReferenceFolderContent validContent() {
  ReferenceFolderContent content;
  content.panel.scale = 2.0f;
  content.panel.regionGroups = {{rectangle(10, 10, 100, 80)}};
  ReferenceWindow window;
  window.id = 1;
  window.roi = {10, 10, 40, 30};
  WindowPart part;
  part.contour = {{10, 10}, {50, 10}, {50, 40}};
  window.parts.push_back(part);
  content.windowFiles[0] = {window};
  ClassifiedDrill drill;
  drill.x = 200;
  drill.y = 200;
  drill.radius = 5;
  content.panel.drills = {drill};
  return content;
}

std::vector<ClassifiedDrill> drills(std::size_t count, float radius) {
  std::vector<ClassifiedDrill> list(count);
  for (ClassifiedDrill& drill : list) {
    drill.x = 100;
    drill.y = 100;
    drill.radius = radius;
  }
  return list;
}

std::vector<cv::Point2f> farPolygon(std::size_t points, float extent) {
  std::mt19937 generator(1000);
  std::uniform_real_distribution<float> coordinate(-extent, extent);
  std::vector<cv::Point2f> polygon(points);
  for (cv::Point2f& p : polygon) p = {coordinate(generator), coordinate(generator)};
  return polygon;
}

struct BlowUpCase {
  const char* name;
  std::function<void(ReferenceFolderContent*)> damage;
  const char* file;   // named by the "error: cannot decode <file>: " line
  const char* cause;  // part of the reason on that line
  // A line that may stand instead, when an earlier check of the loader
  // refuses the damage first; empty when none may.
  const char* insteadLine = "";
};

const BlowUpCase kCases[] = {
    {"drill radius 1e8 px", [](ReferenceFolderContent* c) { c->panel.drills[0].radius = 5e7f; },
     "classified_drills.png", "drill 0 (radius 1e+08 px"},
    {"drill radius 1e9 px", [](ReferenceFolderContent* c) { c->panel.drills[0].radius = 5e8f; },
     "classified_drills.png", "drill 0 (radius 1e+09 px"},
    {"drill contour of 1e9 px",
     [](ReferenceFolderContent* c) {
       c->panel.drills[0].contours1 = {{{0, 0}, {5e8f, 0}}};
     },
     "classified_drills.png", "longest contour 1e+09 px"},
    {"window line of 1e9 px",
     [](ReferenceFolderContent* c) {
       c->windowFiles[0][0].parts[0].contour = {{0, 0}, {0, 5e8f}};
     },
     "reference_window_0.png", "window 0 (id 1, longest contour 1e+09 px) exceeds"},
    {"window line of 1e9 px in the fourth window file",
     [](ReferenceFolderContent* c) {
       ReferenceWindow window = c->windowFiles[0][0];
       window.id = 7;
       c->windowFiles[3] = {c->windowFiles[0][0], window};
       c->windowFiles[3][1].parts[0].contour = {{0, 0}, {0, 5e8f}};
     },
     // Its place in that file, not among the windows of all six.
     "reference_window_3.png", "window 1 (id 7, longest contour 1e+09 px) exceeds"},
    {"scale 1e9", [](ReferenceFolderContent* c) { c->panel.scale = 1e9f; },
     "reference_panel_info.png",
     "region group 0: point (1e+10, 1e+10) px lies more than 8 panel sizes outside"},
    {"scale infinite",
     [](ReferenceFolderContent* c) { c->panel.scale = std::numeric_limits<float>::infinity(); },
     "reference_panel_info.png", "region group 0: point (inf, inf) px",
     // The scale check refuses an infinite scale as it refuses zero.
     "convert failed"},
    {"20,000 region groups over the panel",
     [](ReferenceFolderContent* c) {
       c->panel.regionGroups.assign(20000, {rectangle(0, 0, kPanelWidth, kPanelHeight)});
     },
     "reference_panel_info.png", "the mask area of 20000 region groups"},
    {"100 drills of 1e6 px", [](ReferenceFolderContent* c) { c->panel.drills = drills(100, 5e5f); },
     "classified_drills.png", "the drills and slots need about 1.76e+10 bytes"},
    {"1000-point region polygon at 1e9",
     [](ReferenceFolderContent* c) { c->panel.regionGroups = {{farPolygon(1000, 1e9f)}}; },
     "reference_panel_info.png", "region group 0: point ("},
    {"1000-point outline at 1e9",
     [](ReferenceFolderContent* c) { c->panel.outlines = {farPolygon(1000, 1e9f)}; },
     "reference_panel_info.png", "outline point ("},
    {"marked polyline far above the panel",
     [](ReferenceFolderContent* c) {
       c->panel.markedPolylineGroups = {{MarkedPolyline{3, rectangle(0, -1e8f, 10, 10)}}};
     },
     "reference_panel_info.png", "marked polyline group 0: point (0, -2e+08) px"},
    {"region template of 1e5 x 1e5 px",
     [](ReferenceFolderContent* c) {
       c->panel.hierarchy.basicInfos["pad"] = BasicInfo{"", 2, {}};
       HierarchyNode node;
       node.name = "pad";
       node.box = {0, 0, 1e5f, 1e5f};
       node.transform = cv::Mat::eye(2, 3, CV_64F);
       c->panel.hierarchy.nodes["pad"] = {node};
     },
     "reference_panel_hierarchy.png", "the mask area of 1 region templates (the largest, pad"},
    {"template region reaching 1e9 rows above its mask",
     [](ReferenceFolderContent* c) {
       c->panel.hierarchy.basicInfos["pad"] =
           BasicInfo{"", 2, {{{0, -1000000000}, {10, -1000000000}, {10, 10}, {0, 10}}}};
       HierarchyNode node;
       node.box = {0, 0, 20, 20};
       node.transform = cv::Mat::eye(2, 3, CV_64F);
       c->panel.hierarchy.nodes["pad"] = {node};
     },
     "reference_panel_hierarchy.png", "region pad of template pad: point (0, -1e+09) lies more"},
    {"step of 100,000 points in 10,000 placements",
     [](ReferenceFolderContent* c) {
       StepRecord step;
       step.name = "unit";
       step.points.resize(100000);
       step.placements.assign(10000, cv::Mat::eye(2, 3, CV_32F));
       c->steps = {step};
     },
     "reference_panel_info.png or reference_step_info.png",
     "step 0: 100000 points and 0 polygon points x 10000 placements"},
};

class BlowUpScenario {
 public:
  BlowUpScenario() { names_.root = work_.folder().file("aoi"); }

  // Empty when every step behaved; otherwise what went wrong.
  std::string run(const BlowUpCase& blowUp) {
    return aroundTheValidSet([&](PCBOfflineData* loader) -> std::string {
      work_.newLogLines();
      ReferenceFolderContent damaged = validContent();
      blowUp.damage(&damaged);
      writeReference(damaged, 5);
      if (loader->getOfflineData4Inspect(0).valid()) return "the damaged set loaded";
      const std::string expected = std::string("error: cannot decode ") + blowUp.file + ": ";
      if (!logged(expected, blowUp.cause, blowUp.insteadLine)) {
        return "no line \"" + expected + "..." + blowUp.cause + "...\"";
      }
      return std::string();
    });
  }

  // Lifts the geometry budget so the conversion itself meets the memory
  // limit: the call raises (or fails), the process lives on, and the same
  // facade loads the restored set.
  std::string runIntoTheMemoryLimit() {
    pcb::LoadLimits limits = pcb::loadLimits();
    limits.maxGeometryBytes = std::uint64_t{1} << 44;
    pcb::setLoadLimits(limits);
    return aroundTheValidSet([&](PCBOfflineData* loader) -> std::string {
      ReferenceFolderContent damaged = validContent();
      damaged.panel.drills = drills(100, 5e5f);
      writeReference(damaged, 5);
      try {
        if (loader->getOfflineData4Inspect(0).valid()) {
          return "the set loaded beyond the memory limit";
        }
      } catch (const std::exception&) {
        // The derivation's allocation failure leaves the call, by design.
      }
      return std::string();
    });
  }

 private:
  // Loads the valid set, runs `damagedStep` on the same facade and, when it
  // behaved (gave an empty text), loads the restored set.
  std::string aroundTheValidSet(const std::function<std::string(PCBOfflineData*)>& damagedStep) {
    pcbtest::writeDataSet(names_, {0}, validContent());
    writeLargePanel();
    PCBOfflineData loader(names_.root.c_str(), names_.outer.c_str(), names_.inner.c_str());
    if (!loader.getOfflineData4Inspect(0).valid()) return "the valid set did not load";
    const std::string failure = damagedStep(&loader);
    if (!failure.empty()) return failure;
    writeReference(validContent(), 10);
    if (!loader.getOfflineData4Inspect(0).valid()) return "the restored set did not load";
    return std::string();
  }

  void writeLargePanel() {
    for (const char* kind : {"Inspect", "Learn"}) {
      cv::Mat panel(kPanelHeight, kPanelWidth, CV_8UC1, cv::Scalar(0));
      panel(cv::Rect(8, 8, 64, 32)).setTo(200);
      cv::imwrite(names_.referenceFolder(kind) + "/panel_image.png", panel);
    }
  }

  // Rewrites the reference files; the change check sees them through the
  // panel information's write time moved `seconds` on.
  void writeReference(const ReferenceFolderContent& content, int seconds) {
    const std::string folder = names_.referenceFolder("Inspect");
    pcb::writeReferenceFolder(folder, content);
    pcbtest::shiftWriteTime(folder + "/reference_panel_info.png", seconds);
  }

  bool logged(const std::string& start, const std::string& cause, const std::string& instead) {
    for (const pcbtest::LogLine& line : work_.newLogLines()) {
      if (line.tag != "loadReferenceData") continue;
      if (line.message.rfind(start, 0) == 0 && line.message.find(cause) != std::string::npos) {
        return true;
      }
      if (!instead.empty() && line.message == instead) return true;
    }
    return false;
  }

  pcbtest::ScopedWorkingFolder work_;
  pcbtest::DataSetNames names_;
};

// Runs in the child: the limit, the watchdog, the scenario; the exit code
// says whether it held, stderr says why not.
void runLimited(const std::function<std::string()>& scenario) {
// Windows has neither an address-space limit nor an alarm: the scenarios
// run on the budgets alone there, and a hang ends at the test's timeout.
#if !defined(_WIN32)
#ifndef PCB_TEST_UNDER_ASAN
  // The sanitizer reserves terabytes of shadow memory; its build runs the
  // scenarios on the budgets alone.
  const rlimit limit{kAddressSpace, kAddressSpace};
  setrlimit(RLIMIT_AS, &limit);
#endif
  alarm(kWatchdogSeconds);
#endif
  std::string failure;
  try {
    failure = scenario();
  } catch (const std::exception& error) {
    failure = std::string("raised: ") + error.what();
  }
  std::fprintf(stderr, "%s\n", failure.empty() ? "held" : failure.c_str());
  std::fflush(stderr);
  std::_Exit(failure.empty() ? 0 : 1);
}

class GeometryBlowUpTest : public testing::Test {
 protected:
  // Every child starts as a fresh process, with no thread team inherited
  // from the tests before it.
  GeometryBlowUpTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(GeometryBlowUpTest, EveryBlowUpFailsByFileAndCauseAndTheSetLoadsAgain) {
  for (const BlowUpCase& blowUp : kCases) {
    SCOPED_TRACE(blowUp.name);
    EXPECT_EXIT(runLimited([&] { return BlowUpScenario().run(blowUp); }),
                testing::ExitedWithCode(0), "held");
  }
}

TEST_F(GeometryBlowUpTest, TheMemoryLimitMetInsideTheConversionLeavesTheHostAndTheSetUsable) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has no address-space limit to meet inside the conversion";
#endif
#ifdef PCB_TEST_UNDER_ASAN
  // With no address-space limit under the sanitizer, its allocator fails
  // every block above 64 MB instead (in the child, which reads the options
  // when it starts): each drill's circle line is 100 MB.
  const char* const options = std::getenv("ASAN_OPTIONS");
  const pcbtest::ScopedEnvironment asan(
      "ASAN_OPTIONS", std::string(options != nullptr ? options : "") +
                          ":allocator_may_return_null=1:max_allocation_size_mb=64");
#endif
  EXPECT_EXIT(runLimited([] { return BlowUpScenario().runIntoTheMemoryLimit(); }),
              testing::ExitedWithCode(0), "held");
}

}  // namespace
