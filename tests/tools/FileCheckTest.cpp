/*
 * Tests how checkFile judges a single file of a data folder. Each case names a file, a function
 * that puts it into a damaged or sound condition, and the expected state with a part of the
 * reason. The small helpers build those functions, and the test runs each one in a temporary
 * folder of its own before it calls checkFile with the folder and the relative name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "findings/FileCheck.h"
#include "support/TempFolder.h"
#include "testing/ByteRecordWriter.h"

namespace {

using pcb::tool::FileState;

// One file of a data folder as a damaged set leaves it, and how check must
// judge it.
struct DamageCase {
  const char* what;
  std::string name;                                     // under the folder
  std::function<void(const std::string& path)> damage;  // writes the native path
  FileState state;
  const char* reasonPart;  // found in the verdict's reason; "" for none
};

void writeText(const std::string& path, const std::string& text) {
  pcbtest::writeTextFile(path, text);
}

// Returns a writer to be run later, once the folder exists. The content is captured by value
// because the argument is gone by then.
std::function<void(const std::string&)> text(const std::string& content) {
  return [content](const std::string& path) { writeText(path, content); };
}

std::function<void(const std::string&)> stream(const pcb::Bytes& bytes) {
  return [bytes](const std::string& path) { pcb::writeByteRecordImage(path, bytes); };
}

void directory(const std::string& path) { std::filesystem::create_directories(path); }

// Leaves the file absent while its folder exists, for the Missing case.
void nothing(const std::string&) {}

// The name selects the kind of check, so each damage is paired with a name that brings it out. The
// three bytes 5, 0, 0 are stored in a proper image, so that case reaches the decoder and ends as
// DecodeError, while plain text under a .png name stops earlier as UnreadableImage.
const std::vector<DamageCase>& damageCases() {
  static const std::vector<DamageCase> cases{
      {"an absent file", "reference_version_info.png", nothing, FileState::Missing, ""},
      {"the accepted version", "reference_version_info.png", stream(pcb::versionStream(3, 19, 2)),
       FileState::Ok, ""},
      {"another version", "reference_version_info.png", stream(pcb::versionStream(3, 18, 0)),
       FileState::RefusedVersion, "the library reads V3.19.x"},
      {"a version file that is no PNG", "reference_version_info.png", text("not a picture"),
       FileState::UnreadableImage, "cannot be decoded"},
      {"a cut window stream", "reference_window_0.png", stream(pcb::Bytes{5, 0, 0}),
       FileState::DecodeError, ""},
      {"a directory for a record file", "reference_panel_hierarchy.png", directory,
       FileState::UnreadableImage, "not a regular file"},
      {"a panel image that is no PNG", "panel_image.png", text("\x89PNG but no more"),
       FileState::UnreadableImage, "cannot be decoded"},
      {"a cut JSON document", "Stage1/ccd0.json", text("{\"a\": "), FileState::JsonError, ""},
      {"a kept JSON document", "ccd0.json", text("{\"any\": [1, 2]}"), FileState::Ok, ""},
      {"a settings root that is no object", "PCBOnlineSettings.json", text("[1, 2]"),
       FileState::JsonError, ""},
      {"a directory for a JSON file", "StationConfig.json", directory, FileState::JsonError,
       "not a regular file"},
  };
  return cases;
}

TEST(FileCheckTest, EachDamageGetsItsState) {
  for (const DamageCase& c : damageCases()) {
    pcbtest::TempFolder folder;
    c.damage(folder.file(c.name));
    const pcb::tool::FileVerdict verdict = pcb::tool::checkFile(folder.path(), c.name);
    // Compares the names, not the enum values, so a failure prints readable states; the
    // std::string makes it a comparison of text.
    EXPECT_EQ(pcb::tool::fileStateName(verdict.state),
              std::string(pcb::tool::fileStateName(c.state)))
        << c.what << ": " << verdict.reason;
    // An empty reasonPart is found in every string, so those cases leave the wording open.
    EXPECT_NE(verdict.reason.find(c.reasonPart), std::string::npos)
        << c.what << ": " << verdict.reason;
    // A reason is given exactly when the file is present and not accepted.
    EXPECT_EQ(verdict.reason.empty(), c.state == FileState::Ok || c.state == FileState::Missing)
        << c.what << ": " << verdict.reason;
  }
}

TEST(FileCheckTest, AnAcceptedVersionFileShowsItsVersion) {
  pcbtest::TempFolder folder;
  pcb::writeByteRecordImage(folder.file("reference_version_info.png"),
                            pcb::versionStream(3, 19, 7));
  // The last number differs from the 3.19.2 accepted in the table, so it must be read from the
  // file.
  EXPECT_EQ(pcb::tool::checkFile(folder.path(), "reference_version_info.png").version, "3.19.7");
}

}  // namespace
