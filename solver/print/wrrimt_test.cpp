#include "solver/print/wrrimt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "solver/output/text_test_support.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using kx_testing::exit_code_of;
using kx_testing::lines_of;

constexpr std::int32_t kWrrimtUnit = 46;

// Sets: 1 REG (north, south, east), 2 COM (food, cars, oil, gas), 3 a set
// without names (2 elements).
class WrrimtTest : public kx_testing::TextFileTest {
 protected:
  WrrimtTest() : stnm_(3), stel_(7), mxhead_(4), phead_(1), pfoot_(1) {
    stnm_(1) = "REG";
    stnm_(2) = "COM";
    stnm_(3) = "TIME";
    const char* names[] = {"north", "south", "east", "food", "cars", "oil", "gas"};
    for (int i = 0; i < 7; ++i) stel_(i + 1) = names[i];
    sets_.mmnst = 3;
    sets_.stnm = rt::farray_view<rt::ftext<12>, 1>(stnm_);
    sets_.stelst = rt::farray_view<char, 1>(stelst_, 3);
    sets_.elad = rt::farray_view<std::int64_t, 1>(elad_, 3);
    sets_.mmel = 7;
    sets_.stel = rt::farray_view<rt::ftext<12>, 1>(stel_);
    texts_.mxhead = rt::farray_view<rt::ftext<80>, 1>(mxhead_);
    texts_.phead = rt::farray_view<rt::ftext<40>, 1>(phead_);
    texts_.pfoot = rt::farray_view<rt::ftext<40>, 1>(pfoot_);
    for (std::int64_t& v : dim_) v = 1;
    for (std::int64_t& v : stpos_) v = 1;
    for (std::int64_t& v : hmt_) v = 1;
    kx_output::attach_unit(kWrrimtUnit, &file_);
  }
  ~WrrimtTest() override { kx_output::detach_unit(kWrrimtUnit); }

  // A whole array of the given extents; values 1, 2, 3, ... in storage order.
  void shape(const std::vector<std::int64_t>& extents) {
    std::int64_t n = 1;
    for (std::size_t i = 0; i < extents.size(); ++i) {
      dim_[i] = hmt_[i] = extents[i];
      n *= extents[i];
    }
    values_.resize(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < values_.size(); ++i) values_[i] = static_cast<float>(i + 1);
  }
  // Prints the real array (or its integer copy) and returns the lines.
  std::vector<std::string> print(std::int32_t adim = 0, bool integers = false) {
    ints_.assign(values_.begin(), values_.end());
    layout_source a;
    if (integers) {
      a.useintarray = true;
      a.sizeintarray = static_cast<std::int64_t>(ints_.size());
      a.intarray = rt::farray_view<std::int32_t, 1>(ints_.data(), a.sizeintarray);
    } else {
      a.usesinglearray = true;
      a.sizesinglearray = static_cast<std::int64_t>(values_.size());
      a.singlearray = rt::farray_view<float, 1>(values_.data(), a.sizesinglearray);
    }
    file_.str("");
    rt::ftext<70> result;
    wrrimt(adim, view(dim_), view(stpos_), a, view(hmt_), rt::farray_view<std::int32_t, 1>(outfmt_, 1),
           rt::farray_view<std::int32_t, 1>(pgefmt_, 6), rt::farray_view<std::int32_t, 1>(cntfmt_, 4),
           rt::farray_view<std::int32_t, 1>(valfmt_, 5), texts_, lout_, result.ref(), intflg_, intres_, true,
           usesei_, "COEF", rt::farray_view<std::int32_t, 1>(setno_, 15), view(eltno_), sets_, d1drow_,
           errmes_.ref());
    return lines_of(file_.str());
  }
  static rt::farray_view<std::int64_t, 1> view(std::int64_t (&a)[15]) { return rt::farray_view<std::int64_t, 1>(a, 15); }
  // The lines starting with `prefix`.
  std::vector<std::string> starting(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.starts_with(prefix)) out.push_back(l);
    return out;
  }

  std::ostringstream file_;
  rt::farray<rt::ftext<12>, 1> stnm_;
  char stelst_[3] = {'k', 'k', ' '};
  std::int64_t elad_[3] = {1, 4, 1};
  rt::farray<rt::ftext<12>, 1> stel_;
  rt::farray<rt::ftext<80>, 1> mxhead_;
  rt::farray<rt::ftext<40>, 1> phead_, pfoot_;
  layout_sets sets_;
  page_texts texts_;
  std::int64_t dim_[15], stpos_[15], hmt_[15], eltno_[15] = {};
  std::int32_t setno_[15] = {};
  std::vector<float> values_;
  std::vector<std::int32_t> ints_;
  std::int32_t outfmt_[1] = {0};
  std::int32_t pgefmt_[6] = {60, 132, 0, 0, 0, 2};
  std::int32_t cntfmt_[4] = {2, 1, 1, 0};
  std::int32_t valfmt_[5] = {10, 2, 1, 2, 1};
  bool intflg_ = false;
  char intres_ = ' ';
  bool usesei_ = false;
  bool d1drow_ = false;
  std::int32_t lout_ = kWrrimtUnit;
};

