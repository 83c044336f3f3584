/*
 * Drives the readers with small text files and simulated typing, then checks the stored values,
 * doneok, the printed messages and, for stops, the exit code. The fixture keeps doneok_ and the
 * inherited errmes_ between calls, so a test can make a read and then look at both. Recovery mode
 * decides what bad input does, so the file tests that expect a return after a fault switch it on
 * first, while wrong calls stop with code 4 and bad input outside recovery mode with code 1.
 */
#include "solver/runctl/text_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "solver/output/text_test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using kx_testing::exit_code_of;

class TextInputTest : public kx_testing::TextFileTest {
 protected:
  // Reads `number` reals from `unit` into a 10-element array (0 before).
  std::vector<float> reals(std::int32_t unit, std::int32_t number, std::int32_t st = 1, std::int32_t jump = 1) {
    // The view spans all ten elements whatever number asks for, so elements the reader skipped
    // show up as 0 in the result.
    std::vector<float> v(10, 0.0f);
    kxinra(unit, "kx", 10, rt::farray_view<float, 1>(v.data(), 10), st, number, jump, doneok_, errmes_.ref());
    return v;
  }
  bool doneok_ = false;
};

TEST_F(TextInputTest, ValuesFromAFile) {
  struct Case {
    const char* text;
    std::int32_t number;
    bool ok;
    std::vector<float> first;  // the first elements afterwards
  };
  // Failed rows also pin down what was stored before the fault: "5*1" with 4 wanted fills four
  // elements and then fails on the count of 5, and "1 x" keeps its 1. In "0*4 2" the zero repeat
  // adds nothing, so 2 becomes the first value.
  const Case cases[] = {
      {"1.5 3*2\n7\n", 5, true, {1.5f, 2, 2, 2, 7}},
      {"1,2, 3\n", 3, true, {1, 2, 3}},
      {"1,2,\n", 2, true, {1, 2}},
      {"! comment\n\n  4 ! four\n5\n", 2, true, {4, 5}},
      {"1\n2\n3\n", 2, true, {1, 2, 0}},
      {"5*1\n", 4, false, {1, 1, 1, 1, 0}},  // more than asked for
      {"1 2 3\n", 2, false, {1, 2, 0}},
      {"1,,2\n", 3, false, {1, 0}},
      {",1\n", 1, false, {0}},
      {"1 x\n", 2, false, {1, 0}},
      {"0*4 2\n", 1, true, {2}},
      {"1\r\n2\r\n", 2, true, {1, 2}},
  };
  // Needed for the rows with ok false: outside recovery mode they would stop the run instead of
  // returning.
  recovery(true);
  for (const Case& c : cases) {
    const std::int32_t unit = open_text(c.text);
    const std::vector<float> v = reals(unit, c.number);
    EXPECT_EQ(doneok_, c.ok) << c.text;
    // Compares as many elements as the row lists; the extra 0 in several rows proves that nothing
    // was written past the values expected.
    EXPECT_THAT(std::vector<float>(v.begin(), v.begin() + static_cast<long>(c.first.size())),
                ElementsAreArray(c.first))
        << c.text;
  }
}

TEST_F(TextInputTest, ReadingStopsAtTheLineOfTheLastValue) {
  recovery(true);
  const std::int32_t unit = open_text("1\n2\n3\n");
  reals(unit, 2);
  EXPECT_TRUE(doneok_);
  // The first call used two lines, so the same unit now delivers the third.
  EXPECT_THAT(reals(unit, 1), ::testing::Contains(3.0f));
  // Nothing asked for: no line is read.
  const std::int32_t other = open_text("9\n", 72);
  reals(other, 0);
  EXPECT_TRUE(doneok_);
  // The 9 is still there to be read, which shows that the request for 0 values consumed no line.
  EXPECT_EQ(reals(other, 1)[0], 9.0f);
}

