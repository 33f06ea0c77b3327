// A data set damaged the way a station's folders are damaged (bit rot, a
// half-finished copy, a careless operator) never loads as success: the call
// returns an invalid reference, the log names the file and the cause, and
// the same data set loads again once the file is restored.

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "api/PCBOfflineData.h"
#include "common/LoadLimits.h"
#include "dataset/OfflineData.h"
#include "scribbet/Scribbet.h"
#include "support/DataSetWriter.h"
#include "support/PngFiles.h"
#include "support/ScopedLoadLimits.h"
#include "support/SystemFiles.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using pcbtest::LogLine;

// Log tags the cases below expect: files refused while the reference set is decoded are reported
// under the first, files refused by the change check under the second. ChangingFileSink also
// matches the first to know when a decode has ended.
const char* const kReference = "loadReferenceData";
const char* const kCheck = "loadWithLastWriteTimeChecking";

// Goes through the library's own encoder with a default panel, so the file stays a readable image
// and only its scale value can be the reason for a refusal.
void writeScale(const std::string& path, float scale) {
  ReferenceData panel;
  panel.scale = scale;
  pcb::writeByteRecordImage(path, pcb::panelInfoStream(panel));
}

// One line must carry the tag and every part at once; parts spread over two lines don't count.
// Their order and the text between them are free, which lets a case skip a path or digits it can't
// predict.
bool hasLine(const std::vector<LogLine>& lines, const std::string& tag,
             const std::vector<std::string>& parts) {
  return std::any_of(lines.begin(), lines.end(), [&](const LogLine& line) {
    return line.tag == tag && std::all_of(parts.begin(), parts.end(), [&](const std::string& part) {
             return line.message.find(part) != std::string::npos;
           });
  });
}

class DamagedSetTest : public testing::Test {
 protected:
  // The root has to be set before the set is written, because the folder paths are built from the
  // names. Only camera 0 gets files, and that is the camera inspectLoads() asks for.
  DamagedSetTest() {
    names_.root = work_.folder().file("aoi");
    pcbtest::writeDataSet(names_, {0});
  }

  std::string inspectFile(const std::string& name) const {
    return names_.referenceFolder("Inspect") + "/" + name;
  }

  // An inspection call of a fresh data set, so every file is read.
  bool inspectLoads() {
    // Validity is read while the loader still lives; the reference isn't handed out, since it is
    // of no use once its data set is gone.
    PCBOfflineData loader(names_.root.c_str(), names_.outer.c_str(), names_.inner.c_str());
    return loader.getOfflineData4Inspect(0).valid();
  }

  pcbtest::ScopedWorkingFolder work_;
  pcbtest::DataSetNames names_;
};

// One row of the damage table. The loop reads the file's bytes before doDamage runs, so `file`
// must name an existing regular file at that point.
struct DamageCase {
  const char* damage;
  std::string file;                                  // native path
  std::function<void(const std::string&)> doDamage;  // given the native path
  const char* tag;                                   // of the line naming file and cause
  std::vector<std::string> parts;                    // the line holds each
  std::function<void()> release = [] {};             // ends the damage before the repair
};

