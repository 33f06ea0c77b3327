/*
 * Checks how a load treats a reference folder sealed with a manifest, meaning a list of per-file
 * digests and a generation computed from them. The tests write a folder, digest its files as they
 * stand, write the manifest beside them and run the load, then judge it by its result, the
 * geometry's generation and its log lines. Damage is applied either to the manifest before it is
 * written or to the folder afterwards, so the two disagree in a known way. A log sink lets one
 * test swap the set in the middle of a load. The last test reads a written manifest back without
 * loading a set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "reference/ReferenceFiles.h"
#include "reference/ReferenceSetLoader.h"
#include "reference/SetManifest.h"
#include "scribbet/Scribbet.h"
#include "support/TempFolder.h"
#include "testing/ByteRecordWriter.h"

namespace pcb {
namespace {

using pcbtest::LogLine;

const char* const kTag = "loadReferenceData";

// A file that cannot be opened gives an empty vector, the same as an empty file, so callers that
// care must check first.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The manifest of the folder's files as they are now.
SetManifest manifestOf(const pcbtest::TempFolder& folder) {
  SetManifest manifest;
  for (const std::string& name : referencefiles::allFiles()) {
    std::ifstream probe(folder.file(name));
    // Without this probe an absent file would be listed with the digest of zero bytes instead of
    // being left out.
    if (!probe) continue;
    const std::vector<std::uint8_t> bytes = fileBytes(folder.file(name));
    manifest.files[name] = digestOf(bytes.data(), bytes.size());
  }
  manifest.generation = generationOf(manifest.files);
  return manifest;
}

// Writes the manifest as given: a caller that edits the entries after manifestOf keeps the
// generation computed from the unedited ones.
void writeManifest(const pcbtest::TempFolder& folder, const SetManifest& manifest) {
  pcbtest::writeTextFile(folder.file(referencefiles::kManifestFile), manifestDocument(manifest));
}

// The window count is what makes two contents differ: sets written with 2 and with 3 windows per
// file get different digests.
ReferenceFolderContent contentWith(std::size_t windowsPerFile) {
  ReferenceFolderContent content;
  for (auto& windows : content.windowFiles) windows.resize(windowsPerFile);
  return content;
}

// Runs `action` once, on the loading thread, when the first decode of a
// load has finished and before the set's files are looked at again.
class AfterFirstDecode {
 public:
  explicit AfterFirstDecode(std::function<void()> action) : action_(std::move(action)) {
    // The sink captures this, so the object must stay where it was built until its destructor
    // removes the sink.
    id_ = Scribbet::addSink([this](const std::string& tag, const std::string& message) {
      if (tag != kTag || message.rfind("parse refData success", 0) != 0 || !action_) return;
      // The action is moved out and the member cleared before the call, so a later matching line,
      // even one logged by the action itself, finds nothing to run. The explicit null is needed
      // because a moved-from std::function has an unspecified state.
      std::function<void()> action = std::move(action_);
      action_ = nullptr;
      action();
    });
  }
  ~AfterFirstDecode() { Scribbet::removeSink(id_); }

 private:
  std::function<void()> action_;
  int id_ = 0;
};

// Matches the whole message, so a path or cause that differs in one character counts as not
// logged.
bool contains(const std::vector<LogLine>& lines, const std::string& message) {
  return std::find(lines.begin(), lines.end(), LogLine{kTag, message}) != lines.end();
}

std::size_t countContaining(const std::vector<LogLine>& lines, const std::string& part) {
  return std::count_if(lines.begin(), lines.end(), [&](const LogLine& line) {
    return line.tag == kTag && line.message.find(part) != std::string::npos;
  });
}

TEST(SetManifestTest, ASoundSealedSetLoadsWithTheLogLinesOfAnUnsealedOne) {
  std::vector<std::vector<LogLine>> logs;
  // The unsealed run comes first, so logs[0] is the unsealed log and logs[1] the sealed one.
  for (const bool sealed : {false, true}) {
    pcbtest::ScopedWorkingFolder work;
    pcbtest::TempFolder folder;
    writeReferenceFolder(folder.path(), contentWith(2));
    const SetManifest manifest = manifestOf(folder);
    if (sealed) writeManifest(folder, manifest);
    ReferenceGeometry geometry;
    ASSERT_TRUE(loadReferenceData(folder.path(), &geometry, cv::Mat(8, 8, CV_8UC1, cv::Scalar(0))));
    // A set without a manifest loads too, but leaves the generation empty.
    EXPECT_EQ(geometry.generation, sealed ? manifest.generation : std::string());
    std::vector<LogLine> lines = work.newLogLines();
    // The folder's own line names a folder of its own per run.
    lines.erase(lines.begin());
    logs.push_back(lines);
  }
  EXPECT_EQ(logs[0], logs[1]);
}

TEST(SetManifestTest, AManifestThatIsNotTheSetsFailsTheLoadNamingTheFile) {
  const std::string window3 = datafiles::windowFileName(3);
  const std::string panelInfo = datafiles::kPanelInfo;
  const std::string stepInfo = datafiles::kStepInfo;
  const std::string manifestName = referencefiles::kManifestFile;
  using Folder = const pcbtest::TempFolder&;
  const auto keep = [](SetManifest*) {};
  const auto leave = [](Folder) {};
  struct Case {
    const char* name;
    std::function<void(SetManifest*)> editManifest;  // before it is written
    std::function<void(Folder)> editFolder;          // after it is written
    std::string file;                                // the file the error line names
    std::string cause;                               // what the error line says after it
    // Counts finished decodes: 0 when the manifest itself is refused, 1 when the lists of files
    // disagree, 3 when a digest differs, since that is retried twice.
    std::size_t decodes;
  } cases[] = {
      {"missing a file", [&](SetManifest* m) { m->files.erase(window3); }, leave, window3,
       " is not in the set's manifest", 1},
      {"naming a file the folder lacks", keep,
       [&](Folder folder) { std::remove(folder.file(stepInfo).c_str()); }, stepInfo,
       " is named by the set's manifest but is not there", 1},
      {"wrong size", [&](SetManifest* m) { m->files[window3].size += 1; }, leave, window3,
       " does not match the set's manifest", 3},
      {"wrong hash", [&](SetManifest* m) { m->files[panelInfo].hash.assign(32, '0'); }, leave,
       panelInfo, " does not match the set's manifest", 3},
      {"damaged JSON", keep,
       [&](Folder folder) {
         // The braces stay open, so the text breaks off before it is complete JSON.
         pcbtest::writeTextFile(folder.file(manifestName), "{\"generation\": \"a\", \"files\": {");
       },
       manifestName, " is not a sound manifest: not JSON", 0},
      {"a name that is no file of a set",
       [&](SetManifest* m) {
         m->files["../elsewhere.png"] = {1, std::string(32, 'a')};
       },
       leave, manifestName,
       " is not a sound manifest: names ../elsewhere.png, no file of a reference set", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pcbtest::ScopedWorkingFolder work;
    pcbtest::TempFolder folder;
    writeReferenceFolder(folder.path(), contentWith(2));
    SetManifest manifest = manifestOf(folder);
    c.editManifest(&manifest);
    writeManifest(folder, manifest);
    // Must follow writeManifest: the removed file has to be listed already, and the damaged JSON
    // has to replace the written manifest.
    c.editFolder(folder);
    ReferenceGeometry geometry;
    EXPECT_FALSE(
        loadReferenceData(folder.path(), &geometry, cv::Mat(8, 8, CV_8UC1, cv::Scalar(0))));
    const std::vector<LogLine> lines = work.newLogLines();
    EXPECT_TRUE(
        contains(lines, "error: file " + pcbtest::pathTextOf(folder.file(c.file)) + c.cause))
        << c.cause;
    EXPECT_EQ(countContaining(lines, "parse refData success"), c.decodes);
    // Three decodes give two of these lines, because the third mismatch ends the load with the
    // error instead of another try.
    EXPECT_EQ(countContaining(lines, "does not match the set's manifest, decoding again"),
              c.decodes == 3 ? 2u : 0u);
    EXPECT_FALSE(contains(lines, "load success"));
  }
}

TEST(SetManifestTest, ASetResealedDuringALoadLoadsAsTheNewGeneration) {
  pcbtest::ScopedWorkingFolder work;
  pcbtest::TempFolder folder;
  writeReferenceFolder(folder.path(), contentWith(2));
  const SetManifest first = manifestOf(folder);
  writeManifest(folder, first);
  std::string secondGeneration;
  // Declared after secondGeneration, which the action fills by reference, and before the load,
  // whose first decode triggers it.
  const AfterFirstDecode replace([&] {
    writeReferenceFolder(folder.path(), contentWith(3));
    // Digested after the rewrite, so the new manifest matches the new files and the second decode
    // can succeed.
    const SetManifest second = manifestOf(folder);
    secondGeneration = second.generation;
    writeManifest(folder, second);
  });
  ReferenceGeometry geometry;
  ASSERT_TRUE(loadReferenceData(folder.path(), &geometry, cv::Mat(8, 8, CV_8UC1, cv::Scalar(0))));
  // Guards the next check: were both generations equal, it could not tell which set was loaded.
  EXPECT_NE(secondGeneration, first.generation);
  EXPECT_EQ(geometry.generation, secondGeneration);
  const std::vector<LogLine> lines = work.newLogLines();
  EXPECT_EQ(countContaining(lines, "changed while the set was loaded, decoding again"), 1u);
  EXPECT_EQ(countContaining(lines, "parse refData success"), 2u);
}

TEST(SetManifestTest, TheDocumentReadsBackAsWritten) {
  pcbtest::TempFolder folder;
  SetManifest manifest;
  // Covers the digest of an empty file, with a null pointer and size 0, beside an entry with
  // made-up values.
  manifest.files[datafiles::kVersionInfo] = digestOf(nullptr, 0);
  manifest.files[datafiles::windowFileName(5)] = {123, std::string(32, 'f')};
  manifest.generation = generationOf(manifest.files);
  writeManifest(folder, manifest);
  const ManifestRead read = readSetManifest(folder.file(referencefiles::kManifestFile));
  ASSERT_EQ(read.state, ManifestState::Read) << read.reason;
  EXPECT_EQ(read.manifest.generation, manifest.generation);
  EXPECT_EQ(read.manifest.files, manifest.files);
  // A missing manifest has a state of its own, apart from one that was read.
  EXPECT_EQ(readSetManifest(folder.file("absent.json")).state, ManifestState::Absent);
}

}  // namespace
}  // namespace pcb