TEST_F(TextInputTest, EvenlySpacedElements) {
  const std::int32_t unit = open_text("1 2 3\n");
  // Elements 2, 5 and 8 counted from 1 are vector positions 1, 4 and 7.
  EXPECT_THAT(reals(unit, 3, 2, 3), ElementsAre(0, 1, 0, 0, 2, 0, 0, 3, 0, 0));
}

TEST_F(TextInputTest, ArrayTooSmallForTheElementsIsAWrongCall) {
  std::vector<float> v(7);
  std::int32_t unit = open_text("1 2 3\n");
  EXPECT_EQ(exit_code_of([&] {
              // The last element would be 2 + 2 * 3 = 8, one past the 7 available.
              kxinra(unit, "kx", 7, rt::farray_view<float, 1>(v.data(), 7), 2, 3, 3, doneok_, errmes_.ref());
            }),
            4);
  // The message is still in the caller's buffer after the stop.
  EXPECT_EQ(errmes_.trimmed(), "E-DimSingleArray problem");
  EXPECT_TRUE(wrote(" ST=2, NUMBER=3"));
  EXPECT_TRUE(wrote(" DimSingleArray=7, JUMP=3"));
}

TEST_F(TextInputTest, WrongCalls) {
  float r = 0;
  double d = 0;
  std::int32_t i = 0;
  const rt::farray_view<float, 1> rv(&r, 1);
  const rt::farray_view<double, 1> dv(&d, 1);
  const rt::farray_view<std::int32_t, 1> iv(&i, 1);
  struct Case {
    bool s, dd, in;
    const char* style;
    std::int64_t st, number, jump;
    const char* message;
  };
  // The first two rows give two arrays and none. In the last two, 2 values are asked of an array
  // of 1, and the message names the kind of array in use.
  const Case cases[] = {
      {true, true, false, "kx", 1, 1, 1, "E-Problem with logicals"},
      {false, false, false, "kx", 1, 1, 1, "E-Problem with logicals"},
      {true, false, false, "ft", 1, 1, 1, "E-Unexpected STYLE"},
      {true, false, false, "kx", 0, 1, 1, "E-ST/NUMBER/JUMP problem"},
      {true, false, false, "kx", 1, -1, 1, "E-ST/NUMBER/JUMP problem"},
      {true, false, false, "kx", 1, 1, 0, "E-ST/NUMBER/JUMP problem"},
      {false, true, false, "kx", 1, 2, 1, "E-DimDoubleArray problem"},
      {false, false, true, "kx", 1, 2, 1, "E-DimIntArray problem"},
  };
  for (const Case& c : cases) {
    // Cleared so that a message left by the row before cannot satisfy the check.
    errmes_ = "";
    EXPECT_EQ(exit_code_of([&] {
                // Unit 5 is not opened in this test; the arguments are refused before anything is
                // read.
                kxinrdia(5, c.style, c.s, 1, rv, c.dd, 1, dv, c.in, 1, iv, c.st, c.number, c.jump, doneok_,
                         errmes_.ref());
              }),
              4)
        << c.message;
    EXPECT_EQ(errmes_.trimmed(), c.message);
  }
}

TEST_F(TextInputTest, FaultShownUnderItsColumn) {
  recovery(true);
  const std::int32_t unit = open_text("1 \t2 x5 4\n");
  reals(unit, 4);
  EXPECT_FALSE(doneok_);
  // The "x" is in column 6. The mark line repeats the tab of column 3 and puts "?" in column 6,
  // after the two blanks that lead both printed lines. The first entry is the line break that
  // opens the message.
  EXPECT_THAT(lines(), ElementsAre(" ", "  1 \t2 x5 4", "    \t  ?", "  Expecting one or more single precision real numbers."));
}

