/*
 * Runs rwr7tx against real text files and the terminal and compares the exact lines or the values
 * that come back. The fixture owns the set tables and the output buffers, and its `call` opens
 * unit 60, makes the call, closes the unit and returns the file as lines. Most inputs are 1, 2, 3
 * and so on, so a printed number shows which vector position it came from. Reading tests either
 * feed text of their own or take the text left in `written_` by an earlier write.
 */
#include "solver/print/rwr7tx.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/output/text_test_support.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Sets: 1 REG (R1, R2), 2 COM (C1, C2, C3), 3 YR (3 elements, names not
// known), 4 a set with a long name.
class Rwr7txTest : public kx_testing::TextFileTest {
 protected:
  // `sets_` holds views of the fixture's own members, so those have to live as long as it does.
  // The body fills them in after the members exist.
  Rwr7txTest() : stnm_(4), stel_(5) {
    const char* n[] = {"REG", "COM", "YR", "A_LONG_NAME"};
    for (int i = 0; i < 4; ++i) stnm_(i + 1) = n[i];
    const char* e[] = {"R1", "R2", "C1", "C2", "C3"};
    for (int i = 0; i < 5; ++i) stel_(i + 1) = e[i];
    sets_.mmnst = 4;
    sets_.stnm = rt::farray_view<rt::ftext<12>, 1>(stnm_);
    sets_.stelst = rt::farray_view<char, 1>(stelst_, 4);
    sets_.elad = rt::farray_view<std::int32_t, 1>(elad_, 4);
    sets_.mmel = 5;
    sets_.stel = rt::farray_view<rt::ftext<12>, 1>(stel_);
  }

  // The defaults describe a valid write of a single value from the vector in rows, so a test sets
  // only what it is about.
  struct Args {
    const char* acttp = "w";
    std::int32_t actun = 60;  // 60: a new file, read back after the call
    const char* avch = "v";
    bool knosz = true, fixdim = false;
    std::int32_t csdim = 0;
    std::int32_t d[7] = {1, 1, 1, 1, 1, 1, 1};
    std::int32_t s[7] = {1, 1, 1, 1, 1, 1, 1};
    std::int32_t n[7] = {1, 1, 1, 1, 1, 1, 1};
    std::int32_t vectst = 1;
    std::int32_t dvect = -1;  // -1: the whole vector
    const char* dftopt = "row";
    const char* datsep = ",";
    bool solnfl = false, neltx = false, usesei = false, report = false, wrhdln = false;
    std::int32_t mcprow = 0;
    const char* csname = "XX";
    std::int32_t stn[7] = {};
    std::int32_t eln[7] = {};
  };

  // The call; a write to unit 60 comes back as the file's lines.
  std::vector<std::string> call(Args& a, std::vector<float>& arr, std::vector<float>& vect) {
    const std::string out = (dir_ / "out.txt").string();
    if (a.actun == 60) {
      // Replacing the file lets one test write several times without seeing earlier output.
      rt::open_spec spec{.name = out, .status = rt::open_status::replace};
      EXPECT_TRUE(rt::open_unit(60, spec).ok());
    }
    // rwr7tx takes the layout by reference, so it gets a fixture buffer and not the literal in
    // `a`.
    dftopt_ = a.dftopt;
    rwr7tx(a.acttp, a.actun, a.avch, a.knosz, a.fixdim, a.csdim, a.d,
           rt::farray_view<float, 1>(arr.data(), static_cast<std::int64_t>(arr.size())), a.s,
           a.dvect < 0 ? static_cast<std::int32_t>(vect.size()) : a.dvect, "MAXVEC",
           rt::farray_view<float, 1>(vect.data(), static_cast<std::int64_t>(vect.size())), a.vectst, a.n, dftopt_.ref(),
           a.datsep, a.solnfl, a.mcprow, a.neltx, a.usesei, a.csname, a.stn, a.eln, sets_, a.report, doneok_, a.wrhdln,
           "ABCD", "Long name", errmes_.ref());
    if (a.actun != 60) return {};
    (void)rt::close_unit(60);
    // The file is read only after the unit is closed, when its text is complete.
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    written_ = text.str();
    return kx_testing::lines_of(written_);
  }

