#include "reference/VersionFile.h"

#include <cstdio>

#include "common/PathText.h"
#include "reference/ByteRecordImage.h"
#include "reference/ByteRecordReader.h"
#include "reference/VersionLayout.h"

namespace pcb {

namespace {

using namespace versionlayout;

int compareNumber(int value, int accepted) {
  if (value < accepted) return -1;
  return value > accepted ? 1 : 0;
}

}  // namespace

DecodeResult decodeVersionStream(const std::uint8_t* data, std::size_t size,
                                 std::string* versionText) {
  return guardedDecode([&] {
    ByteRecordReader reader(data, size);
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t patch = 0;
    if (!reader.readI32(major) || !reader.readI32(minor) || !reader.readI32(patch)) {
      return DecodeResult::failure(std::string("version: ") + reader.error());
    }
    *versionText =
        std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    return DecodeResult::success();
  });
}

DecodeResult readVersionText(const std::string& folderText, std::string* versionText,
                             FileDigests* digests) {
  return guardedDecode([&] {
    const ByteRecordImage image = ByteRecordImage::open(recordFilePath(folderText, kFile), digests);
    // A missing version is one no format check accepts; a file that is there
    // but cannot be read is damage, named with its cause.
    if (image.read().missing()) {
      *versionText = kUnreadableVersion;
      return DecodeResult::success();
    }
    if (!image.read().ok()) return withContext(kFile, openResult(image));
    return withContext(kFile, decodeVersionStream(image.data(), image.size(), versionText));
  });
}

int compareVersion(const std::string& versionText) {
  int major = 0;
  int minor = 0;
  int patch = 0;
  // A text that does not parse keeps zeros and so counts as older.
  std::sscanf(versionText.c_str(), "%d.%d.%d", &major, &minor, &patch);
  const int byMajor = compareNumber(major, kAcceptedMajor);
  return byMajor != 0 ? byMajor : compareNumber(minor, kAcceptedMinor);
}

}  // namespace pcb
