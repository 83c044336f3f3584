/*
 * Runs both readers on small texts and typed input and checks where the values land, what is
 * reported and how wrong calls end. The helper reals() covers the 4-byte real target of the
 * general reader; the other targets and the seven-dimension reader are called directly. Results
 * come back through the fixture's doneok_ and errmes_ and the printed output through run_, which
 * is cleared between calls whose output is compared.
 */
#include "solver/print/text_values.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/output/text_test_support.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class TextValuesTest : public kx_testing::TextFileTest {
 protected:
  // Reads 4-byte reals of sizes `sz` from `unit` into a vector of `room`
  // values that starts as 0, 1, 2, ... negated (so untouched places show).
  std::vector<float> reals(std::int32_t unit, const char* opt, std::vector<std::int32_t> sz, std::int64_t room = 12,
                           std::int32_t rddim = -1) {
    // Sizes not given stay 1, which the reader demands of a vector from a file.
    std::array<std::int32_t, 15> rdsz;
    rdsz.fill(1);
    for (std::size_t i = 0; i < sz.size(); ++i) rdsz[i] = sz[i];
    std::vector<float> v(static_cast<std::size_t>(room));
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = -static_cast<float>(i + 1);
    // Dummies for the targets not in use: their read flags are false and their declared sizes 0.
    double d = 0;
    std::int32_t n = 0;
    char c = ' ';
    rdricvtx(unit, opt, rt::farray_view<std::int32_t, 1>(rdsz.data(), 15),
             rddim < 0 ? static_cast<std::int32_t>(sz.size()) : rddim, true, room,
             rt::farray_view<float, 1>(v.data(), room), false, 0, rt::farray_view<double, 1>(&d, 1), false, 0,
             rt::farray_view<std::int32_t, 1>(&n, 1), false, 0, 1, 1, 1, doneok_, errmes_.ref(),
             rt::farray_view<char, 1>(&c, 1));
    return v;
  }

  // Each reader sets this to false on entry, so a true value left by an earlier call cannot make a
  // later check pass.
  bool doneok_ = false;
};