TEST_F(WrrimtTest, WholeMatrixIsOneSubmatrix) {
  shape({3, 4});
  texts_.nmxhead = 1;
  mxhead_(1) = "Matrix COEF";
  pgefmt_[3] = 3;
  const std::vector<std::string> lines = print();
  EXPECT_THAT(lines, Contains("Next submatrix contains numbers from (1-3, 1-4)"));
  EXPECT_THAT(lines, Contains("Matrix COEF"));
  // Row 2 holds 2, 5, 8, 11: the array in place, first index fastest.
  EXPECT_THAT(lines, Contains("         2             2.00       5.00       8.00      11.00"));
  EXPECT_EQ(texts_.nmxhead, 1);
  EXPECT_EQ(mxhead_(1).trimmed(), "Matrix COEF");
}


// The part of the 5 x 4 x 6 array in rows 2-3 and plane 3 is copied and its
// rows keep their numbers.
TEST_F(WrrimtTest, BlockIsCopiedAndNumberedByPosition) {
  shape({5, 4, 6});
  stpos_[0] = 2;
  hmt_[0] = 2;
  stpos_[2] = 3;
  hmt_[2] = 1;
  const std::vector<std::string> lines = print();
  EXPECT_THAT(starting(lines, "Next"), ElementsAre("Next submatrix contains numbers from (2-3, 1-4, 3)"));
  // Element (r, c, 3) holds r + 5 (c - 1) + 40.
  EXPECT_THAT(starting(lines, "         "),
              ElementsAre("         2            42.00      47.00      52.00      57.00",
                          "         3            43.00      48.00      53.00      58.00"));
  EXPECT_EQ(cntfmt_[1], 2);
  EXPECT_EQ(cntfmt_[2], 1);
}

TEST_F(WrrimtTest, SubmatricesOfAThreeDimensionalArray) {
  shape({3, 4, 2});
  pgefmt_[3] = 3;
  pfoot_(1) = "end of page %1";
  texts_.npfoot = 1;
  const std::vector<std::string> lines = print();
  EXPECT_THAT(starting(lines, "Next"), ElementsAre("Next submatrix contains numbers from (1-3, 1-4, 1)",
                                                   "Next submatrix contains numbers from (1-3, 1-4, 2)"));
  // New-page control 3: the first submatrix begins a page, the last closes it.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "\f"), 1);
  EXPECT_EQ(lines.front(), "\f");
  EXPECT_EQ(lines.back(), "end of page 1");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "end of page 1"), 1);
  // The second plane starts at 13.
  EXPECT_THAT(lines, Contains("         1            13.00      16.00      19.00      22.00"));
}