  // Takes `a` by value, so a test can go on changing and reusing its own copy. The one-element
  // `arr` is enough because these writes use "v".
  std::vector<std::string> write(Args a, std::vector<float> vect) {
    std::vector<float> arr(1);
    return call(a, arr, vect);
  }

  rt::farray<rt::ftext<12>, 1> stnm_, stel_;
  char stelst_[4] = {'k', 'k', ' ', ' '};
  // R1 and R2 are names 1 and 2, and C1 to C3 start at 3. The zeros belong to the sets whose
  // status letter is not 'k'.
  std::int32_t elad_[4] = {1, 3, 0, 0};
  rwr7tx_sets sets_;
  rt::ftext<3> dftopt_;
  bool doneok_ = false;
  std::string written_;
};

// With the default start, the value at position p is p itself.
std::vector<float> iota(int n, float from = 1) {
  std::vector<float> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = from + static_cast<float>(i);
  return v;
}

TEST_F(Rwr7txTest, MatricesInRows) {
  Args a;
  a.n[0] = 2;
  a.n[1] = 3;
  a.n[2] = 4;
  a.csdim = 3;
  const auto lines = write(a, iota(24));
  EXPECT_TRUE(doneok_);
  const std::vector<std::string> head = {
      "",
      " ! (Entries are written one \"row\" at a time - maximum of 5 per line.)",
      "",
      " ",
      " 2 3 4 real row_order ;",
      " ",
      " ! (This array is shown as 4 matrices - each of size 2x3.)",
      " ",
      "! The (%1, %2, 1) submatrix with %1=1-2, %2=1-3.  ++++++++++++++++++++++++++++",
      "",
      "! %2=      1              2               3",
      "  1.0000000       3.0000000       5.0000000    ! %1=1",
      "  2.0000000       4.0000000       6.0000000    ! %1=2",
      "",
      "! The (%1, %2, 2) submatrix with %1=1-2, %2=1-3.  ++++++++++++++++++++++++++++",
  };
  // Eight lines come before the first matrix. Each matrix then takes six: heading, blank, column
  // labels, two rows and a closing blank.
  ASSERT_EQ(lines.size(), 8u + 4 * 6);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 15), head);
  EXPECT_EQ(lines[8 + 3 * 6], "! The (%1, %2, 4) submatrix with %1=1-2, %2=1-3.  ++++++++++++++++++++++++++++");
  // Three matrices of six values come first, so row 2 of the fourth starts at 18+2 = 20 and steps
  // by 2.
  EXPECT_EQ(lines[8 + 3 * 6 + 4], "  20.000000       22.000000       24.000000    ! %1=2");
  EXPECT_EQ(lines.back(), "");
}

