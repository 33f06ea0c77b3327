// The tool's check against the library itself: for each kind of damaged
// set, check's exit code and the file its verdict names must be the
// library call's outcome and the file of the call's last error line, and
// the tool's standard output must hold exactly its document.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "SampleDataSet.h"
#include "api/PCBOfflineData.h"
#include "reference/DrillLayout.h"
#include "reference/HierarchyLayout.h"
#include "reference/PanelInfoLayout.h"
#include "reference/TargetLayout.h"
#include "scribbet/CollectingSink.h"
#include "support/TempFolder.h"
#include "testing/ByteRecordWriter.h"

namespace {

using json = nlohmann::json;

// Relative to the working folder, so it is valid only while a test's ScopedWorkingFolder lives and
// after the sample set was written to "ds".
const std::string kInspect = "ds/Reference/boardA/top/Inspect";

// What a command of the tool wrote to standard output and how it ended.
struct ToolRun {
  std::string out;
  // Stays -1 when the tool could not be started or was ended by a signal, so it matches neither of
  // the expected codes 0 and 1.
  int exitCode = -1;
};

// Runs the tool through the shell and reads its standard output to the end. The arguments are
// pasted in unquoted, so the shell splits them at spaces. Standard error goes to stderr.txt in the
// working folder, which each run overwrites.
ToolRun runTool(const std::string& arguments) {
  ToolRun run;
  // The log stays in the test's working folder, not the user's state folder.
  const std::string command =
      std::string(PCB_TOOL_PATH) + " " + arguments + " --log-folder DebugMessage 2>stderr.txt";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    run.out.append(buffer, got);
  }
  // pclose waits for the tool to end and returns a wait status, not the exit code, so the code has
  // to be taken out with the wait macros.
  const int status = ::pclose(pipe);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

std::string baseName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// The file the call's last error or warning line names: the last word of
// its text that names a file, else the file of the "start load" before it;
// empty when it names none.
std::string fileOfLastErrorLine(const std::vector<pcbtest::LogLine>& log) {
  // Both are overwritten as the lines go by, so after the loop `named` belongs to the last error
  // or warning line that was not skipped.
  std::string loading;
  std::string named;
  for (const pcbtest::LogLine& line : log) {
    const std::string& message = line.message;
    // 11 is the length of "start load "; the rest of the line is the path.
    if (message.rfind("start load ", 0) == 0) loading = message.substr(11);
    const bool error = message.rfind("error: ", 0) == 0;
    if (!error && message.rfind("warning: ", 0) != 0) continue;
    if (message.find("changed while the set was loaded") != std::string::npos) continue;
    // Only a warning falls back on the file being loaded; an error line that names no file gives
    // an empty name, even if an earlier line named one.
    named = error ? "" : loading;
    // Takes the word after each space, up to the next space or colon: "error: a/b.png: bad" gives
    // "a/b.png" and then "bad", and the first of them is kept. For the last word `end` is npos and
    // substr stops at the end of the text.
    std::size_t start = message.find(' ');
    while (start != std::string::npos) {
      const std::size_t end = message.find_first_of(" :", start + 1);
      const std::string word = message.substr(start + 1, end - start - 1);
      // The length test must come first. For a word of four letters size() - 5 wraps around to
      // npos, which equals what rfind returns when ".json" is absent, so the word would pass as a
      // file name.
      if (word.size() > 4 &&
          (word.rfind(".png") == word.size() - 4 || word.rfind(".json") == word.size() - 5)) {
        named = word;
      }
      start = message.find(' ', start + 1);
    }
  }
  // A library path text: its last part is the file.
  const std::size_t slash = named.find_last_of("\\/");
  return slash == std::string::npos ? named : named.substr(slash + 1);
}

struct LibraryOutcome {
  bool succeeded = false;
  std::string file;  // of the last error line
};

// Makes the inspect call in this process. The sink has to exist before the loader so that it
// receives the lines of the whole call. An invalid result and an exception, from the constructor
// too, both count as failure.
LibraryOutcome inspectThroughTheLibrary() {
  pcbtest::CollectingSink sink;
  LibraryOutcome outcome;
  try {
    PCBOfflineData loader("ds", "boardA", "top");
    outcome.succeeded = loader.getOfflineData4Inspect(0).valid();
  } catch (const std::exception&) {
    outcome.succeeded = false;
  }
  outcome.file = fileOfLastErrorLine(sink.lines());
  return outcome;
}

// Replaces a file of the sample's reference folder with an image that holds `stream`, so a case
// can damage the content while the container stays readable.
void writeRecordFile(const std::string& name, const pcb::Bytes& stream) {
  pcb::writeByteRecordImage(kInspect + "/" + name, stream);
}

ReferenceData panelOfScale(float scale) {
  ReferenceData panel;
  panel.scale = scale;
  return panel;
}

// All drills lie on the same point, so the cases differ only in count and radius.
void writeDrills(std::size_t count, float radius) {
  std::vector<ClassifiedDrill> drills(count);
  for (ClassifiedDrill& drill : drills) {
    drill.x = 100;
    drill.y = 100;
    drill.radius = radius;
  }
  writeRecordFile(pcb::drilllayout::kFile, pcb::drillsStream(drills, {}));
}

// All other fields of the panel keep their defaults; the scale is the value under test.
void writeScale(float scale) {
  writeRecordFile(pcb::panellayout::kPanelInfoFile, pcb::panelInfoStream(panelOfScale(scale)));
}

// The bytes of a file of the reference folder, with one changed.
void flipByteOf(const std::string& name) {
  const std::string path = kInspect + "/" + name;
  std::string bytes = pcbtest::readFileBytes(path);
  // XOR with 0x10 inverts one bit of the middle byte, so the content always changes while the file
  // size stays. The file must not be empty.
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x10);
  pcbtest::writeTextFile(path, bytes);
}

