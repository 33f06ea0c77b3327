#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "SampleBoard.h"
#include "reference/GrayPngDecoder.h"
#include "reference/ReferenceFiles.h"
#include "support/TempFolder.h"
#include "testing/ByteRecordWriter.h"

namespace pcb {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

cv::Mat decoded(const fs::path& path) {
  const std::vector<std::uint8_t> bytes = fileBytes(path);
  cv::Mat image;
  EXPECT_TRUE(decodeGrayPng(bytes.data(), bytes.size(), &image)) << path;
  return image;
}

class SampleReferenceFoldersTest : public ::testing::Test {
 protected:
  // Scale 3: three windows per cell, so that the window files are built from
  // cells of several windows on threads of their own.
  const SampleBoard board_ = buildSampleBoard(3);
  const std::array<int, 3> version_{3, 19, 2};
  pcbtest::TempFolder temp_;
};

// Every byte-record file holds its stream in the board's layout, and the
// panel images their pixels.
TEST_F(SampleReferenceFoldersTest, FilesHoldTheBoard) {
  const std::string folder = temp_.file("Inspect");
  writeSampleReferenceFolders({folder}, board_, version_);
  const Bytes version = versionStream(version_[0], version_[1], version_[2]);
  for (const ReferenceFileStream& file : referenceFileStreams(version, board_.streams)) {
    const cv::Mat image = decoded(fs::path(folder) / file.name);
    const Bytes& stream = *file.stream;
    ASSERT_EQ(image.size(), byteRecordImageSize(stream.size(), image.cols)) << file.name;
    const std::uint8_t* pixels = image.data;
    EXPECT_TRUE(std::equal(stream.begin(), stream.end(), pixels)) << file.name;
    EXPECT_TRUE(std::all_of(pixels + stream.size(), pixels + image.total(),
                            [](std::uint8_t p) { return p == 0; }))
        << file.name << ": the padding is not zero";
  }
  const cv::Mat panel = decoded(fs::path(folder) / referencefiles::kPanelImageFile);
  const cv::Mat critical = decoded(fs::path(folder) / referencefiles::kPanelCriticalImageFile);
  EXPECT_EQ(cv::countNonZero(panel != board_.panelImage), 0);
  EXPECT_EQ(cv::countNonZero(critical != board_.criticalImage), 0);
}

// Every folder gets the same bytes, and so does a second write.
TEST_F(SampleReferenceFoldersTest, SameBytesInEveryFolderAndEveryWrite) {
  writeSampleReferenceFolders({temp_.file("a/Inspect"), temp_.file("a/Learn")}, board_, version_);
  writeSampleReferenceFolders({temp_.file("b/Inspect")}, buildSampleBoard(3), version_);
  std::size_t files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(temp_.file("a/Inspect"))) {
    const fs::path name = entry.path().filename();
    const std::vector<std::uint8_t> bytes = fileBytes(entry.path());
    EXPECT_EQ(bytes, fileBytes(fs::path(temp_.file("a/Learn")) / name)) << name;
    EXPECT_EQ(bytes, fileBytes(fs::path(temp_.file("b/Inspect")) / name)) << name;
    ++files;
  }
  EXPECT_EQ(files, 16u);  // eleven reference files, three target files, two images
}

}  // namespace
}  // namespace pcb