TEST_F(TextValuesTest, LayoutsPutValuesInPlace) {
  struct Case {
    const char* what;
    const char* file;
    const char* opt;
    std::vector<std::int32_t> sz;
    // One element longer than the data: a last entry of -7 says that place 7 still has its
    // starting value, so nothing was written past the end.
    std::vector<float> want;
  };
  // For "row" with sizes 2 by 3 the line "1 2 3" goes to places 1, 3, 5 and "4 5 6" to 2, 4, 6,
  // which gives 1 4 2 5 3 6. In "sso rows" the first row takes 1, 2, 3 and the 4 of the next line;
  // the 5 is dropped and the second row starts at 6.
  const std::vector<Case> cases = {
      {"row", "1 2 3\n4 5 6\n", "row", {2, 3}, {1, 4, 2, 5, 3, 6, -7}},
      {"col", "1 2\n3 4\n5 6\n", "col", {2, 3}, {1, 2, 3, 4, 5, 6, -7}},
      {"row over lines, comments", "1 2 ! first\n 3\n\n4 5 6\n", "row", {2, 3}, {1, 4, 2, 5, 3, 6, -7}},
      {"three dimensions, row", "1 2\n3 4\n5 6\n7 8\n", "row", {2, 2, 2}, {1, 3, 2, 4, 5, 7, 6, 8, -9}},
      {"three dimensions, col", "1 2\n3 4\n5 6\n7 8\n", "col", {2, 2, 2}, {1, 2, 3, 4, 5, 6, 7, 8, -9}},
      {"sso rows", "1,2,3\n4,5\n6 7 8 9\n", "sso", {2, 4}, {1, 6, 2, 7, 3, 8, 4, 9, -9}},
      {"sso, blank lines and a repeat", "2*1.5\n\n 2.5e1, 3\n", "sso", {1, 4}, {1.5, 1.5, 25, 3, -5}},
      {"vector in one run", "1 2\n3\n", "row", {3}, {1, 2, 3, -4}},
      {"vector, sso", "1,2,\n3\n", "sso", {3}, {1, 2, 3, -4}},
      {"CRLF", "1 2\r\n3 4\r\n", "col", {2, 2}, {1, 2, 3, 4, -5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto v = reals(open_text(c.file), c.opt, c.sz);
    EXPECT_TRUE(doneok_);
    // Cuts the 12 places to the expected length; places further on are not compared.
    v.resize(c.want.size());
    EXPECT_EQ(v, c.want);
  }
}

// The zero in 3 by 0 ends the call before the room check and before any read, and still counts as
// done.
TEST_F(TextValuesTest, ZeroSizeReadsNothing) {
  auto v = reals(99, "row", {3, 0});  // unit 99 is not open: the file is not looked at
  EXPECT_TRUE(doneok_);
  EXPECT_EQ(v[0], -1);
}

TEST_F(TextValuesTest, BadDataGiveDoneokFalse) {
  struct Case {
    const char* what;
    const char* file;
    const char* opt;
    std::vector<std::int32_t> sz;
    const char* line;  // the report's line, when this reader writes it
  };
  recovery(true);
  // The last three files are empty, so reading before the size check would meet the end of the
  // file instead of reporting the size. 65536 cubed is 2 to the power 48: it fits 8 bytes but
  // would wrap to 0 in 4, and it is refused because it exceeds the 12 places.
  const std::vector<Case> cases = {
      {"sso ends inside a row",
       "1,2\n3\n",
       "sso",
       {2, 2},
       "   End of file reached unexpectedly while reading data from a text file."},
      {"sso bad item", "1,x,3\n", "sso", {1, 3}, "   There was an error reading data from a text file."},
      {"sso vector bad item", "1,2,zz\n", "sso", {3}, "   There was an error reading data from a text file."},
      {"row: the reader reports", "1 2\n3 q\n", "row", {2, 2}, nullptr},
      {"col: end of file", "1 2\n", "col", {2, 2}, nullptr},
      {"too much data", "", "row", {4, 4}, "  %% The data of size 4x4 do not fit the room for 12 values in memory."},
      {"too much data, sso", "", "sso", {13}, "  %% The data of size 13 do not fit the room for 12 values in memory."},
      {"sizes overflow", "", "row", {65536, 65536, 65536}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two cases in a row expect the same line, so the old output must go, or the second could pass
    // on the report of the first.
    run_.clear();
    auto v = reals(open_text(c.file), c.opt, c.sz);
    EXPECT_FALSE(doneok_);
    // Without a line only doneok is checked.
    if (c.line) {
      EXPECT_THAT(lines(), ::testing::Contains(c.line));
    }
  }
  // Nothing is stored when the data do not fit.
  auto v = reals(open_text("1 2 3 4 5 6 7 8 9 10 11 12 13\n"), "row", {13});
  // The file does hold all 13 numbers, so v[0] still being -1 shows that the size was held against
  // the 12 places first.
  EXPECT_FALSE(doneok_);
  EXPECT_EQ(v[0], -1);
}

TEST_F(TextValuesTest, OtherTargets) {
  std::array<std::int32_t, 15> rdsz;
  rdsz.fill(1);
  rdsz[0] = 2;
  rdsz[1] = 2;
  std::vector<double> d(4);
  std::vector<std::int32_t> n(4);
  float s = 0;
  char c = ' ';
  // `dbl` chooses between the 8-byte real and the integer target, so exactly one read flag is true
  // in each call; both targets have four places.
  const auto read = [&](const char* file, const char* opt, bool dbl) {
    rdricvtx(open_text(file), opt, rt::farray_view<std::int32_t, 1>(rdsz.data(), 15), 2, false, 0,
             rt::farray_view<float, 1>(&s, 1), dbl, 4, rt::farray_view<double, 1>(d.data(), 4), !dbl, 4,
             rt::farray_view<std::int32_t, 1>(n.data(), 4), false, 0, 1, 1, 1, doneok_, errmes_.ref(),
             rt::farray_view<char, 1>(&c, 1));
  };
  // 1.0000000000000002 would become 1 in a 4-byte real, so the comparison below also proves that
  // the full precision is kept.
  read("0.1 0.2\n1.0000000000000002 4\n", "row", true);
  EXPECT_TRUE(doneok_);
  EXPECT_EQ(d, (std::vector<double>{0.1, 1.0000000000000002, 0.2, 4}));
  read("1,2\n-3,4\n", "sso", false);
  EXPECT_TRUE(doneok_);
  EXPECT_EQ(n, (std::vector<std::int32_t>{1, -3, 2, 4}));
  recovery(true);
  read("1,2\n3,99999999999\n", "sso", false);  // too big for 4 bytes
  EXPECT_FALSE(doneok_);

  // Strings: a vector, one a line, into characters 2..4 of 5-character strings.
  std::string store(16, '.');
  rdsz[0] = 3;
  rdsz[1] = 1;
  // 15 of the 16 characters are declared, which makes 3 strings of 5. "abcdef" is cut to "abc",
  // "xy" is filled up with a blank, and the quotes are kept as text. The dots at characters 1 and
  // 5 of each string, and the 16th character, must stay.
  rdricvtx(open_text("abcdef\nxy\n\"q\"\n"), "col", rt::farray_view<std::int32_t, 1>(rdsz.data(), 15), 1, false, 0,
           rt::farray_view<float, 1>(&s, 1), false, 0, rt::farray_view<double, 1>(d.data(), 4), false, 0,
           rt::farray_view<std::int32_t, 1>(n.data(), 4), true, 15, 5, 2, 3, doneok_, errmes_.ref(),
           rt::farray_view<char, 1>(store.data(), 16));
  EXPECT_TRUE(doneok_);
  EXPECT_EQ(store, ".abc..xy ..\"q\"..");
}

TEST_F(TextValuesTest, TerminalPromptsEachRunOfValues) {
  typed("1 2\n3 4\n");
  reals(0, "col", {2, 2});
  EXPECT_TRUE(doneok_);
  // Each column is one run with its own prompt, the range standing in the first index; the typed
  // lines appear in the output as well.
  EXPECT_THAT(lines(), ElementsAre(" ", "  Please input the (1-2, 1) entries.", " 1 2", " ",
                                   "  Please input the (1-2, 2) entries.", " 3 4"));
  run_.clear();
  typed("1 2 3\n");
  // One row of three values is one run, so there is a single prompt, now with the range in the
  // second index.
  auto v = reals(0, "row", {1, 3});
  EXPECT_THAT(lines(), ElementsAre(" ", "  Please input the (1, 1-3) entries.", " 1 2 3"));
  EXPECT_EQ(v[2], 3);
  run_.clear();
  typed("1 2 3\n");
  // A vector at the terminal takes the matrix path with n2 = 1, so "col" asks once for all three
  // values; "row" would make three runs of one value, each with its own prompt.
  reals(0, "col", {3});
  EXPECT_THAT(lines(), ElementsAre(" ", "  Please input the (1-3) entries.", " 1 2 3"));
}

TEST_F(TextValuesTest, SevenDimensionReader) {
  std::array<std::int32_t, 7> rdsz{2, 2, 1, 1, 1, 1, 1};
  std::vector<float> w(14, -1);
  // Four values from position 11 fill the vector to its end: 14 - 11 + 1 = 4 places. Row layout
  // puts 1 and 2 two places apart, hence 1, 3, 2, 4.
  r7rvtx(open_text("1 2\n3 4\n"), "row", rt::farray_view<std::int32_t, 1>(rdsz.data(), 7), 2,
         rt::farray_view<float, 1>(w.data(), 14), 14, 11, doneok_, errmes_.ref());
  EXPECT_TRUE(doneok_);
  EXPECT_EQ(w, (std::vector<float>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 3, 2, 4}));
  // From position 12 the four values do not fit 14 places.
  r7rvtx(open_text("1 2\n3 4\n", 72), "row", rt::farray_view<std::int32_t, 1>(rdsz.data(), 7), 2,
         rt::farray_view<float, 1>(w.data(), 14), 14, 12, doneok_, errmes_.ref());
  EXPECT_FALSE(doneok_);
  // The terminal prompt of this reader.
  run_.clear();
  typed("5 6\n7 8\n");
  r7rvtx(0, "col", rt::farray_view<std::int32_t, 1>(rdsz.data(), 7), 2, rt::farray_view<float, 1>(w.data(), 14), 14, 1,
         doneok_, errmes_.ref());
  EXPECT_THAT(lines(), ElementsAre(" ", "  Please input the (1-2, 1) entries.", " 5 6", " ",
                                   "  Please input the (1-2, 2) entries.", " 7 8"));
  // Column layout from position 1 puts 5, 6, 7, 8 in places 1 to 4, over the -1 left there by the
  // calls above.
  EXPECT_EQ(w[3], 8);
}

TEST_F(TextValuesTest, WrongCallsStop) {
  struct Case {
    const char* what;
    const char* opt;
    std::vector<std::int32_t> sz;
    std::int32_t rddim;
    const char* message;
    // `strings` and `seven` choose the target and the reader; `lenread` is both the distance
    // between strings and the characters read from each.
    bool strings = false, seven = false;
    std::int32_t lenread = 1;
  };
  // With no sizes given and rddim 11 all sizes are 1, so the one value would fit and the stop
  // comes from the number of dimensions alone. 4097 is one above the longest string allowed.
  const std::vector<Case> cases = {
      {"vector with more sizes", "row", {3, 2}, 1, "E-Unexpected RDSZ(2..)"},
      {"vector with more sizes, seven", "row", {3, 2}, 1, "E-Unexpected RDSZ(2..7)", false, true},
      {"eleven dimensions, col", "col", {}, 11, "E-Not implemented for RDDIM>10 [1]"},
      {"eleven dimensions, row", "row", {}, 11, "E-Not implemented for RDDIM>10 [2]"},
      {"layout", "abc", {2, 2}, 2, "E-Bad value of data format option DFTOPT on file: abc"},
      {"layout, seven", "abc", {2, 2}, 2, "E- Bad value of data format option DFTOPT on file", false, true},
      {"strings longer than 4096", "row", {3}, 1, "E-MaxStringLength is too small", true, false, 4097},
      {"strings in sso", "sso", {3}, 1, "E-When reading strings, DFTOPT cannot be \"sso\"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run_.clear();
    std::array<std::int32_t, 15> rdsz;
    rdsz.fill(1);
    for (std::size_t i = 0; i < c.sz.size(); ++i) rdsz[i] = c.sz[i];
    std::vector<float> w(8);
    std::string store(5000, ' ');
    double d = 0;
    std::int32_t n = 0;
    const std::int32_t unit = open_text("1 2 3\n");
    EXPECT_EQ(exit_code_of([&] {
                if (c.seven)
                  r7rvtx(unit, c.opt, rt::farray_view<std::int32_t, 1>(rdsz.data(), 7), c.rddim,
                         rt::farray_view<float, 1>(w.data(), 8), 8, 1, doneok_, errmes_.ref());
                else
                  rdricvtx(unit, c.opt, rt::farray_view<std::int32_t, 1>(rdsz.data(), 15), c.rddim, !c.strings, 8,
                           rt::farray_view<float, 1>(w.data(), 8), false, 0, rt::farray_view<double, 1>(&d, 1), false,
                           0, rt::farray_view<std::int32_t, 1>(&n, 1), c.strings, 5000, c.lenread, 1, c.lenread,
                           doneok_, errmes_.ref(), rt::farray_view<char, 1>(store.data(), 5000));
              }),
              4);
    // Looked at after the stop, so the message must have been handed back before the run ended. It
    // is trimmed before it is compared.
    EXPECT_EQ(rt::trim(errmes_.view()), c.message);
    // The file starts with 1 and w with 0, so a single value read would show here.
    EXPECT_EQ(w[0], 0) << "nothing read";
    // The general reader names the second size first.
    if (std::string(c.message) == "E-Unexpected RDSZ(2..)") {
      EXPECT_THAT(run_.out(), HasSubstr("RDSZ(2)=2"));
    }
  }
}

}  // namespace
