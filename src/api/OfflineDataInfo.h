#pragma once

#include <cstdint>
#include <string>

// Which data a reference describes: the camera index of the purpose call and
// the facade's three constructor strings (note the order: second, third,
// first argument).
struct OfflineDataInfo {
  std::int32_t ccdIndex = 0;
  std::string outerName;
  std::string innerName;
  std::string rootFolder;
};
