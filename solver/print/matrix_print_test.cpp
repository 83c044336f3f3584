/*
 * Checks the matrix printer against exact expected lines, from single row labels and value fields
 * up to whole paged listings. MatrixPrintTest attaches an in-memory stream to a print unit and
 * builds small set tables; PageKeeperTest adds headings and a page state and calls chknpg
 * directly; MatrixTest runs wr2dmt through a helper that returns the printed lines. The fixtures
 * keep state between calls within one test: page number, written-back formats and heading counts
 * carry over, so the order of statements in a test matters. Refusals are checked by exit code
 * together with the text left in errmes_.
 */
#include "solver/print/matrix_print.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "solver/base/numfmt.h"
#include "solver/output/text_test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using kx_testing::exit_code_of;
using kx_testing::lines_of;

// Passed as lout or luout: a nonzero unit takes the file path with form feeds, while 0 means the
// terminal with its pauses.
constexpr std::int32_t kMatrixPrintUnit = 45;
// The start of the first column-heading line, up to the column numbers.
const std::string kCol = "  COLUMN" + std::string(9, ' ');

// Sets: 1 REG (3 names, one of them 12 characters long), 2 COM (2 names),
// 3 a set without names.
class MatrixPrintTest : public kx_testing::TextFileTest {
 protected:
  // stel_ is one flat list shared by the sets, and elad_ gives where a set begins in it: set 1
  // takes names 1 to 3 and set 2 names 4 and 5, so row 2 of set 2 is "manufactures". Set 3 has a
  // blank status, so its elad_ entry of 1 must not lead to "north" being shown.
  MatrixPrintTest() : stelst_(3), stel_(5) {
    stelst_(1) = "k";
    stelst_(2) = "k";
    stelst_(3) = " ";
    const char* names[] = {"north", "south", "LONGNAME1234", "food", "manufactures"};
    for (int i = 0; i < 5; ++i) stel_(i + 1) = names[i];
    sets_.usesei = true;
    sets_.mmnst = 3;
    sets_.stelst = rt::farray_view<rt::ftext<1>, 1>(stelst_);
    sets_.elad = rt::farray_view<std::int32_t, 1>(elad_, 3);
    sets_.mmel = 5;
    sets_.stel = rt::farray_view<rt::ftext<12>, 1>(stel_);
    kx_output::attach_unit(kMatrixPrintUnit, &file_);
  }
  // Runs before file_ is destroyed, so the unit is not left pointing at a dead stream when the
  // next test starts.
  ~MatrixPrintTest() override { kx_output::detach_unit(kMatrixPrintUnit); }

  // Keeps the trailing blanks, since the fixed width of 17 is part of what is checked.
  std::string label(std::int32_t row, std::int32_t stn, std::int32_t eln = 0) {
    rt::ftext<17> l;
    wr2drs(l.ref(), row, stn, eln, sets_, errmes_.ref());
    return l.str();
  }
  // One real row line as written to the file.
  std::string real_line(const std::vector<double>& v, std::int32_t ndec, std::int32_t valwid, char dtype = 'd') {
    file_.str("");
    // The same values go into three arrays, so dtype alone selects which one is printed.
    std::vector<float> r(v.begin(), v.end());
    std::vector<double> d(v);
    std::vector<std::int32_t> i(v.size() + 1, 0);
    for (std::size_t k = 0; k < v.size(); ++k) i[k] = static_cast<std::int32_t>(v[k]);
    // The spare element keeps the views at an extent of at least 1 when v is empty.
    r.resize(v.size() + 1);
    d.resize(v.size() + 1);
    const std::int32_t n = static_cast<std::int32_t>(v.size());
    wr2d1r(dtype, kMatrixPrintUnit, ndec, valwid, "LABEL", n + 1, rt::farray_view<float, 1>(r.data(), n + 1),
           rt::farray_view<std::int32_t, 1>(i.data(), n + 1), rt::farray_view<double, 1>(d.data(), n + 1), n,
           errmes_.ref());
    const std::string s = file_.str();
    // Drops the closing newline; an empty string is returned as it is, because size() - 1 would
    // wrap around.
    return s.empty() ? s : s.substr(0, s.size() - 1);
  }

