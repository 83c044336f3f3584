// Reading case files: every malformed line is refused naming its number.
#include <gtest/gtest.h>

#include <sstream>

#include "model/program/runner/case_file.h"

namespace {

// Runs the reader over a literal, so the line numbers the tests expect count from the first line
// of the text passed in.
runner::case_data read(const std::string& text) {
  std::istringstream in(text);
  return runner::read_case(in);
}

TEST(CaseFile, ReadsEveryRecord) {
  const auto c = read(
      "fxcase 1\n"
      "routine s00081\n"
      "flag echo1 1\n"
      "real ndzval 3f000000\n"
      "char doasch w\n"
      "int kstep 2\n"
      "set 2 3\n"
      "subset 4 1 2 : 3\n"
      "do 503 n\n"
      "smnd 3 n\n"
      "\n"
      "array c00068 r 2 1 2 : 3f800000 00000000\n"
      "array colbf i 1 2 : 0 -4\n"
      "array shenv c 1 2 : n x\n");
  EXPECT_EQ(c.target, "s00081");
  EXPECT_FALSE(c.is_block);
  EXPECT_EQ(c.routine_line, 2);
  ASSERT_EQ(c.flags.size(), 1u);
  EXPECT_TRUE(c.flags[0].value.value);
  EXPECT_EQ(c.reals[0].value.bits, 0x3f000000u);
  EXPECT_EQ(c.chars[0].value.value, 'w');
  EXPECT_EQ(c.ints[0].value.value, 2);
  EXPECT_EQ(c.sets[0].value.size, 3);
  EXPECT_EQ(c.subsets[0].value.positions, std::vector<std::int64_t>{3});
  EXPECT_EQ(c.statement_flags[0].value.flag, 'n');
  EXPECT_EQ(c.variable_flags[0].value.number, 3);
  ASSERT_EQ(c.arrays.size(), 3u);
  EXPECT_EQ(c.arrays[0].line, 12);
  EXPECT_EQ(c.arrays[0].value.words, (std::vector<std::uint64_t>{0x3f800000u, 0}));
  // An integer word is kept as two's complement in 64 unsigned bits. Cutting it to 32 bits before
  // the signed cast gives -4 back whatever the upper half holds.
  EXPECT_EQ(static_cast<std::int32_t>(static_cast<std::uint32_t>(c.arrays[1].value.words[1])), -4);
  EXPECT_EQ(c.arrays[2].value.words[1], static_cast<std::uint64_t>('x'));
}

TEST(CaseFile, MalformedLinesAreNamed) {
  struct bad {
    const char* text;
    std::int32_t line;
  };
  // Each text is spoilt in one place. The last one has no routine record at all: it has two lines,
  // and the error is expected at 3, one past its end.
  const bad cases[] = {
      {"fxcase 2\nroutine s1\n", 1},
      {"routine s1\n", 1},
      {"fxcase 1\nroutine s1\nroutine s2\n", 3},
      {"fxcase 1\nroutine s1\nflag echo 1\n", 3},
      {"fxcase 1\nroutine s1\nflag echo1 2\n", 3},
      {"fxcase 1\nroutine s1\nreal zdzval 3f80000\n", 3},
      {"fxcase 1\nroutine s1\nreal zdzval 3f80000g\n", 3},
      {"fxcase 1\nroutine s1\nset 0 3\n", 3},
      {"fxcase 1\nroutine s1\nset 1 x\n", 3},
      {"fxcase 1\nroutine s1\nsubset 1 2 3 4\n", 3},
      {"fxcase 1\nroutine s1\ndo 4 yes\n", 3},
      {"fxcase 1\nroutine s1\n\narray c00001 r 2 2 2 : 0 0 0\n", 4},
      {"fxcase 1\nroutine s1\narray c00001 q 1 1 : 0\n", 3},
      {"fxcase 1\nroutine s1\narray c00001 r 8 1 1 1 1 1 1 1 1 : 0\n", 3},
      {"fxcase 1\nroutine s1\narray c00001 r 1 2 0 0\n", 3},
      {"fxcase 1\nroutine s1\nwhatever 1\n", 3},
      {"fxcase 1\nset 1 1\n", 3},
  };
  for (const bad& b : cases) {
    SCOPED_TRACE(b.text);
    try {
      read(b.text);
      // ADD_FAILURE does not throw, so the loop goes on and the remaining cases are still tried.
      ADD_FAILURE() << "accepted";
    } catch (const runner::case_error& e) {
      EXPECT_EQ(e.line(), b.line);
      // Searching backwards from position 0 can match only at the start, so this checks that the
      // message begins with the line prefix.
      EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(b.line) + ": ", 0), 0u) << e.what();
    }
  }
}

}  // namespace