// The file has to go first, because a directory cannot be created where a file stands.
void replaceByFolder(const std::string& name) {
  std::filesystem::remove(kInspect + "/" + name);
  std::filesystem::create_directory(kInspect + "/" + name);
}

// The damage runs after the sample set is written and receives its summary, so a case can build a
// panel in the sample's own scale and size.
struct DamageCase {
  const char* name;
  std::function<void(const pcb::SampleSummary&)> damage;
  const char* state;  // check's state of the failed call; null when the call succeeds
};

// Each entry is applied to a fresh sample set, so damages never add up. The early ones are
// readable record files with values out of bounds, the later ones are broken, replaced or absent
// files, and the last three damage a file whose content the load does not use.
const DamageCase kCases[] = {
    {"drill radius 1e8 px", [](const pcb::SampleSummary&) { writeDrills(1, 5e7f); },
     "refused: geometry budget"},
    {"100 drills of 1e6 px", [](const pcb::SampleSummary&) { writeDrills(100, 5e5f); },
     "refused: geometry budget"},
    {"window line of 1e9 px",
     [](const pcb::SampleSummary&) {
       // The region of interest is small and ordinary; only the contour, a single segment 5e8
       // long, is excessive.
       ReferenceWindow window;
       window.id = 1;
       window.roi = {10, 10, 40, 30};
       WindowPart part;
       part.contour = {{0, 0}, {0, 5e8f}};
       window.parts.push_back(part);
       writeRecordFile("reference_window_0.png", pcb::windowFileStream({window}));
     },
     "refused: geometry budget"},
    {"20,000 region groups over the panel",
     [](const pcb::SampleSummary& sample) {
       // Pixels divided by pixels per unit give the panel's size in units, so each group covers
       // exactly the whole panel. No single group is out of bounds; their number makes the
       // geometry too large. The sample's own scale keeps the scale check out of the case.
       ReferenceData panel = panelOfScale(sample.pixelsPerUnit);
       const float right = static_cast<float>(sample.panelSize.width) / sample.pixelsPerUnit;
       const float bottom = static_cast<float>(sample.panelSize.height) / sample.pixelsPerUnit;
       panel.regionGroups.assign(20000, {{{0, 0}, {right, 0}, {right, bottom}, {0, bottom}}});
       writeRecordFile(pcb::panellayout::kPanelInfoFile, pcb::panelInfoStream(panel));
     },
     "refused: geometry budget"},
    {"step of 100,000 points in 10,000 placements",
     [](const pcb::SampleSummary&) {
       // The file holds only 100,000 points and 10,000 placements, but placing every point each
       // time gives 100,000 * 10,000 = 1e9 points. The budget must therefore count the product,
       // not what is stored.
       StepRecord step;
       step.name = "unit";
       step.points.resize(100000);
       step.placements.assign(10000, cv::Mat::eye(2, 3, CV_32F));
       writeRecordFile(pcb::panellayout::kStepInfoFile, pcb::stepInfoStream({step}));
     },
     "refused: geometry budget"},
    {"outline far outside the panel",
     [](const pcb::SampleSummary& sample) {
       // Keeps the sample's scale, so that the corners at 1e9 are what is refused.
       ReferenceData panel = panelOfScale(sample.pixelsPerUnit);
       panel.outlines = {{{0, 0}, {1e9f, 0}, {1e9f, 1e9f}}};
       writeRecordFile(pcb::panellayout::kPanelInfoFile, pcb::panelInfoStream(panel));
     },
     "refused: coordinate bound"},
    {"scale NaN", [](const pcb::SampleSummary&) { writeScale(std::nanf("")); }, "refused: scale"},
    {"scale -2", [](const pcb::SampleSummary&) { writeScale(-2.0f); }, "refused: scale"},
    {"scale 1e-40", [](const pcb::SampleSummary&) { writeScale(1e-40f); }, "refused: scale"},
    {"scale infinite",
     [](const pcb::SampleSummary&) { writeScale(std::numeric_limits<float>::infinity()); },
     "refused: scale"},
    {"node transform of 3 x 3",
     [](const pcb::SampleSummary&) {
       // The node and its basic info share the name "pad" and have ordinary sizes, which leaves
       // the 3 x 3 matrix of doubles as the odd part; a step's placement above is a 2 x 3 matrix
       // of floats. The expected state is a conversion error, not a refusal.
       PanelHierarchy hierarchy;
       hierarchy.basicInfos["pad"] = BasicInfo{"", 2, {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}};
       HierarchyNode node;
       node.name = "pad";
       node.box = {0, 0, 20, 20};
       node.transform = cv::Mat::eye(3, 3, CV_64F);
       hierarchy.nodes["pad"] = {node};
       writeRecordFile(pcb::hierarchylayout::kFile, pcb::hierarchyStream(hierarchy));
     },
     "conversion error"},
    {"truncated window file",
     [](const pcb::SampleSummary&) {
       std::filesystem::resize_file(kInspect + "/reference_window_3.png", 300);
     },
     "unreadable image"},
    {"empty window file",
     [](const pcb::SampleSummary&) {
       // The file still exists with zero bytes, so the state is "unreadable image" and not
       // "missing".
       std::filesystem::resize_file(kInspect + "/reference_window_3.png", 0);
     },
     "unreadable image"},
    {"bit-flipped window file",
     [](const pcb::SampleSummary&) { flipByteOf("reference_window_3.png"); }, "unreadable image"},
    {"folder in place of the panel information",
     [](const pcb::SampleSummary&) { replaceByFolder(pcb::panellayout::kPanelInfoFile); },
     "unreadable image"},
    {"FIFO in place of a window file",
     [](const pcb::SampleSummary&) {
       // mkfifo fails on an existing path, so the window file is removed first. Opening a FIFO for
       // reading blocks until a writer comes, and none does here: a loader or check that simply
       // opened it would hang the test.
       std::filesystem::remove(kInspect + "/reference_window_2.png");
       ::mkfifo((kInspect + "/reference_window_2.png").c_str(), 0644);
     },
     "unreadable image"},
    {"station configuration gone",
     [](const pcb::SampleSummary&) {
       // This file lies outside the reference folder, and its case is the only one that expects
       // "missing".
       std::filesystem::remove("ds/Calibration/StationConfig.json");
     },
     "missing"},
    // The load ignores what the complement targets hold.
    {"truncated complement targets",
     [](const pcb::SampleSummary&) {
       std::filesystem::resize_file(kInspect + "/" + pcb::targetlayout::kComplementTargetsFile,
                                    100);
     },
     nullptr},
    {"bit-flipped complement targets",
     [](const pcb::SampleSummary&) { flipByteOf(pcb::targetlayout::kComplementTargetsFile); },
     nullptr},
    {"folder in place of the complement targets",
     [](const pcb::SampleSummary&) { replaceByFolder(pcb::targetlayout::kComplementTargetsFile); },
     nullptr},
};

