#pragma once

#include "common/DataFileNames.h"

// Layout of "reference_version_info.png": three i32 (major, minor, patch);
// bytes after them are ignored.
namespace pcb::versionlayout {

constexpr const char* kFile = datafiles::kVersionInfo;
// The version text of an unreadable version file.
constexpr const char* kUnreadableVersion = "0.0.0";

// The one reference format this library reads: "V3.19.x", any patch.
constexpr int kAcceptedMajor = 3;
constexpr int kAcceptedMinor = 19;
constexpr const char* kAcceptedFormat = "V3.19.x";

}  // namespace pcb::versionlayout