TEST_F(Rwr7txTest, SpreadsheetLayouts) {
  // Labelled, 3 values a line from a width of 100: rows of REG, columns of
  // YR (names not known, so no column-heading line).
  Args a;
  a.n[0] = 2;
  a.n[1] = 7;
  a.csdim = 2;
  a.usesei = true;
  a.stn[0] = 1;
  a.stn[1] = 3;
  a.dftopt = "sse";
  // With labels (100-52)/16 = 3 values fit on a line, so 7 columns split into 3, 3 and 1. The
  // "sso" run below has (100-1)/16 = 6 and splits them into 6 and 1.
  a.mcprow = 100;
  EXPECT_THAT(write(a, iota(14)),
              ElementsAre("R1          ,1.0000000,3.0000000,5.0000000", "            ,7.0000000,9.0000000,11.000000",
                          "            ,13.000000", "R2          ,2.0000000,4.0000000,6.0000000",
                          "            ,8.0000000,10.000000,12.000000", "            ,14.000000", ""));
  // Without labels, 6 a line; "sse" without set information is "sso" with
  // its how-much-data line left out.
  const std::vector<std::string> values = {"1.0000000,3.0000000,5.0000000,7.0000000,9.0000000,11.000000", "13.000000",
                                           "2.0000000,4.0000000,6.0000000,8.0000000,10.000000,12.000000", "14.000000",
                                           ""};
  a.dftopt = "sso";
  auto sso = write(a, iota(14));
  EXPECT_THAT(
      sso, ElementsAre("", " ", " 2,7,real spreadsheet ;", " ", values[0], values[1], values[2], values[3], values[4]));
  // `stn` is still set here, but with `usesei` false it is not used for labels.
  a.dftopt = "sse";
  a.usesei = false;
  EXPECT_EQ(write(a, iota(14)), values);

  // Three dimensions with labels: the matrix count, a heading per matrix,
  // ":" between sets where "," separates the data, and a heading cut to 50
  // characters in the column-heading line.
  Args b;
  b.n[0] = 2;
  b.n[1] = 3;
  b.n[2] = 2;
  b.csdim = 3;
  b.usesei = true;
  b.stn[0] = 1;
  b.stn[1] = 2;
  b.stn[2] = 3;
  b.dftopt = "sse";
  // `mcprow` is 0, so a whole row goes on one line. The heading cell XX(REG:COM:1) has 13
  // characters and stays uncut.
  auto three = write(b, iota(12));
  EXPECT_THAT(std::vector<std::string>(three.begin(), three.begin() + 6),
              ElementsAre(" ! (This array is shown as 2 matrices - each of size 2x3.)", " ",
                          "! The matrix XX(%1:%2:1)  with %1 in REG and %2 in COM. ++++++++++++++++++++++",
                          "XX(REG:COM:1),C1          ,C2          ,C3", "R1          ,1.0000000,3.0000000,5.0000000",
                          "R2          ,2.0000000,4.0000000,6.0000000"));
  // The name has 40 characters and "(REG:COM:1)" adds 11. That makes 51, one over the limit, so
  // the first 47 are kept and ".. " follows.
  b.csname = "A_COEFFICIENT_NAME_OF_FORTY_CHARACTERS_X";
  three = write(b, iota(12));
  EXPECT_THAT(three, Contains("A_COEFFICIENT_NAME_OF_FORTY_CHARACTERS_X(REG:CO.. ,C1          ,C2          ,C3"));
}

TEST_F(Rwr7txTest, ValueTextsOfSpreadsheets) {
  Args a;
  // One dimension means one column, so every value gets a line of its own. The values cover the
  // fixed form with eight significant digits, zero, a number with no decimals left and one that
  // needs an exponent.
  a.n[0] = 6;
  a.dftopt = "sso";
  EXPECT_THAT(write(a, {1.5f, 0.5f, 0.0f, 12345678.0f, 1.0e10f, -2.0f}),
              ElementsAre("", " ", " 6,real spreadsheet ;", " ", "1.5000000", "0.50000000", "0.0000000", "12345678.",
                          "1.00000000E+10", "-2.0000000", ""));
}

TEST_F(Rwr7txTest, VectorsAndEmptyArrays) {
  Args a;
  a.n[0] = 10;
  const auto row = write(a, iota(10));
  a.dftopt = "col";
  // The comparison includes the how-much-data line, so that line must name the same layout for
  // both calls as well.
  EXPECT_EQ(row, write(a, iota(10))) << "a vector in \"row\" comes out as a column";
  // Fixing the dimensions switches off the change from row to column, so the same vector now gives
  // different text.
  a.fixdim = true;
  a.dftopt = "row";
  EXPECT_NE(row, write(a, iota(10)));

  Args e;
  // A size of 0 makes the needed length 1+0-1 = 0, which passes the room check. The how-much-data
  // line is still written, and a note replaces the values.
  e.n[0] = 0;
  e.n[1] = 3;
  EXPECT_THAT(write(e, iota(1)),
              ElementsAre("", " ! (Entries are written one \"row\" at a time - maximum of 5 per line.)", "", " ",
                          " 0 3 real row_order ;", " ", " ! (Is no data to show.)", " "));
  EXPECT_TRUE(doneok_);
}