// Whole pages against a hand-written file: page headings and footers, row
// and column totals, a 3 x 4 x 2 real array and then a labelled integer
// block with identical rows.
TEST_F(WrrimtTest, PagesAgainstAHandWrittenFile) {
  phead_(1) = "Display file page %1";
  texts_.nphead = 1;
  pfoot_(1) = "%C(end of page %1%C)";
  texts_.npfoot = 1;
  mxhead_(1) = "Coefficient COEF";
  texts_.nmxhead = 1;
  pgefmt_[0] = 24;
  pgefmt_[1] = 80;
  pgefmt_[3] = 3;
  cntfmt_[0] = 1;
  shape({3, 4, 2});
  std::string out;
  for (const std::string& l : print()) out += l + "\n";

  // COEF(REG, COM, TIME) with REG north, south, east: rows south and east
  // of plane 2, all four commodities; the east row repeats south's.
  shape({3, 4, 2});
  for (std::int64_t c = 0; c < 4; ++c) {
    values_[static_cast<std::size_t>(12 + 1 + 3 * c)] = static_cast<float>(10 * c - 5);
    values_[static_cast<std::size_t>(12 + 2 + 3 * c)] = static_cast<float>(10 * c - 5);
  }
  stpos_[0] = 2;
  hmt_[0] = 2;
  stpos_[2] = 2;
  hmt_[2] = 1;
  usesei_ = true;
  setno_[0] = 1;
  setno_[1] = 2;
  setno_[2] = 3;
  valfmt_[0] = 6;
  valfmt_[1] = 0;
  valfmt_[3] = 1;
  mxhead_(1) = "Coefficient COEF, integers";
  pgefmt_[3] = 3;
  for (const std::string& l : print(0, true)) out += l + "\n";

  std::ifstream f(std::string(KX_TESTDATA_DIR) + "/wrrimt_pages.txt", std::ios::binary);
  ASSERT_TRUE(f) << out;
  std::stringstream want;
  want << f.rdbuf();
  EXPECT_EQ(lines_of(out), lines_of(want.str())) << out;
  EXPECT_EQ(texts_.nmxhead, 1);
  EXPECT_EQ(texts_.npfoot, 1);
  EXPECT_EQ(texts_.nphead, 1);
}

TEST_F(WrrimtTest, SetAndElementHeadings) {
  shape({3, 4, 2});
  usesei_ = true;
  setno_[0] = 1;
  setno_[1] = 2;
  setno_[2] = 3;
  eltno_[0] = 2;  // the rows shown as elements 2 .. 4 of their set
  hmt_[0] = 2;
  const std::vector<std::string> lines = print();
  EXPECT_THAT(starting(lines, " Next"),
              ElementsAre(" Next submatrix contains numbers from COEF(\"south\",COM,1) part, which are",
                          " Next submatrix contains numbers from COEF(\"south\",COM,2) part, which are"));
  EXPECT_THAT(starting(lines, "  positions"), ElementsAre("  positions (2-3, 1-4, 1) of COEF(REG,COM,TIME).",
                                                          "  positions (2-3, 1-4, 2) of COEF(REG,COM,TIME)."));
  EXPECT_EQ(texts_.nmxhead, 0);
}

TEST_F(WrrimtTest, SingleValuesAndEmptyArrays) {
  // adim 0 and nothing above 1: one value, no added heading line.
  shape({});
  std::vector<std::string> lines = print();
  EXPECT_THAT(starting(lines, "Next"), ::testing::IsEmpty());
  EXPECT_THAT(lines, Contains("         1             1.00"));
  // A dimension with nothing to write.
  shape({3, 4});
  hmt_[1] = 0;
  texts_.nmxhead = 1;
  lines = print(2);
  EXPECT_THAT(lines, ElementsAre("", "", " This array has a zero dimension and hence contains no data.", " "));
  EXPECT_EQ(texts_.nmxhead, 1);
}

// With d1drow a vector is one row; its positions number the columns.
TEST_F(WrrimtTest, VectorAsOneRow) {
  shape({5});
  stpos_[0] = 2;
  hmt_[0] = 3;
  d1drow_ = true;
  const std::vector<std::string> lines = print();
  EXPECT_THAT(lines, Contains("  COLUMN               2          3          4"));
  EXPECT_THAT(lines, Contains("         1             2.00       3.00       4.00"));
  EXPECT_THAT(starting(lines, "Next"), ElementsAre("Next submatrix contains numbers from (2-4)"));
}

