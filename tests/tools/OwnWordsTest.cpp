/*
 * Checks two helpers for command line messages: one suggests the closest known name for a mistyped
 * word, the other prints a number in its short form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/OwnWords.h"

namespace {

const std::vector<std::string> kCommands = {"sample", "load",   "check", "list",
                                            "render", "export", "diff",  "view"};

// One missing letter ("chek") or two swapped ones ("veiw") still find the name; an empty result
// means no suggestion.
TEST(OwnWordsTest, NearestNameForgivesASlipOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"chek", "check"},  {"lod", "load"}, {"veiw", "view"},   {"exprt", "export"},
      {"check", "check"}, {"xyz", ""},     {"frobnicate", ""}, {"", ""},
  };
  for (const auto& [word, nearest] : cases) {
    EXPECT_EQ(pcb::tool::nearestName(word, kCommands), nearest) << word;
  }
}

TEST(OwnWordsTest, ShortNumberTextRepeatsTheGivenFigure) {
  const std::pair<double, std::string> cases[] = {
      {0.05, "0.05"}, {10.0, "10"}, {100.0, "100"}, {0.0, "0"}, {12.5, "12.5"}, {1e-7, "1e-07"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(pcb::tool::shortNumberText(value), text);
}

}  // namespace