// Blocks of a 3x4x2 array written and read back in every layout that
// can be read, with the sizes known and taken from the file.
TEST_F(Rwr7txTest, RoundTrips) {
  // "sse" is left out because its labelled lines are not a layout to read back.
  for (const char* opt : {"row", "col", "sso"}) {
    for (bool knosz : {true, false}) {
      SCOPED_TRACE(std::string(opt) + (knosz ? " sizes known" : " sizes from the file"));
      Args w;
      w.avch = "a";
      w.d[0] = 3, w.d[1] = 4, w.d[2] = 2;
      w.s[0] = 2;
      w.s[1] = 2;
      w.n[0] = 2, w.n[1] = 3, w.n[2] = 2;
      w.csdim = 3;
      w.dftopt = opt;
      // The values 0.5, 1.5 and so on are exact both in a float and in the printed digits, so they
      // can be compared for equality. None equals the -1 used as a marker below.
      std::vector<float> arr = iota(24, 0.5f), vect(12);
      call(w, arr, vect);
      ASSERT_TRUE(doneok_);

      // The reading call uses the same block and extents as the write, so the values must land
      // where they came from.
      Args r = w;
      r.acttp = "r";
      r.actun = open_text(written_);
      r.knosz = knosz;
      // Zeroed sizes make sure that the ones checked below can only have come from the file.
      if (!knosz) std::fill(std::begin(r.n), std::end(r.n), 0);
      std::vector<float> back(24, -1.0f), vect2(12);
      call(r, back, vect2);
      ASSERT_TRUE(doneok_);
      EXPECT_EQ(vect2, vect);
      EXPECT_EQ(r.n[0] * r.n[1] * r.n[2], 12);
      for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 4; ++j)
          for (int i = 0; i < 3; ++i) {
            // Zero-based position in the 3x4x2 array. The block starts at index 2 in the first two
            // dimensions, hence `i` and `j` from 1, and covers the third completely. The rest must
            // still hold -1.
            const int p = i + 3 * j + 12 * k;
            const bool inside = i >= 1 && j >= 1;
            EXPECT_EQ(back[static_cast<std::size_t>(p)], inside ? arr[static_cast<std::size_t>(p)] : -1.0f) << p;
          }
    }
  }
}

TEST_F(Rwr7txTest, ReadsThatDoNotFit) {
  // A vector of 5 from position 3 of a vector of 6.
  Args a;
  a.acttp = "r";
  a.knosz = false;
  a.actun = open_text(" 5 real ;\n1 2 3 4 5\n");
  // Five values from position 3 need 3+5-1 = 7 places, and there are 6.
  a.vectst = 3;
  std::vector<float> arr(1), vect(6, -1.0f);
  call(a, arr, vect);
  EXPECT_FALSE(doneok_);
  EXPECT_THAT(lines(), ElementsAre(" ", "  %% The vector array in subroutine 'RWR7TX' is not large ",
                                   "   enough to complete this read/write.", " ",
                                   "  For this to succeed, the value of the parameter 'MAXVEC' would need to",
                                   "   be increased from its present value of 6 to at least 7.",
                                   "     [Is the amount of data on the file as expected?]"));
  // The refusal comes before the values are read, so not even the part that would fit is stored.
  EXPECT_EQ(vect, std::vector<float>(6, -1.0f));

  // The file's first size is more than d1 - s1 + 1.
  run_.clear();
  Args b;
  b.acttp = "r";
  b.avch = "a";
  b.knosz = false;
  b.d[0] = 3;
  b.s[0] = 2;
  b.actun = open_text(" 3 real ;\n1 2 3\n", 72);
  // The vector has ample room, so the failure can only come from the array: start 2 and size 3
  // reach 4 in an extent of 3.
  std::vector<float> arr3(3, -1.0f), vect3(10);
  call(b, arr3, vect3);
  EXPECT_FALSE(doneok_);
  EXPECT_THAT(lines(), ElementsAre(" ", "  %% The array in subroutine 'RWR7TX' is not large ",
                                   "   enough to complete this read/write.", " ",
                                   "  For this to succeed, at least one of its dimensions would need to be increased.",
                                   "     [Is the amount of data on the file as expected?]"));
  EXPECT_EQ(arr3, std::vector<float>(3, -1.0f));

  // More than seven dimensions of size above 1 on the file.
  run_.clear();
  // With "v" the extents no longer matter, which leaves the eighth size of 2 as the reason for
  // refusal. The 3 left in b.n by the previous call is ignored because `knosz` is false.
  b.s[0] = 1;
  b.avch = "v";
  b.actun = open_text(" 1 1 1 1 1 1 1 2 real ;\n1 2\n", 73);
  call(b, arr3, vect3);
  EXPECT_FALSE(doneok_);

  // A write that does not fit writes nothing, not even its how-much-data line.
  Args w;
  w.avch = "a";
  w.d[0] = 3;
  w.s[0] = 2;
  w.n[0] = 3;
  // 2+3-1 = 4 exceeds the extent 3. The file exists, since `call` opened it, but it has to be
  // empty.
  EXPECT_THAT(call(w, arr3, vect3), ElementsAre());
  EXPECT_FALSE(doneok_);
}