TEST_F(TextInputTest, FaultOnALongFileLineShowsTheWord) {
  recovery(true);
  // 75 blanks and seven more characters make 82, above the limit of 79 for showing a file line
  // whole, so "abc" appears alone with the mark under its "c".
  const std::int32_t unit = open_text(std::string(75, ' ') + "1 2 abc\n");
  reals(unit, 3);
  EXPECT_FALSE(doneok_);
  EXPECT_THAT(lines(), ElementsAre(" ", "  abc", "    ?", "  Expecting one or more single precision real numbers."));
}

TEST_F(TextInputTest, MoreValuesThanAskedForWithGroupedCounts) {
  recovery(true);
  std::vector<float> v(1000);
  // One copy more than the array holds: the first 1000 are stored, the last element included, and
  // the full count of 1001 goes into the message.
  const std::int32_t unit = open_text("1001*0.5\n");
  kxinra(unit, "kx", 1000, rt::farray_view<float, 1>(v.data(), 1000), 1, 1000, 1, doneok_, errmes_.ref());
  EXPECT_FALSE(doneok_);
  EXPECT_EQ(v[999], 0.5f);
  EXPECT_THAT(lines(), ElementsAre(" ", "  1001*0.5", "         ?",
                                   "  Expecting 1,000 numbers but found (at least) 1,001."));
}

TEST_F(TextInputTest, LineTooLong) {
  recovery(true);
  // 505 significant characters, and a line whose text past the record
  // length would otherwise never be seen.
  const std::string longer = "1 " + std::string(500, ' ') + "2 3";
  const std::string beyond = "1" + std::string(600, ' ') + "2";
  for (const std::string& text : {longer, beyond}) {
    // Drops the output of the string before, so that the messages must come from this pass.
    run_.clear();
    const std::int32_t unit = open_text(text + "\n");
    // One number is wanted and it stands in column 1, yet the read fails, because length is judged
    // before the line is split into words.
    reals(unit, 1);
    EXPECT_FALSE(doneok_);
    EXPECT_TRUE(wrote("  (Reading real data from a text file.)"));
    EXPECT_TRUE(wrote("  %% Line is too long. Line length should not exceed 500."));
    EXPECT_TRUE(wrote("  Positions 1 to 70 in this line are ")) << run_.out();
    EXPECT_TRUE(wrote("  '1'"));
    EXPECT_TRUE(wrote("  Positions 460 to 510 in this line are "));
  }
  // Text past the read length behind a comment is no fault.
  const std::int32_t unit = open_text("7 !" + std::string(600, 'c') + "\n");
  EXPECT_EQ(reals(unit, 1)[0], 7.0f);
  EXPECT_TRUE(doneok_);
}

TEST_F(TextInputTest, TerminalAsksAgainForAllValues) {
  typed("1 x 3\n4 5 6\n");
  // The 1 of the first line is stored before "x" fails; the second line then has to supply all
  // three values, so 4 replaces it.
  const std::vector<float> v = reals(0, 3);
  EXPECT_TRUE(doneok_);
  EXPECT_THAT(std::vector<float>(v.begin(), v.begin() + 3), ElementsAre(4, 5, 6));
  EXPECT_TRUE(wrote("    ?"));
  EXPECT_TRUE(wrote("  Please input the 3 numbers again.")) << run_.out();
}

TEST_F(TextInputTest, OneRealAtTheTerminal) {
  typed("abc\n2.5\n");
  float r = 0;
  // "abc" is refused and 2.5 is taken on the second attempt; with one value wanted the prompt uses
  // the singular.
  kxinrl(r, errmes_.ref());
  EXPECT_EQ(r, 2.5f);
  EXPECT_TRUE(wrote("  Please input the number again."));
}

TEST_F(TextInputTest, BadInputOutsideRecoveryModeStops) {
  recovery(false);
  const std::int32_t unit = open_text("1 x\n");
  EXPECT_EQ(exit_code_of([&] { reals(unit, 2); }), 1);
  // Both output streams are joined, so the check does not depend on which one carries the message.
  EXPECT_THAT(run_.out() + run_.err(), ::testing::HasSubstr("E-Unexpected input in non-recovery mode"));
}

