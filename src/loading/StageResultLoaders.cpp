#include "loading/StageResultLoaders.h"

#include "common/DataFileNames.h"
#include "common/LogFile.h"
#include "common/PathText.h"
#include "loading/ChangeCheckedLoading.h"
#include "loading/JsonFile.h"
#include "reference/ImageFile.h"
#include "scribbet/Scribbet.h"

namespace pcb {

namespace {

// Path text of the stage's file: stage folder, two backslashes, the name.
std::string stageFilePath(const std::string& learnResultFolder, const char* stage,
                          const std::string& fileName) {
  return toWindowsPath(learnResultFolder) + "\\\\" + stage + "\\\\" + fileName;
}

// A histogram image that is not there leaves its member empty; one that is
// there but cannot be read or decoded fails the load with its cause.
bool readHistogramImage(const std::string& pathText, cv::Mat* image) {
  const ImageRead read = readImageFile(pathText, image);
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

bool loadStage2Result(const std::string& learnResultFolder, int ccdIndex, Stage2Result* result) {
  const std::string path = stageFilePath(learnResultFolder, datafiles::kStage2Folder,
                                         datafiles::cameraFileName(ccdIndex));
  if (!loadWithLastWriteTimeChecking(path.c_str(), &result->stamp,
                                     readJsonRecord<Stage2Result, readStage2Result>, result)) {
    return false;
  }
  return readHistogramImage(stageFilePath(learnResultFolder, datafiles::kStage2Folder,
                                          datafiles::conductorHistogramFileName(ccdIndex)),
                            &result->conductorHist1D) &&
         readHistogramImage(stageFilePath(learnResultFolder, datafiles::kStage2Folder,
                                          datafiles::laminateHistogramFileName(ccdIndex)),
                            &result->laminateHist1D);
}

bool loadStage3Result(const std::string& learnResultFolder, int ccdIndex, Stage3Result* result) {
  const std::string path = stageFilePath(learnResultFolder, datafiles::kStage3Folder,
                                         datafiles::cameraFileName(ccdIndex));
  return loadWithLastWriteTimeChecking(path.c_str(), &result->stamp,
                                       readJsonRecord<Stage3Result, readStage3Result>, result);
}

}  // namespace pcb