// Runs the library call and then the tool on the same damaged set, and compares success, file name
// and state. The state has no counterpart in the library's outcome, so it comes from the case
// table.
TEST(CheckAgreesWithLibraryTest, VerdictAndNamedFileAreTheCallsOutcome) {
  for (const DamageCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case; the sample set, the tool's log folder and stderr.txt are all
    // written to relative paths inside it.
    pcbtest::ScopedWorkingFolder work;
    pcb::SampleOptions options;
    // One camera is enough, since both the library call and --ccd 0 ask for index 0.
    options.cameras = 1;
    const pcb::SampleSummary sample = pcb::writeSampleDataSet("ds", options);
    c.damage(sample);
    const LibraryOutcome library = inspectThroughTheLibrary();
    const ToolRun check = runTool("check ds boardA top --ccd 0 --purpose inspect --json");
    EXPECT_EQ(check.exitCode, library.succeeded ? 0 : 1);
    const json document = json::parse(check.out);  // nothing but the document
    const json& verdict = document["result"]["purposeVerdicts"].at(0);
    EXPECT_EQ(verdict["sound"], library.succeeded);
    EXPECT_EQ(document["success"], library.succeeded);
    // The verdict's file may be something other than a string, which counts as no name. Only base
    // names are compared, because the log and the tool may write the folders differently.
    const std::string named = verdict["file"].is_string() ? baseName(verdict["file"]) : "";
    // A call that succeeds names no file, whatever its log holds.
    EXPECT_EQ(named, library.succeeded ? "" : library.file) << verdict.dump();
    // The null state needs a branch of its own: a JSON string cannot be built from a null char
    // pointer.
    EXPECT_EQ(verdict["state"], c.state == nullptr ? json(nullptr) : json(c.state))
        << verdict.dump();
    if (library.succeeded) {
      // Damage the load ignores is a warning, and the set's figures stay.
      const json& result = document["result"];
      // An ASSERT, because the next line reads element 0.
      ASSERT_EQ(result["warnings"].size(), 1u) << result["warnings"].dump();
      EXPECT_EQ(baseName(result["warnings"][0]["path"]), pcb::targetlayout::kComplementTargetsFile);
      EXPECT_TRUE(result["referenceSets"][0]["loaded"]);
    }
  }
}