#if defined(_WIN32)
// Holds `path` open with no sharing, as a writer that keeps a file to itself,
// until released.
class FileLock {
 public:
  // The share mode of 0 is what keeps other opens out, and OPEN_EXISTING requires the file to be
  // there already. A failed assertion returns from this function only; the calling case goes on
  // with the failure recorded.
  void take(const std::string& path) {
    handle_ = CreateFileW(fs::u8path(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle_, INVALID_HANDLE_VALUE);
  }
  void release() {
    // Resetting the handle makes a second release, or one without a take, do nothing instead of
    // closing a stale handle.
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};
#endif

// Each case damages one file, expects a fresh load to fail with the right log line, then restores
// the bytes and expects a load to succeed. That last load also proves the next case starts from an
// intact set.
TEST_F(DamagedSetTest, EveryDamagedFileFailsTheCallByNameAndCauseAndLoadsOnceRestored) {
  const std::string window3 = inspectFile("reference_window_3.png");
  const std::string settings = names_.settingsFolder() + "/PCBOnlineSettings.json";
  const auto cut = [](const std::string& path) {
    const std::string bytes = pcbtest::readFileBytes(path);
    pcbtest::writeTextFile(path, bytes.substr(0, bytes.size() / 2));
  };
  // Length stays the same, so only the content can give the damage away. The file must not be
  // empty, as the middle byte is indexed directly.
  const auto flipOneBit = [](const std::string& path) {
    std::string bytes = pcbtest::readFileBytes(path);
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x04);
    pcbtest::writeTextFile(path, bytes);
  };
  // Returns a damage step that keeps its own copy of the value, since the parameter is gone by the
  // time the loop runs it. Of the values used, 1e-40 is the subtle one: it is positive, but below
  // the smallest normal float of about 1.18e-38. It prints as slightly less than 1e-40, so that
  // case matches the leading digits and the exponent separately.
  const auto scale = [](float value) {
    return [value](const std::string& path) { writeScale(path, value); };
  };
  std::vector<DamageCase> cases = {
      {"window file truncated to half",
       window3,
       cut,
       kReference,
       {"reference_window_3.png: not a readable image"}},
      {"window file with one bit flipped",
       window3,
       flipOneBit,
       kReference,
       {"reference_window_3.png: not a readable image"}},
      {"window file of 0 bytes",
       window3,
       [](const std::string& p) { pcbtest::writeTextFile(p, ""); },
       kReference,
       {"reference_window_3.png: not a readable image"}},
      {"window file replaced by a directory",
       window3,
       [](const std::string& p) {
         // The name must be free first: a directory can't be created over an existing file.
         fs::remove(p);
         fs::create_directory(p);
       },
       kReference,
       {"reference_window_3.png", "is a directory, not a regular file"}},
      {"window file declaring 32768x32768 pixels",
       window3,
       [](const std::string& p) {
         // The size comes from the header alone: 32768 x 32768 is 1,073,741,824 pixels, logged as
         // 1074 Mpx against a budget of 268.
         pcbtest::writeTextFile(p, pcbtest::pngHeaderOnly(32768, 32768));
       },
       kReference,
       {"reference_window_3.png: declares 32768x32768 = 1074 Mpx, above the image budget of 268 "
        "Mpx (PCB_MAX_IMAGE_PIXELS)"}},
      {"hierarchy truncated",
       inspectFile("reference_panel_hierarchy.png"),
       cut,
       kReference,
       {"reference_panel_hierarchy.png: not a readable image"}},
      {"classified drills truncated",
       inspectFile("classified_drills.png"),
       cut,
       kReference,
       {"classified_drills.png: not a readable image"}},
      {"step file truncated",
       inspectFile("reference_step_info.png"),
       cut,
       kReference,
       {"reference_step_info.png: not a readable image"}},
      {"panel image declaring 32768x32768 pixels",
       inspectFile("panel_image.png"),
       [](const std::string& p) {
         pcbtest::writeTextFile(p, pcbtest::pngHeaderOnly(32768, 32768));
       },
       kCheck,
       {"panel_image.png: declares 32768x32768 = 1074 Mpx, above the image budget of 268 Mpx "
        "(PCB_MAX_IMAGE_PIXELS)"}},
      {"critical image truncated",
       inspectFile("panel_critical_image.png"),
       cut,
       kCheck,
       {"panel_critical_image.png: not a readable image"}},
      {"registration targets truncated",
       inspectFile("registration_targets_x2.png"),
       cut,
       kCheck,
       {"registration_targets_x2.png: not a readable image"}},
      {"panel scale NaN",
       inspectFile("reference_panel_info.png"),
       scale(std::numeric_limits<float>::quiet_NaN()),
       kReference,
       {"reference_panel_info.png: scale nan is not a normal positive number"}},
      {"panel scale -2",
       inspectFile("reference_panel_info.png"),
       scale(-2.0f),
       kReference,
       {"reference_panel_info.png: scale -2 is not a normal positive number"}},
      {"panel scale 1e-40",
       inspectFile("reference_panel_info.png"),
       scale(1e-40f),
       kReference,
       {"reference_panel_info.png: scale 9.9999", "e-41 is not a normal positive number"}},
      {"panel scale infinite",
       inspectFile("reference_panel_info.png"),
       scale(std::numeric_limits<float>::infinity()),
       kReference,
       {"reference_panel_info.png: scale inf is not a normal positive number"}},
  };
#if defined(_WIN32)
  // Windows has no FIFOs or device files; a file another process holds with
  // no sharing cannot be read there.
  FileLock lock;
  // The lock is captured by reference and declared before the table, so it outlives the functions
  // that use it. This case needs a release step, because the file can't be replaced while the
  // handle is open.
  cases.push_back({"window file locked by another process",
                   window3,
                   [&lock](const std::string& p) { lock.take(p); },
                   kReference,
                   {"reference_window_3.png", "the file is locked by another process"},
                   [&lock] { lock.release(); }});
#else
  // Opening a FIFO for reading normally blocks until a writer appears, so a load that didn't look
  // at the kind of file first could hang here rather than fail.
  const auto fifo = [](const std::string& path) {
    fs::remove(path);
    ASSERT_TRUE(pcbtest::makeFifo(path));
  };
  cases.push_back({"window file replaced by a FIFO",
                   window3,
                   fifo,
                   kReference,
                   {"reference_window_3.png", "is a FIFO, not a regular file"}});
  cases.push_back({"window file replaced by /dev/zero",
                   window3,
                   [](const std::string& p) {
                     fs::remove(p);
                     // Reading this device never reaches an end. The expected message calls the
                     // file a device, so the kind that counts is that of the link's target, not of
                     // the link.
                     fs::create_symlink("/dev/zero", p);
                   },
                   kReference,
                   {"reference_window_3.png", "is a device, not a regular file"}});
  cases.push_back({"online settings replaced by a FIFO",
                   settings,
                   fifo,
                   kCheck,
                   {"PCBOnlineSettings.json is a FIFO, not a regular file"}});
#endif
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.damage);
    const std::string original = pcbtest::readFileBytes(c.file);
    c.doDamage(c.file);
    // Drops the lines logged so far, so the ones fetched after the call belong to this load alone.
    work_.newLogLines();
    EXPECT_FALSE(inspectLoads());
    const std::vector<LogLine> lines = work_.newLogLines();
    EXPECT_TRUE(hasLine(lines, c.tag, c.parts));
    // Besides the line with the cause, the purpose call must log its own failure, matched here as
    // a whole line rather than by parts.
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), LogLine{"loadData4TemporarilyInspect", "failed"}),
        lines.end());

    c.release();
    // The damage may have left a directory, a FIFO or a link, and remove_all takes each of them; a
    // link goes without its target. Writing without removing first would send the bytes into the
    // FIFO or device.
    fs::remove_all(c.file);
    pcbtest::writeTextFile(c.file, original);
    EXPECT_TRUE(inspectLoads());
  }
}