  std::ostringstream file_;
  // These arrays own the texts and numbers that sets_ views, so they must live as long as sets_,
  // and a change to elad_ is seen by the next label.
  rt::farray<rt::ftext<1>, 1> stelst_;
  rt::farray<rt::ftext<12>, 1> stel_;
  std::int32_t elad_[3] = {1, 4, 1};
  matrix_sets sets_;
};

// With a known name the number takes four positions, then a blank and up to 12 characters of name,
// 17 in total. Without one the number is right-adjusted in positions 6 to 10, so 123456 overflows
// those five positions and turns into asterisks.
TEST_F(MatrixPrintTest, RowLabels) {
  EXPECT_EQ(label(2, 1), "   2 south       ");
  EXPECT_EQ(label(7, 3), "         7       ");
  EXPECT_EQ(label(7, 1, 1), "         7       ");  // element numbering asked for
  EXPECT_EQ(label(123456, 3), "     *****       ");
  EXPECT_EQ(label(3, 1), "   3 LONGNAME1234");
  // From 1000 on the number takes its own width; the name is cut to fit.
  elad_[0] = -996;  // so that row 1000 names the third element
  // elad(1) + row - 1 = -996 + 1000 - 1 = 3 picks LONGNAME1234. The number now uses five
  // positions, which leaves 11 for the name: nine characters and "..".
  EXPECT_EQ(label(1000, 1), " 1000 LONGNAME1..");
  EXPECT_EQ(exit_code_of([&] { label(0, 1); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-ROWINT problem");
}

// The first value fills valwid columns directly after the 17-character label; later ones take
// valwid + 1, with the separating blank in front. At width 10, 1.5 and 2.0 therefore take 10 and
// 11 columns.
TEST_F(MatrixPrintTest, ValueFields) {
  const std::string L = "LABEL" + std::string(12, ' ');
  struct Case {
    double v;
    std::int32_t ndec, valwid;
    std::string field;
  };
  // Values that do not suit the plain form switch to an exponent, and a three-digit exponent drops
  // the E to keep its width: -5e-120 is -0.50 times 10 to the -119. A marked zero with decimals is
  // followed by four blanks; they are cut here at the end of the line but show when another value
  // follows.
  const Case cases[] = {
      {1234.5, 2, 10, "   1234.50"},
      {12345678, 2, 10, "  0.12E+08"},
      {0.000001, 2, 10, "  0.10E-05"},
      {0.001, 2, 10, "      0.00"},
      {-2.5, 2, 10, "     -2.50"},
      {0, 2, 10, "   0.*"},        // the zero's last decimal is marked
      {0, 3, 10, "  0.0*"},
      {0, 1, 10, "    0.*"},        // one decimal: the mark follows the point
      {0, 0, 10, "    0.E+00*"},    // no decimals: the mark takes the separator
      {12345678, 0, 10, " 12345678."},
      {12345678, 0, 6, "0.E+08"},
      {-5e-120, 2, 10, " -0.50-119"},
  };
  // Uses the default type 'd', since -5e-120 is below what a float can hold.
  for (const Case& c : cases) EXPECT_EQ(real_line({c.v}, c.ndec, c.valwid), L + c.field) << c.v << " " << c.ndec;
  EXPECT_EQ(real_line({1.5, 2.0}, 2, 10, 'r'), L + "      1.50       2.00");
  EXPECT_EQ(real_line({5, -12, 300}, 0, 11, 'i'), L + "          5         -12         300");
  EXPECT_EQ(real_line({}, 2, 10), "LABEL");
}

TEST_F(MatrixPrintTest, RowLineRefusals) {
  EXPECT_EQ(exit_code_of([&] { real_line({1}, 2, 40); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-VALWID problem");
  EXPECT_EQ(exit_code_of([&] { real_line({1}, 2, 10, 'x'); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-Unexpected DTYPE: x");
  file_.str("");
  // 17 values would need 17 + 10 + 16 * 11 = 203 columns, while 16 end at 17 + 10 + 15 * 11 = 192
  // and still fit. The empty file shows that the refusal comes before anything is written.
  EXPECT_EQ(exit_code_of([&] { real_line(std::vector<double>(17, 1.0), 2, 10); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-TMPLIN too short");
  EXPECT_EQ(file_.str(), "");
  EXPECT_EQ(real_line(std::vector<double>(16, 1.0), 2, 10).size(), 192u);
}

// A column is lsp + 4 + rsp = 3 + 4 + 4 = 11 wide, the same as a value of width 10 with its
// separator, so the numbers stay over their values. 12345 does not fit the four positions and
// becomes asterisks.
TEST(HeadingLayouts, TheThreeForms) {
  std::string l1, l2;
  const std::int32_t nums[] = {1, 2, 12345};
  heading_lines({3, 3, 4, 10, false}, nums, 3, l1, l2);
  EXPECT_EQ(l1, kCol + "      1          2       ****    ");
  EXPECT_EQ(l2, "  ROW");
  heading_lines({3, 3, 4, 10, false}, nums, 2, l1, l2);  // fewer numbers
  EXPECT_EQ(l1, kCol + "      1          2    ");
  EXPECT_EQ(l2, "");
  // ROW and TOTALS must start at the same offset: 17 for the label, 2 * 11 for the columns and lsp
  // = 3, so after 42 characters. Without columns this shrinks to 17 + 3 = 20.
  heading_lines({2, 3, 4, 10, true}, nums, 2, l1, l2);
  EXPECT_EQ(l1, kCol + "      1          2       ROW");
  EXPECT_EQ(l2, "  ROW" + std::string(12 + 22 + 3, ' ') + "TOTALS");
  heading_lines({0, 3, 4, 10, true}, nums, 0, l1, l2);
  EXPECT_EQ(l1, std::string(20, ' ') + "ROW");
  EXPECT_EQ(l2, "  ROW" + std::string(15, ' ') + "TOTALS");
}

// The page keeper, driven directly.
class PageKeeperTest : public MatrixPrintTest {
 protected:
  // The heading texts are in place, but their counts in texts_ stay 0, so a test prints just the
  // kinds whose count it sets.
  PageKeeperTest() : phead_(1), mxhead_(2), pfoot_(1) {
    phead_(1) = "Page %1";
    mxhead_(1) = "Matrix heading one";
    mxhead_(2) = "Rows from %2";
    pfoot_(1) = "-- end of page %1 --";
    texts_.phead = rt::farray_view<rt::ftext<40>, 1>(phead_);
    texts_.mxhead = rt::farray_view<rt::ftext<40>, 1>(mxhead_);
    texts_.pfoot = rt::farray_view<rt::ftext<40>, 1>(pfoot_);
    block_.fclnt = {2, 3, 4, 10, false};
    block_.firstc = 1;
    block_.lastc = 2;
  }
  // s1 is fixed at 1: row 1 stands for the first row of a block, a higher row for one inside it.
  void keep(std::int32_t luout, std::int32_t row, std::int32_t e1, std::int32_t pgelen, std::int32_t minlin = 2) {
    chknpg(luout, row, 1, e1, pgelen, 80, minlin, '\f', texts_, block_, page_, errmes_.ref());
  }
  rt::farray<rt::ftext<40>, 1> phead_, mxhead_, pfoot_;
  page_texts texts_;
  block_state block_;
  page_state page_;
};

TEST_F(PageKeeperTest, WhenAPageStarts) {
  struct Case {
    std::int32_t row, e1, curlin, pgelen, nmxhead;
    bool starts;
  };
  const Case cases[] = {
      {5, 7, 38, 40, 0, true},    // one row would be left alone for the next page
      {5, 5, 39, 40, 0, false},   // the remaining rows fit, even in the last lines
      {5, 50, 40, 40, 0, true},   // the page is full
      {5, 50, 37, 40, 0, false},  // more rows than room, but enough follow
      {1, 9, 30, 35, 2, true},    // 2 + 30 + 0 + 1 >= 33
      {1, 9, 29, 35, 2, false},
  };
  for (const Case& c : cases) {
    // chknpg updates the state it is given, so each case needs a fresh one.
    page_ = page_state{};
    page_.chkpft = 1;
    page_.curlin = c.curlin;
    page_.pgenum = 4;
    texts_.nmxhead = c.nmxhead;
    texts_.nphead = 0;
    texts_.npfoot = 0;
    keep(kMatrixPrintUnit, c.row, c.e1, c.pgelen);
    EXPECT_EQ(page_.pgenum, c.starts ? 5 : 4) << c.row << " " << c.curlin;
    EXPECT_EQ(page_.newpge, c.starts ? 1 : 0);
  }
}

TEST_F(PageKeeperTest, NewPageOnAFile) {
  texts_.nphead = 1;
  texts_.nmxhead = 2;
  texts_.npfoot = 1;
  block_.chhead = " No.       food";
  page_.chkpft = 1;
  page_.curlin = 8;
  page_.pgenum = 1;
  page_.newpge = 1;
  // Row 3 is not the block's first, so the headings come from newpge alone. The footer still
  // carries number 1, because pgenum is raised after it and before the page heading; %2 in the
  // matrix heading becomes the current row, 3.
  keep(kMatrixPrintUnit, 3, 9, 10);
  std::vector<std::string> want(4, "");  // 10 - 8 + 2 blank lines before the footer
  for (const std::string& l : {std::string("-- end of page 1 --"), std::string("\f"), std::string("Page 2"),
                               std::string(), std::string("Matrix heading one"), std::string("Rows from 3"),
                               std::string(), kCol + "      1          2", std::string("  ROW"),
                               std::string(" No.       food")})
    want.push_back(l);
  EXPECT_THAT(lines_of(file_.str()), ElementsAreArray(want));
  // One page heading, two matrix headings, then two blank lines, two column-heading lines and the
  // name line; the form feed is not counted.
  EXPECT_EQ(page_.curlin, 1 + 2 + 5);
  EXPECT_FALSE(page_.lfpfm);

  // The matrix headings already printed are skipped, with their blank line.
  file_.str("");
  // Covers both matrix heading lines, and takes effect because the call above cleared lfpfm.
  texts_.nemxhst = 2;
  page_.newpge = 1;
  keep(kMatrixPrintUnit, 4, 9, 10);
  EXPECT_THAT(lines_of(file_.str()), ElementsAre("", "", "", "", "-- end of page 2 --", "\f", "Page 3", "",
                                                 kCol + "      1          2", "  ROW", " No.       food"));
  // Closing the page: the footer, and the page counts as full.
  file_.str("");
  // Closing begins no new page, so pgenum stays 3, and curlin is set to the page length of 10.
  page_.newpge = 2;
  keep(kMatrixPrintUnit, 9, 9, 10);
  EXPECT_EQ(page_.curlin, 10);
  EXPECT_EQ(page_.pgenum, 3);
}

TEST_F(PageKeeperTest, PausesAtTheTerminal) {
  texts_.npfoot = 1;
  page_.chkpft = 1;
  page_.intflg = true;
  page_.newpge = 1;
  // The answer to the pause. "n" switches off further pauses and the footers, yet the headings of
  // this page are still printed, with one extra blank in front on the terminal.
  typed("n\n");
  keep(0, 2, 9, 20);
  EXPECT_FALSE(page_.intflg);
  EXPECT_EQ(page_.intres, 'n');
  EXPECT_EQ(texts_.npfoot, 0);
  EXPECT_TRUE(wrote(" " + kCol + "      1          2"));

  // Without this the last check would find the column heading of the first call. Pausing must be
  // switched on again too, as the answer "n" cleared it.
  run_.clear();
  page_.intflg = true;
  page_.newpge = 1;
  page_.pgenum = 6;
  typed("Finish\n");
  keep(0, 2, 9, 20);
  // "Finish" is taken as 'f'. The page number has already gone from 6 to 7 by then, but the column
  // headings are left out.
  EXPECT_EQ(page_.intres, 'f');
  EXPECT_EQ(page_.pgenum, 7);
  EXPECT_FALSE(wrote(" " + kCol + "      1          2"));
}

// The matrix printer.
class MatrixTest : public MatrixPrintTest {
 protected:
  // Prints a real matrix given row by row.
  std::vector<std::string> print(const std::vector<std::vector<double>>& rows, std::int32_t kind,
                                 std::int32_t width = 132, std::int32_t threshold = 2, char dtype = 'r',
                                 std::int32_t stn1 = 0, std::int32_t stn2 = 0, std::int32_t length = 60) {
    const std::int32_t n1 = static_cast<std::int32_t>(rows.size());
    const std::int32_t n2 = n1 ? static_cast<std::int32_t>(rows[0].size()) : 0;
    // At least one element, so that an empty matrix still gives views with an extent of 1; n1 and
    // n2 stay 0 and carry the real shape.
    std::vector<float> r(static_cast<std::size_t>(std::max(n1 * n2, 1)));
    std::vector<double> d(r.size());
    std::vector<std::int32_t> iv(r.size());
    for (std::int32_t j = 0; j < n2; ++j)
      for (std::int32_t i = 0; i < n1; ++i) {
        const double v = rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        // Column-major, as wr2dmt expects: with three rows, the first row's second value lands at
        // 0 + 1 * 3 = 3.
        r[static_cast<std::size_t>(i + j * n1)] = static_cast<float>(v);
        d[static_cast<std::size_t>(i + j * n1)] = v;
        iv[static_cast<std::size_t>(i + j * n1)] = static_cast<std::int32_t>(v);
      }
    const std::int32_t e1 = std::max(n1, 1), e2 = std::max(n2, 1);
    // Set again at each call because wr2dmt writes its normalised formats back. The page number
    // and current line in pgefmt_ are not reset and carry over to the next call in the same test.
    pgefmt_[0] = length;
    pgefmt_[1] = width;
    cntfmt_[0] = kind;
    valfmt_[3] = threshold;
    file_.str("");
    bool intflg = false;
    char intres = ' ';
    rt::ftext<70> result;
    wr2dmt(dtype, rt::farray_view<float, 1>(r.data(), e1 * e2), rt::farray_view<std::int32_t, 1>(iv.data(), e1 * e2),
           e1, e2, e1, e2, e1, e2, rt::farray_view<double, 1>(d.data(), e1 * e2), n1, n2, 1, 1,
           rt::farray_view<std::int32_t, 1>(outfmt_, 1), rt::farray_view<std::int32_t, 1>(pgefmt_, 6),
           rt::farray_view<std::int32_t, 1>(cntfmt_, 4), rt::farray_view<std::int32_t, 1>(valfmt_, 5), texts_,
           kMatrixPrintUnit, result.ref(), intflg, intres, true, stn1, stn2, 0, 0, sets_, errmes_.ref());
    return lines_of(file_.str());
  }
  // The label wr2drs gives to a row without a name: 5 + 5 + 7 = 17 characters before the values.
  std::string row(std::int32_t n, const std::string& values) {
    return std::string(5, ' ') + rt::fmt_i(n, 5) + std::string(7, ' ') + values;
  }
  std::int32_t outfmt_[1] = {0};
  // The 1 in fourth place asks for a new page first, which is why the expected listings begin with
  // a form feed.
  std::int32_t pgefmt_[6] = {60, 132, 0, 1, 0, 2};
  std::int32_t cntfmt_[4] = {1, 1, 1, 0};
  std::int32_t valfmt_[5] = {10, 2, 1, 2, 1};
  page_texts texts_;
};

TEST_F(MatrixTest, RowAndColumnTotals) {
  // The columns add up to 1.5 + 3 + 0 = 4.50 and 2 + 4.25 - 1 = 5.25; the corner, 9.75, is the sum
  // of the row totals as well as of the column totals.
  const std::vector<std::vector<double>> m = {{1.5, 2}, {3, 4.25}, {0, -1}};
  EXPECT_THAT(print(m, 1),
              ElementsAre("\f", "", kCol + "      1          2       ROW",
                          "  ROW" + std::string(37, ' ') + "TOTALS", row(1, "      1.50       2.00       3.50"),
                          row(2, "      3.00       4.25       7.25"), row(3, "   0.*          -1.00      -1.00"),
                          "   COLUMN", "   TOTALS" + std::string(8, ' ') + "      4.50       5.25       9.75"));
  EXPECT_EQ(cntfmt_[0], 1);
  EXPECT_EQ(pgefmt_[2], 1);
  EXPECT_EQ(outfmt_[0], 1);
}

TEST_F(MatrixTest, RowTotalsInABlockOfTheirOwn) {
  const std::vector<std::vector<double>> m = {{1.5, 2}, {3, 4.25}, {0, -1}};
  // At width 40 two values end at column 17 + 10 + 11 = 38, and a third would need 49. The row
  // totals thus move to a second block, which follows on the same page after a blank line and
  // closes with the matrix total.
  EXPECT_THAT(print(m, 1, 40),
              ElementsAre("\f", "", kCol + "      1          2", "  ROW", row(1, "      1.50       2.00"),
                          row(2, "      3.00       4.25"), row(3, "   0.*          -1.00"), "   COLUMN",
                          "   TOTALS" + std::string(8, ' ') + "      4.50       5.25", "",
                          std::string(20, ' ') + "ROW", "  ROW" + std::string(15, ' ') + "TOTALS",
                          row(1, "      3.50"), row(2, "      7.25"), row(3, "     -1.00"), "   MATRIX",
                          "   TOTAL" + std::string(9, ' ') + "      9.75"));
}

TEST_F(MatrixTest, KindFollowsTheShape) {
  // One row: no column totals; one column: no row totals; the caller's
  // kind comes back unchanged.
  EXPECT_THAT(print({{1, 2}}, 1), ::testing::Not(::testing::Contains("   COLUMN")));
  EXPECT_THAT(print({{1, 2}}, 1), ::testing::Contains(row(1, "      1.00       2.00       3.00")));
  const std::vector<std::string> one_col = print({{1}, {2}}, 1);
  EXPECT_THAT(one_col, ::testing::Contains("   COLUMN"));
  EXPECT_THAT(one_col, ::testing::Contains(row(1, "      1.00")));
  // With one row and one column both kinds of totals fall away, although kind 1 asks for them.
  EXPECT_THAT(print({{4}}, 1), ElementsAre("\f", "", kCol + "      1", "  ROW", row(1, "      4.00")));
  EXPECT_EQ(cntfmt_[0], 1);
  // Row totals alone and the matrix total.
  EXPECT_THAT(print({{1, 2}, {3, 4}}, 3),
              ElementsAre("\f", "", std::string(20, ' ') + "ROW", "  ROW" + std::string(15, ' ') + "TOTALS",
                          row(1, "      3.00"), row(2, "      7.00"), "   MATRIX",
                          "   TOTAL" + std::string(9, ' ') + "     10.00"));
}

TEST_F(MatrixTest, IdenticalRows) {
  // Rows 4 to 8 repeat row 3, a run of five that reaches the threshold of 2.
  const std::vector<std::vector<double>> m = {{1}, {2}, {3}, {3}, {3}, {3}, {3}, {3}, {4}};
  const std::string next5 = std::string(22, ' ') + "NEXT 5 ROWS ARE IDENTICAL WITH ROW 3.";
  EXPECT_THAT(print(m, 2, 132, 2, 'i'),
              ElementsAre("\f", "", kCol + "       1", "  ROW", row(1, "          1"), row(2, "          2"),
                          row(3, "          3"), next5, row(9, "          4")));
  // Threshold 0 turns compression off: a form feed, a blank and two heading lines, then nine rows.
  EXPECT_EQ(print(m, 2, 132, 0, 'i').size(), 4u + 9u);
  // A single identical row is printed; identical rows at the end are
  // reported after the last row.
  EXPECT_THAT(print({{1}, {1}, {2}, {2}, {2}}, 2, 132, 2, 'i'),
              ElementsAre("\f", "", kCol + "       1", "  ROW", row(1, "          1"), row(2, "          1"),
                          row(3, "          2"), std::string(22, ' ') + "NEXT 2 ROWS ARE IDENTICAL WITH ROW 3."));
}

TEST_F(MatrixTest, IdenticalRowsPendingAtANewPage) {
  // Rows 10 to 17 repeat row 9 when a page starts before row 18 (too few
  // rows would otherwise be left for the next page): they are reported on
  // the new page, before row 18.
  std::vector<std::vector<double>> m;
  for (int i = 1; i <= 20; ++i) m.push_back({static_cast<double>(std::min(i, 9))});
  const std::vector<std::string> lines = print(m, 2, 40, 2, 'i', 0, 0, 15);
  ASSERT_GE(lines.size(), 7u);
  // Row 18 equals the rows before it but is printed as the first row of the page, and the last
  // report then refers to it: rows 10 to 17 make eight, rows 19 and 20 make two.
  EXPECT_THAT(std::vector<std::string>(lines.end() - 7, lines.end()),
              ElementsAre("\f", "", kCol + "       1", "  ROW",
                          std::string(22, ' ') + "NEXT 8 ROWS ARE IDENTICAL WITH ROW 9.", row(18, "          9"),
                          std::string(22, ' ') + "NEXT 2 ROWS ARE IDENTICAL WITH ROW 18."));
}

TEST_F(MatrixTest, ElementNamesOfRowsAndColumns) {
  const std::vector<std::string> lines = print({{1, 2}, {3, 4}, {5, 6}}, 2, 132, 2, 'r', 1, 2);
  ASSERT_GE(lines.size(), 6u);
  // Names are centred in the 11-column field of their value, so "food" gets three blanks before it
  // and four after. "manufactures" has 12 characters and is cut to nine and "..", which fills the
  // field.
  EXPECT_EQ(lines[4], " No. Name" + std::string(11, ' ') + "food    manufactu..");
  EXPECT_EQ(lines[5], "   1 north             1.00       2.00");
}

TEST_F(MatrixTest, PagesWithHeadingsAndFooters) {
  rt::farray<rt::ftext<40>, 1> phead(1), mxhead(1), pfoot(1);
  phead(1) = "Page %1";
  mxhead(1) = "%C(The matrix%C)";
  pfoot(1) = "end of page %1";
  texts_.nphead = 1;
  texts_.phead = rt::farray_view<rt::ftext<40>, 1>(phead);
  texts_.nmxhead = 1;
  texts_.nemxhst = 1;
  texts_.mxhead = rt::farray_view<rt::ftext<40>, 1>(mxhead);
  texts_.npfoot = 1;
  texts_.pfoot = rt::farray_view<rt::ftext<40>, 1>(pfoot);
  pgefmt_[3] = 3;  // a new page first, and close the page at the end
  std::vector<std::vector<double>> m;
  for (int i = 1; i <= 20; ++i) m.push_back({static_cast<double>(i)});
  // Headings and rows get 11 lines of a page here. Page 1 has six heading lines and five rows,
  // page 2 four and seven. Page 3 could take rows 13 to 19 but stops at 17, and its 11 - 9 + 2 = 4
  // blank lines push the footer down.
  const std::vector<std::string> lines = print(m, 2, 40, 2, 'i', 0, 0, 15);
  // Pages of at most 15 lines, each closed by its footer.
  std::vector<std::vector<std::string>> pages(1);
  for (const std::string& l : lines) {
    if (l == "\f") pages.emplace_back();
    else pages.back().push_back(l);
  }
  ASSERT_EQ(pages.size(), 5u) << file_.str();
  EXPECT_TRUE(pages[0].empty());
  for (std::size_t p = 1; p < pages.size(); ++p) {
    EXPECT_LE(pages[p].size(), 15u) << p;
    EXPECT_EQ(pages[p].front(), "Page " + std::to_string(p));
    EXPECT_EQ(pages[p].back(), "end of page " + std::to_string(p));
  }
  // The matrix heading only at the first heading, centred in the width.
  const std::string heading = std::string(15, ' ') + "The matrix";
  // "The matrix" has 10 characters, so centring it in width 40 puts (40 - 10) / 2 = 15 blanks in
  // front.
  EXPECT_EQ(pages[1][2], heading);
  EXPECT_THAT(pages[2], ::testing::Not(::testing::Contains(heading)));
  // Rows 18 to 20 go to a new page together: row 20 would otherwise stand
  // alone on the last one.
  EXPECT_EQ(pages[3].size(), 1u + 3u + 5u + 4u + 1u);
  EXPECT_EQ(pgefmt_[2], 4);
  // Closing the last page leaves the current line at the 11 lines usable for headings and rows,
  // not at the full length of 15.
  EXPECT_EQ(pgefmt_[4], 11);
}

TEST_F(MatrixTest, ZeroDimensionAndRefusals) {
  // A preset page number shows that an empty matrix begins no page: it prints its message without
  // a form feed and leaves outfmt at 0.
  pgefmt_[2] = 7;
  EXPECT_THAT(print({}, 1), ElementsAre("", "", " This array has a zero dimension and hence contains no data.", " "));
  EXPECT_EQ(pgefmt_[2], 7);
  EXPECT_EQ(outfmt_[0], 0);

  // mxhead is still a null view, so the page length has to be refused before a heading text is
  // read.
  texts_.nmxhead = 12;
  EXPECT_EQ(exit_code_of([&] { print({{1}}, 2, 132, 2, 'r', 0, 0, 15); }), 1);
  EXPECT_EQ(errmes_.trimmed(), "E-Page length too small");
  texts_.nmxhead = 0;
  valfmt_[0] = 40;
  EXPECT_EQ(exit_code_of([&] { print({{1}}, 2); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-VALWID problem");
  // The width must be valid again, or the type check below would meet the width refusal instead.
  valfmt_[0] = 10;
  EXPECT_EQ(exit_code_of([&] { print({{1}}, 2, 132, 2, 'x'); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-Unexpected DTYPE: x");
}

}  // namespace