TEST_F(TextInputTest, IntegersAndDoubles) {
  recovery(true);
  std::int32_t iv[3] = {0, 0, 0};
  std::int32_t unit = open_text("-4 2*7\n2.5\n");
  kxini2(unit, "kx", 3, rt::farray_view<std::int32_t, 1>(iv, 3), 1, 3, 1, doneok_, errmes_.ref());
  EXPECT_TRUE(doneok_);
  EXPECT_THAT(iv, ElementsAre(-4, 7, 7));
  // The first call ended with its line, so this one reads "2.5", which is a real and is refused as
  // an integer.
  kxini2(unit, "kx", 3, rt::farray_view<std::int32_t, 1>(iv, 3), 1, 1, 1, doneok_, errmes_.ref());
  EXPECT_FALSE(doneok_);
  EXPECT_TRUE(wrote("  Expecting one or more integers."));

  double dv[2] = {0, 0};
  float scratch = 0;
  unit = open_text("0.1 1.23456789012345\n", 72);
  kxinrda(unit, "kx", false, 1, rt::farray_view<float, 1>(&scratch, 1), true, 2, rt::farray_view<double, 1>(dv, 2),
          1, 2, 1, doneok_, errmes_.ref());
  EXPECT_TRUE(doneok_);
  // Exact comparison is intended: a value that had passed through single precision would differ
  // from the double literal.
  EXPECT_EQ(dv[0], 0.1);
  EXPECT_EQ(dv[1], 1.23456789012345);
}

TEST_F(TextInputTest, StringsFillTheirCharacterRange) {
  rt::farray<rt::ftext<8>, 1> names(3);
  for (std::int64_t i = 1; i <= 3; ++i) names(i) = "abcdefgh";
  const std::int32_t unit = open_text("  XYZW1 ! c\nQ\n");
  bool doneok = false;
  // Elements 1 and 3 are filled, characters 3 to 6. The first line gives its first four characters
  // with the leading blanks kept, "  XY"; the "Q" is padded with blanks to four, and element 2 is
  // skipped by the jump.
  kxinca(unit, "kx", 3, 1, 2, 2, 8, 3, 4, doneok, errmes_.ref(), rt::farray_view<rt::ftext<8>, 1>(names));
  EXPECT_TRUE(doneok);
  EXPECT_EQ(names(1).view(), "ab  XYgh");
  EXPECT_EQ(names(2).view(), "abcdefgh");
  EXPECT_EQ(names(3).view(), "abQ   gh");
  // Too few lines: doneok false in recovery mode.
  kxinca(unit, "kx", 3, 1, 1, 1, 8, 1, 8, doneok, errmes_.ref(), rt::farray_view<rt::ftext<8>, 1>(names));
  EXPECT_FALSE(doneok);

  struct Case {
    const char* style;
    std::int64_t st, number;
    std::int32_t charstpos, lenread;
    const char* message;
  };
  // In the third row 5 + 5 - 1 = 9 passes the 8 characters of an element. In the last, strings 2
  // to 4 are asked of an array of 3.
  const Case cases[] = {
      {"ft", 1, 1, 1, 1, "E-Unexpected STYLE: ft"},
      {"kx", 1, 1, 0, 1, "E-Bad string length integers"},
      {"kx", 1, 1, 5, 5, "E-Bad string length integers"},
      {"kx", 0, 1, 1, 1, "E-Not room to read strings"},
      {"kx", 2, 3, 1, 1, "E-Not room to read strings"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exit_code_of([&] {
                kxinca(unit, c.style, 3, c.st, c.number, 1, 8, c.charstpos, c.lenread, doneok, errmes_.ref(),
                       rt::farray_view<rt::ftext<8>, 1>(names));
              }),
              4);
    EXPECT_EQ(errmes_.trimmed(), c.message);
  }
}

}  // namespace