TEST_F(DamagedSetTest, AJsonFileAboveTheBudgetIsRefusedBeforeParsing) {
  const std::string settings = names_.settingsFolder() + "/PCBOnlineSettings.json";
  pcb::LoadLimits limits;
  // One byte under the real size, so the file is just over the limit: a 1000-byte file would get a
  // budget of 999.
  limits.maxJsonBytes = fs::file_size(settings) - 1;
  {
    const pcbtest::ScopedLoadLimits scoped(limits);
    work_.newLogLines();
    EXPECT_FALSE(inspectLoads());
    const std::vector<LogLine> lines = work_.newLogLines();
    EXPECT_TRUE(hasLine(lines, "loadJsonFile",
                        {"PCBOnlineSettings.json: ", "bytes, above the budget of " +
                                                         std::to_string(limits.maxJsonBytes) +
                                                         " bytes (PCB_MAX_JSON_BYTES)"}));
  }
  // The scoped limits have ended with the block, so the untouched file loads again.
  EXPECT_TRUE(inspectLoads());
}

TEST_F(DamagedSetTest, ASettingsRewriteWithinTheSecondOfTheLastLoadIsSeen) {
  const std::string settings = names_.settingsFolder() + "/PCBOnlineSettings.json";
  const auto writeAt = [&](const std::string& document, long nanoseconds) {
    pcbtest::writeTextFileWithinOneSecond(settings, document, nanoseconds);
  };
  std::string document = pcbtest::kOnlineSettingsDocument;
  const std::string key = "\"winBorder\"";
  ASSERT_NE(document.find(key), std::string::npos);
  writeAt(document, 100000000);
  // The same loader serves both calls. A fresh one would read every file anyway and prove nothing
  // about noticing a change.
  PCBOfflineData loader(names_.root.c_str(), names_.outer.c_str(), names_.inner.c_str());
  const PCBOfflineDataRef first = loader.getOfflineData4Inspect(0);
  ASSERT_TRUE(first.valid());
  const OfflineData& data = *static_cast<const OfflineData*>(first.data);
  // Copied out now, because the second load updates the same object that `data` refers to.
  const int before = data.onlineSettings.GlobalSettings.winBorder.value;

  // The same document with another border, written in the same second.
  const std::size_t at = document.find(':', document.find(key)) + 1;
  // Replaces what lies between the colon and the next comma or brace: with a border of 5,
  // "winBorder": 5, becomes "winBorder": 12,.
  const std::size_t end = document.find_first_of(",}", at);
  document.replace(at, end - at, " " + std::to_string(before + 7));
  // The two writes lie at 0.1 s and 0.6 s of one second, so comparing times in whole seconds would
  // miss the second one.
  writeAt(document, 600000000);
  ASSERT_TRUE(loader.getOfflineData4Inspect(0).valid());
  EXPECT_EQ(data.onlineSettings.GlobalSettings.winBorder.value, before + 7);
}