// A window whose control point lies 300 pixels off its contour: the
// derivation writes its diagnostic to standard output.
void writeWindowOffItsContour() {
  // The contour runs along y = 0 from x = 0 to x = 30, so its nearest point to (10, 300) is (10,
  // 0), 300 away. The id 7 is what the test later looks for in the diagnostics.
  ReferenceWindow window;
  window.id = 7;
  window.roi = {10, 10, 40, 30};
  WindowPart part;
  part.contour = {{0, 0}, {30, 0}};
  part.controlPoints = {{10, 300}};
  window.parts.push_back(part);
  writeRecordFile("reference_window_0.png", pcb::windowFileStream({window}));
}

// The odd window must not make the set fail: all three commands end with 0. The two JSON documents
// carry the diagnostic in their "diagnostics" list, while the CSV table has no place for it and
// leaves it to standard error.
TEST(CheckAgreesWithLibraryTest, DiagnosticsOfTheLibraryStayOutOfTheDocuments) {
  pcbtest::ScopedWorkingFolder work;
  pcb::SampleOptions options;
  options.cameras = 1;
  pcb::writeSampleDataSet("ds", options);
  writeWindowOffItsContour();
  const ToolRun load = runTool("load ds boardA top --purpose inspect --ccd 0 --json");
  EXPECT_EQ(load.exitCode, 0);
  const json document = json::parse(load.out);
  ASSERT_FALSE(document["diagnostics"].empty());
  EXPECT_NE(document["diagnostics"][0].get<std::string>().find("7"), std::string::npos);
  const ToolRun exported = runTool("export ds boardA top --ccd 0 --what windows --format csv");
  EXPECT_EQ(exported.exitCode, 0);
  EXPECT_EQ(exported.out.substr(0, exported.out.find('\n')),
            "id,x,y,width,height,parts,features,lines,labels");
  // Every row of the table and nothing else: nine fields each.
  std::istringstream rows(exported.out);
  std::size_t count = 0;
  for (std::string row; std::getline(rows, row); ++count) {
    // Nine fields are separated by eight commas; a diagnostic line mixed into the table would
    // break this or the row count below.
    EXPECT_EQ(std::count(row.begin(), row.end(), ','), 8) << row;
  }
  EXPECT_EQ(count, 1u + 500u + 1u);  // the header, five untouched window files, the new one
  // Has to be read before the next runTool, which overwrites stderr.txt.
  EXPECT_NE(pcbtest::readFileBytes("stderr.txt").find("7"), std::string::npos);
  const ToolRun check = runTool("check ds boardA top --ccd 0 --purpose inspect --json");
  EXPECT_EQ(check.exitCode, 0);
  EXPECT_FALSE(json::parse(check.out)["diagnostics"].empty());
}

}  // namespace
