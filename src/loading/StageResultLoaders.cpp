#include "loading/StageResultLoaders.h"

#include <cstdint>
#include <map>
#include <vector>

#include "common/DataFileNames.h"
#include "common/LoadLimits.h"
#include "common/LogFile.h"
#include "common/PathText.h"
#include "loading/ChangeCheckedLoading.h"
#include "loading/JsonFile.h"
#include "platform/RegularFile.h"
#include "reference/ImageFile.h"
#include "scribbet/Scribbet.h"

namespace pcb {

namespace {

// Path text of the stage's file: stage folder, two backslashes, the name.
std::string stageFilePath(const std::string& learnResultFolder, const char* stage,
                          const std::string& fileName) {
  // Each literal is two backslashes at run time, so "Stage1" and "ccd1.json" give the folder
  // followed by \\Stage1\\ccd1.json; toNativePath turns each such pair into one '/'.
  return toWindowsPath(learnResultFolder) + "\\\\" + stage + "\\\\" + fileName;
}

// True when the file's bytes are those the held image was decoded from and
// the image is still within the image budget, which a host may have lowered
// since: the decode then refuses it as it would have.
bool bytesOfHeldImage(const std::string& pathText, const HeldImage& held) {
  if (held.source.hash.empty() || held.image.total() > loadLimits().maxImagePixels) return false;
  std::vector<std::uint8_t> bytes;
  if (!platform::readRegularFile(pathText, &bytes, held.source.size).ok()) return false;
  return digestOf(bytes.data(), bytes.size()) == held.source;
}

// Decodes the file into `image`, keeping a copy of what it decoded and the
// digest of the bytes it decoded it from in `held` (nothing when it failed).
ImageRead decodeAndHold(const std::string& pathText, cv::Mat* image, HeldImage* held) {
  held->source = FileDigest();
  held->image.release();
  FileDigests digests;
  const ImageRead read = readImageFile(pathText, image, &digests);
  const std::map<std::string, FileDigest> byName = digests.byName();
  if (read.ok() && !byName.empty()) {
    held->image = image->clone();
    held->source = byName.begin()->second;
  }
  return read;
}

ImageRead readHeldImage(const std::string& pathText, cv::Mat* image, HeldImage* held) {
  if (held == nullptr) return readImageFile(pathText, image);
  if (bytesOfHeldImage(pathText, *held)) {
    *image = held->image.clone();
    return {};
  }
  return decodeAndHold(pathText, image, held);
}

// A histogram image that is not there leaves its member empty; one that is
// there but cannot be read or decoded fails the load with its cause.
bool readHistogramImage(const std::string& pathText, cv::Mat* image, HeldImage* held) {
  const ImageRead read = readHeldImage(pathText, image, held);
  if (read.ok() || read.missing()) return true;
  Scribbet::put(kLogFile, "loadStage2Result",
                "error: cannot decode " + pathText + ": " + read.reason);
  return false;
}

}  // namespace

bool loadStage1Result(const std::string& learnResultFolder, int ccdIndex, Stage1Result* result) {
  const std::string path = stageFilePath(learnResultFolder, datafiles::kStage1Folder,
                                         datafiles::cameraFileName(ccdIndex));
  return loadWithLastWriteTimeChecking(path.c_str(), &result->stamp,
                                       readJsonRecord<Stage1Result, readStage1Result>, result);
}

bool loadStage2Result(const std::string& learnResultFolder, int ccdIndex, Stage2Result* result,
                      HeldReads* held) {
  const std::string path = stageFilePath(learnResultFolder, datafiles::kStage2Folder,
                                         datafiles::cameraFileName(ccdIndex));
  if (!loadWithLastWriteTimeChecking(path.c_str(), &result->stamp,
                                     readJsonRecord<Stage2Result, readStage2Result>, result)) {
    return false;
  }
  return readHistogramImage(stageFilePath(learnResultFolder, datafiles::kStage2Folder,
                                          datafiles::conductorHistogramFileName(ccdIndex)),
                            &result->conductorHist1D,
                            held != nullptr ? &held->conductorHistogram : nullptr) &&
         readHistogramImage(stageFilePath(learnResultFolder, datafiles::kStage2Folder,
                                          datafiles::laminateHistogramFileName(ccdIndex)),
                            &result->laminateHist1D,
                            held != nullptr ? &held->laminateHistogram : nullptr);
}

bool loadStage3Result(const std::string& learnResultFolder, int ccdIndex, Stage3Result* result) {
  const std::string path = stageFilePath(learnResultFolder, datafiles::kStage3Folder,
                                         datafiles::cameraFileName(ccdIndex));
  return loadWithLastWriteTimeChecking(path.c_str(), &result->stamp,
                                       readJsonRecord<Stage3Result, readStage3Result>, result);
}

}  // namespace pcb