// The files change under the decoder through a log sink: it runs on the
// loading thread when the decode has finished and before the set's files
// are looked at again.
class ChangingFileSink {
 public:
  ChangingFileSink(std::string file, int rewrites) : file_(std::move(file)), rewrites_(rewrites) {
    // The sink holds `this`, so the object has to stay in place until its destructor removes the
    // sink.
    id_ = Scribbet::addSink([this](const std::string& tag, const std::string& message) {
      // rfind with position 0 is a prefix test. Each successful decode uses up one rewrite, and
      // once none are left the file stays still and the load can settle.
      if (tag != kReference || message.rfind("parse refData success", 0) != 0) return;
      if (rewrites_ == 0) return;
      --rewrites_;
      pcbtest::shiftWriteTime(file_, 1);
    });
  }
  ~ChangingFileSink() { Scribbet::removeSink(id_); }

 private:
  std::string file_;
  int rewrites_;
  int id_ = 0;
};

TEST_F(DamagedSetTest, AReferenceFileChangingDuringTheDecodeIsDecodedAgainOrRefusedByName) {
  const std::string window3 = inspectFile("reference_window_3.png");
  const std::string windowText = pcbtest::pathTextOf(window3);
  {
    // A single change: the first decode is found outdated, the second finds the file at rest and
    // the call succeeds.
    const ChangingFileSink sink(window3, 1);
    work_.newLogLines();
    EXPECT_TRUE(inspectLoads());
    const std::vector<LogLine> lines = work_.newLogLines();
    EXPECT_TRUE(hasLine(
        lines, kReference,
        {"warning: file " + windowText + " changed while the set was loaded, decoding again"}));
  }
  {
    // Far more rewrites than the load has attempts, so the file moves after each decode until the
    // load gives up and names it.
    const ChangingFileSink sink(window3, 1000);
    pcbtest::shiftWriteTime(window3, 1);
    work_.newLogLines();
    EXPECT_FALSE(inspectLoads());
    const std::vector<LogLine> lines = work_.newLogLines();
    EXPECT_TRUE(hasLine(lines, kReference,
                        {"error: file " + windowText + " kept changing while the set was loaded"}));
  }
  // With the sink gone nothing moves the file any more, and it loads without being restored.
  EXPECT_TRUE(inspectLoads());
}

}  // namespace
