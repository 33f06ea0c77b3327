#include "loading/JsonFile.h"

#include <boost/locale/encoding.hpp>
#include <fstream>

#include "common/LogFile.h"
#include "platform/NativePath.h"
#include "scribbet/Scribbet.h"

namespace pcb {

std::string toGb2312(const std::string& text) {
  return boost::locale::conv::from_utf(text, "gb2312", boost::locale::conv::skip);
}

bool loadJsonFile(const char* pathText, nlohmann::json* target) {
  std::ifstream stream(platform::toNativePath(pathText));
  if (!stream.is_open()) {
    // Files named in the station's legacy code page are found by that name.
    stream.open(platform::toNativePath(toGb2312(pathText)));
  }
  if (!stream.is_open()) {
    Scribbet::put(kLogFile, "loadJsonFile", std::string("load ") + pathText + " failed!");
    return false;
  }
  stream >> *target;
  stream.close();
  return true;
}

bool readJsonValue(const char* pathText, void* target) {
  return loadJsonFile(pathText, static_cast<nlohmann::json*>(target));
}

}  // namespace pcb
