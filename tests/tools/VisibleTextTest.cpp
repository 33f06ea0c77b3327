/*
 * Checks by a table that visibleText() writes control characters as escapes and leaves other bytes
 * alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "findings/VisibleText.h"

namespace {

struct VisibleCase {
  std::string text;
  std::string shown;
};

TEST(VisibleTextTest, ControlCharactersAreShownAsEscapes) {
  // A backslash is not doubled, and bytes from 0x80 up pass even when not UTF-8. The explicit
  // length keeps the zero byte in the text.
  const VisibleCase cases[] = {
      {"data/boardA", "data/boardA"},
      {"data/e\n2027-01-01 00:00:00.000\t1\tloadData4Inspect\tsuccess",
       "data/e\\n2027-01-01 00:00:00.000\\t1\\tloadData4Inspect\\tsuccess"},
      {"a\rb", "a\\rb"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {"del\x7f", "del\\x7f"},
      {"ds\\Reference", "ds\\Reference"},
      {"\xb0\xe5 \xe2\x80\xa8", "\xb0\xe5 \xe2\x80\xa8"},
  };
  for (const VisibleCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.shown, pcb::tool::visibleText(c.text));
  }
}

}  // namespace
