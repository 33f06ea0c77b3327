#include "loading/StageResultLoaders.h"

#include <opencv2/imgcodecs.hpp>

#include "common/PathText.h"
#include "loading/ChangeCheckedLoading.h"
#include "loading/JsonFile.h"
#include "platform/NativePath.h"

namespace pcb {

namespace {

// Path text of the stage's file: stage folder, two backslashes, the name.
std::string stageFilePath(const std::string& learnResultFolder, const char* stage,
                          const std::string& fileName) {
  return toWindowsPath(learnResultFolder) + "\\\\" + stage + "\\\\" + fileName;
}

cv::Mat readGrayImage(const std::string& pathText) {
  return cv::imread(platform::toNativePath(pathText), cv::IMREAD_GRAYSCALE);
}

}  // namespace

bool loadStage1Result(const std::string& learnResultFolder, int ccdIndex, Stage1Result* result) {
  const std::string path = stageFilePath(learnResultFolder, "Stage1", ccdName(ccdIndex) + ".json");
  return loadWithLastWriteTimeChecking(path.c_str(), &result->stamp,
                                       readJsonRecord<Stage1Result, readStage1Result>, result);
}

bool loadStage2Result(const std::string& learnResultFolder, int ccdIndex, Stage2Result* result) {
  const std::string baseName = ccdName(ccdIndex);
  const std::string path = stageFilePath(learnResultFolder, "Stage2", baseName + ".json");
  if (!loadWithLastWriteTimeChecking(path.c_str(), &result->stamp,
                                     readJsonRecord<Stage2Result, readStage2Result>, result)) {
    return false;
  }
  result->conductorHist1D =
      readGrayImage(stageFilePath(learnResultFolder, "Stage2", baseName + "_conductorHist1D.png"));
  result->laminateHist1D =
      readGrayImage(stageFilePath(learnResultFolder, "Stage2", baseName + "_laminateHist1D.png"));
  return true;
}

bool loadStage3Result(const std::string& learnResultFolder, int ccdIndex, Stage3Result* result) {
  const std::string path = stageFilePath(learnResultFolder, "Stage3", ccdName(ccdIndex) + ".json");
  return loadWithLastWriteTimeChecking(path.c_str(), &result->stamp,
                                       readJsonRecord<Stage3Result, readStage3Result>, result);
}

}  // namespace pcb
