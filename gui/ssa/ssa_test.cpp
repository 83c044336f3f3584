/*
 * Checks the fitting of a text into a fixed width as a table of cases, and that a reset clears the
 * shared analysis state.
 */
#include "gui/ssa/ssa.h"

#include <gtest/gtest.h>

namespace {

TEST(SsaTest, EllipsifyAsATable) {
  struct Case {
    std::string text;
    char pos, ell;
    int width;
    bool ok;
    std::string out;
  };
  // Centring "abc" in 8 leaves 5 blanks, 2 before and 3 after; a middle cut to 7 keeps 5
  // characters, 3 in front.
  const std::vector<Case> cases = {
      {"abc", 'c', 'r', 8, true, "  abc   "},
      {"abc", 'l', 'r', 5, true, "abc  "},
      {"abc", 'r', 'r', 5, true, "  abc"},
      {"abcdefghij", 'c', 'r', 6, true, "abcd.."},
      {"abcdefghij", 'c', 'l', 6, true, "..ghij"},
      {"abcdefghij", 'c', 'c', 7, true, "abc..ij"},
      {"abcdefghij", 'c', 'c', 6, true, "ab..ij"},
      {"abc", 'x', 'r', 5, false, "Unexpected PositionChar: x"},
      {"abcdefghij", 'c', 'y', 5, false, "Unexpected EllipsisPos: y"},
      {"abc", 'c', 'c', 2, false, "Output string not long enough"},
  };
  for (const Case& c : cases) {
    std::string out, err;
    EXPECT_EQ(ssa::EllipsifyIfNecessary(c.text, c.pos, c.ell, c.width, out, err), c.ok) << c.text;
    // A refused case compares the error message instead of the output.
    EXPECT_EQ(c.ok ? out : err, c.out) << c.text;
  }
}

// Both fields are set first, so a reset that did nothing would fail.
TEST(SsaTest, StateStartsEmpty) {
  ssa::state.SSARunning = true;
  ssa::state.SSARunFolder = "/s";
  ssa::ResetState();
  EXPECT_FALSE(ssa::state.SSARunning);
  EXPECT_EQ(ssa::state.SSARunFolder, "");
}

}  // namespace
