#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "findings/LibraryOutput.h"

namespace {

// What the library prints while a diversion lives (both the C stream and the
// C++ one, as its sources use either) is kept line by line and never reaches
// the tool's standard output, where a document is written; a nested
// diversion leaves the outer one in charge.
TEST(LibraryOutputTest, KeepsWhatTheLibraryPrintsOffStandardOutput) {
  testing::internal::CaptureStdout();
  {
    const pcb::tool::LibraryOutput outer;
    std::printf("toNormal error 2\n");
    {
      const pcb::tool::LibraryOutput inner;
      std::cout << "window 17 not on contour\n" << std::flush;
    }
    std::printf("last\r\n");
  }
  std::cout << "the document\n" << std::flush;
  EXPECT_EQ("the document\n", testing::internal::GetCapturedStdout());
  const std::vector<std::string> expected{"toNormal error 2", "window 17 not on contour", "last"};
  EXPECT_EQ(expected, pcb::tool::takeLibraryDiagnostics());
  EXPECT_TRUE(pcb::tool::takeLibraryDiagnostics().empty()) << "handed over once";
}

}  // namespace