TEST_F(WrrimtTest, FinishAtThePauseRestoresTheCounts) {
  shape({3, 4, 3});
  texts_.nmxhead = 1;
  mxhead_(1) = "Heading";
  pfoot_(1) = "foot";
  texts_.npfoot = 1;
  intflg_ = true;
  lout_ = 0;  // pauses are made at the terminal
  pgefmt_[0] = 15;  // room for one submatrix a page
  pgefmt_[3] = 0;
  typed("f\n");
  print(3);
  const std::vector<std::string> out = lines();
  // The first submatrix fills the page; "f" at the next page ends the print.
  EXPECT_THAT(out, Contains(" Next submatrix contains numbers from (1-3, 1-4, 1)"));
  EXPECT_THAT(out, Contains(" foot"));
  EXPECT_THAT(out, Not(Contains(" Next submatrix contains numbers from (1-3, 1-4, 2)")));
  EXPECT_EQ(intres_, 'f');
  EXPECT_EQ(texts_.nmxhead, 1);
  EXPECT_EQ(texts_.npfoot, 1);
}

TEST_F(WrrimtTest, Refusals) {
  struct Case {
    const char* what;
    std::function<void()> set;
    const char* message;
    int code;
    std::int32_t adim = 0;
  };
  rt::farray<rt::ftext<60>, 1> shorthead(2);
  const std::vector<Case> cases = {
      {"short headings", [&] { texts_.mxhead = rt::farray_view<rt::ftext<60>, 1>(shorthead); },
       "E-Matrix headers too short", 1},
      {"no room", [this] { texts_.nmxhead = 4; }, "E-Too many matrix headers already defined", 1},
      {"no room for two",
       [this] {
         texts_.nmxhead = 3;
         usesei_ = true;
         setno_[0] = 1, setno_[1] = 2;
       },
       "E-Too many matrix headers already defined", 1},
      {"negative extent", [this] { dim_[14] = -1; }, "E-Expect DimArray to be at least 0", 4},
      {"negative count", [this] { hmt_[5] = -1; }, "E-Expect HMToWRiteArray to be at least 0", 4},
      {"start 0", [this] { stpos_[1] = 0; }, "E-Expect StposArray to be at least 1", 4},
      {"past the end", [this] { stpos_[1] = 2; }, "E-Endpos/DimArray problem", 4},
      {"array too short", [this] { values_.pop_back(); }, "E-Endpos/DimArray problem", 4},
      {"13 dimensions", [] {}, "E-Not implemented for ACTDIM>12", 4, 13},
      // The sets of the headings must be sets of the tables.
      {"no set", [this] { usesei_ = true; }, "E-Set number out of range", 4},
  };
  // Table order: the errors of the run first, then the internal errors (an
  // internal error marks the rest of the run).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 15; ++i) dim_[i] = hmt_[i] = stpos_[i] = 1, setno_[i] = 0;
    shape({3, 4});
    texts_ = page_texts{};
    texts_.mxhead = rt::farray_view<rt::ftext<80>, 1>(mxhead_);
    usesei_ = false;
    c.set();
    errmes_ = "";
    EXPECT_EQ(exit_code_of([&] { print(c.adim); }), c.code);
    EXPECT_EQ(errmes_.trimmed(), c.message);
  }
  EXPECT_TRUE(wrote(" StposArray(2)=0"));
  EXPECT_TRUE(wrote(" HMToWriteArray(2)=4"));
  EXPECT_TRUE(wrote(" StposArray=2, DimArray=4"));

  // Not exactly one array in use.
  layout_source none;
  rt::ftext<70> result;
  EXPECT_EQ(exit_code_of([&] {
              wrrimt(0, view(dim_), view(stpos_), none, view(hmt_), rt::farray_view<std::int32_t, 1>(outfmt_, 1),
                     rt::farray_view<std::int32_t, 1>(pgefmt_, 6), rt::farray_view<std::int32_t, 1>(cntfmt_, 4),
                     rt::farray_view<std::int32_t, 1>(valfmt_, 5), texts_, kWrrimtUnit, result.ref(), intflg_, intres_,
                     true, false, "X", rt::farray_view<std::int32_t, 1>(setno_, 15), view(eltno_), sets_, false,
                     errmes_.ref());
            }),
            4);
  EXPECT_EQ(errmes_.trimmed(), "E-NHERE problem");
}

}  // namespace