TEST_F(Rwr7txTest, TerminalReadAndWrite) {
  Args a;
  a.acttp = "r";
  a.actun = 0;
  a.n[0] = 3;
  typed("1 2 3\n");
  std::vector<float> arr(1), vect(3);
  call(a, arr, vect);
  EXPECT_TRUE(doneok_);
  EXPECT_EQ(vect, (std::vector<float>{1, 2, 3}));

  run_.clear();
  // `vect` still holds the three values just read, and a size of 2 shows the first two of them.
  Args w;
  w.actun = 0;
  w.n[0] = 2;
  w.neltx = true;
  call(w, arr, vect);
  EXPECT_THAT(lines(), Contains("   1.0000000       2.0000000"));
}

TEST_F(Rwr7txTest, WrongCallsStop) {
  struct Case {
    const char* what;
    Args a;
    const char* message;
    const char* line;
  };
  std::vector<Case> cases(7);
  cases[0] = {"avch", Args{}, "E-Unexpected AVCH", nullptr};
  cases[0].a.avch = "x";
  cases[1] = {"acttp", Args{}, "E-Unexpected ACTTP", nullptr};
  cases[1].a.acttp = "x";
  cases[2] = {"layout", Args{}, "E - bad call to RWR7TX", "  Allowed values of DFTOPT are row, col, sse or sso"};
  cases[2].a.dftopt = "abc";
  cases[3] = {"spreadsheet to the terminal", Args{}, "E - bad call to RWR7TX",
              "  Terminal writes (unit 0) are not allowed for DFTOPT = 'sso'"};
  cases[3].a.dftopt = "sso";
  cases[3].a.actun = 0;
  cases[4] = {"start", Args{}, "E-Start pos error", nullptr};
  cases[4].a.avch = "a";
  // The third dimension is used to show that starts are checked beyond the first one.
  cases[4].a.s[2] = 0;
  cases[5] = {"full dimension not from 1", Args{}, "E-Expect ORST=1", nullptr};
  cases[5].a.usesei = true;
  cases[5].a.csdim = 1;
  // With "v" the start positions are not checked early, so this call gets as far as the label
  // setup. There `eln` 0 means the full dimension, which has to start at 1.
  cases[5].a.s[0] = 2;
  cases[5].a.n[0] = 2;
  cases[6] = {"fixed element, more than one value", Args{}, "E-Expect ORSZ=1", nullptr};
  cases[6].a.usesei = true;
  cases[6].a.csdim = 1;
  cases[6].a.eln[0] = 1;
  // A fixed element (`eln` 1) stands for one value, which contradicts a size of 2.
  cases[6].a.n[0] = 2;
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    run_.clear();
    // Eight places are enough for each case, so no call returns early for lack of room instead of
    // stopping.
    std::vector<float> arr(8), vect(8);
    // A stop skips the close inside `call`, so unit 60 is closed at the end of each round for the
    // next case to open. The message is read from `errmes_` after the stop.
    EXPECT_EQ(exit_code_of([&] { call(c.a, arr, vect); }), 4);
    EXPECT_EQ(rt::trim(errmes_.view()), c.message);
    if (c.line) {
      EXPECT_THAT(lines(), Contains(c.line));
    }
    (void)rt::close_unit(60);
  }
}

}  // namespace
