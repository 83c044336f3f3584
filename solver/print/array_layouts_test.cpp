#include "solver/print/array_layouts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "solver/output/text_test_support.h"

namespace {

using ::testing::ElementsAre;
using kx_testing::exit_code_of;
using kx_testing::lines_of;

constexpr std::int32_t kUnit = 47;

// Sets: 1 REG (north, south), 2 COM (food, cars), 3 a set without names.
class StringLineTest : public kx_testing::TextFileTest {
 protected:
  StringLineTest() : stel_(4) {
    const char* names[] = {"north", "south", "food", "cars"};
    for (int i = 0; i < 4; ++i) stel_(i + 1) = names[i];
    kx_output::attach_unit(kUnit, &file_);
  }
  ~StringLineTest() override { kx_output::detach_unit(kUnit); }

  // Writes string `n` of `strings` with file length `lenfile` and returns
  // the line.
  std::string line(std::int64_t n, const std::vector<std::int64_t>& args, std::int32_t lenmem, std::int32_t lenfile,
                   std::int32_t charstpos = 1) {
    std::int64_t argpos[15];
    std::fill(std::begin(argpos), std::end(argpos), 1);
    for (std::size_t i = 0; i < args.size(); ++i) argpos[i] = args[i];
    file_.str("");
    wronestring(kUnit, n, static_cast<std::int64_t>(strings_.size()),
                rt::farray_view<char, 1>(strings_.data(), static_cast<std::int64_t>(strings_.size())), charstpos,
                lenmem, lenfile, static_cast<std::int32_t>(args.size()), rt::farray_view<std::int64_t, 1>(argpos, 15),
                rt::farray_view<std::int32_t, 1>(setno_, 15), 3, rt::farray_view<char, 1>(stelst_, 3),
                rt::farray_view<std::int64_t, 1>(elad_, 3), 4, 12, rt::farray_view<rt::ftext<12>, 1>(stel_),
                errmes_.ref());
    const std::vector<std::string> l = lines_of(file_.str());
    EXPECT_EQ(l.size(), 1u);
    return l.empty() ? "" : l[0];
  }

  std::ostringstream file_;
  std::string strings_;
  std::int32_t setno_[15] = {1, 2, 3};
  char stelst_[3] = {'k', 'k', ' '};
  std::int64_t elad_[3] = {1, 3, 1};
  rt::farray<rt::ftext<12>, 1> stel_;
};

TEST_F(StringLineTest, StringThenItsElements) {
  // Four strings of 12 characters of a REG x COM coefficient.
  strings_ = "first stringsecond      third       fourth str  ";
  // Two arguments: the names in brackets, after the string's 12 columns,
  // two blanks, "!" and two blanks.
  EXPECT_EQ(line(1, {1, 1}, 12, 12), "first string  !  (north:food)");
  EXPECT_EQ(line(4, {2, 2}, 12, 12), "fourth str    !  (south:cars)");
  // One argument: the name alone; a set without names gives the position.
  EXPECT_EQ(line(2, {2}, 12, 12), "second        !  south");
  setno_[0] = 3;
  EXPECT_EQ(line(3, {2}, 12, 12), "third         !  2");
  setno_[0] = 1;
  // Shorter on the file: cut there; the strings lie the file length apart.
  EXPECT_EQ(line(2, {1, 2}, 12, 6), "string  !  (north:cars)");
  // Shorter in memory than on the file: padded, "!" in the same column.
  EXPECT_EQ(line(1, {1, 1}, 4, 12), "firs          !  (north:food)");
  // From a later first character.
  EXPECT_EQ(line(1, {1, 1}, 6, 12, 7), "string        !  (north:food)");
}

TEST_F(StringLineTest, PositionGuards) {
  strings_ = "abcdefgh";
  EXPECT_EQ(exit_code_of([&] { line(0, {1}, 4, 4); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-Expect SkipPosCharArray at least 0");
  EXPECT_EQ(exit_code_of([&] { line(3, {1}, 4, 4); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-SizeStringCharArray problem");
  EXPECT_THAT(lines_of(file_.str()), ::testing::IsEmpty());
}


// The layouts of one 3 x 2 matrix of a REG x COM coefficient (REG: north,
// south, east; COM: food, cars).
class LayoutTest : public StringLineTest {
 protected:
  LayoutTest() {
    const char* names[] = {"north", "south", "east", "food", "cars"};
    stel_ = rt::farray<rt::ftext<12>, 1>(5);
    for (int i = 0; i < 5; ++i) stel_(i + 1) = names[i];
    elad_[1] = 4;
    sets_.mmnst = 3;
    sets_.stelst = rt::farray_view<char, 1>(stelst_, 3);
    sets_.elad = rt::farray_view<std::int64_t, 1>(elad_, 3);
    sets_.mmel = 5;
    sets_.lenstringsinstel = 12;
    sets_.stel = rt::farray_view<rt::ftext<12>, 1>(stel_);
    walk_.actun = kUnit;
    walk_.csdim = 2;
    walk_.rqdim = 2;
    walk_.rqsz = {0, 3, 2};
    walk_.rqmap = {0, 1, 2};
    walk_.stn = {0, 1, 2};
    walk_.orst = {1, 1, 1};
    walk_.thisargposarray.fill(1);
    walk_.setnoarray = rt::farray_view<std::int32_t, 1>(setno_, 15);
    walk_.usesei = true;
    walk_.addlab = true;
    strings_ = "s1  s2  s3  s4  s5  s6  ";
    src_.usechararray = true;
    src_.sizechararray = static_cast<std::int64_t>(strings_.size());
    src_.chararray = rt::farray_view<char, 1>(strings_.data(), src_.sizechararray);
    src_.lenstringsinmemory = 4;
    src_.lenstringstoreadorwrite = 4;
  }
  void numbers() {
    src_ = layout_source{};
    src_.usesinglearray = true;
    src_.sizesinglearray = 6;
    src_.singlearray = rt::farray_view<float, 1>(values_, 6);
  }
  std::vector<std::string> columns() {
    file_.str("");
    write_matrix_columns(walk_, src_, sets_, errmes_.ref());
    return lines_of(file_.str());
  }
  std::vector<std::string> rows() {
    file_.str("");
    write_matrix_rows(walk_, src_, sets_, errmes_.ref());
    return lines_of(file_.str());
  }
  layout_walk walk_;
  layout_source src_;
  layout_sets sets_;
  float values_[6] = {1, 2, 3, 4, 5, 6};
};

TEST_F(LayoutTest, StringsByColumn) {
  EXPECT_THAT(columns(), ElementsAre("! The entries in column 1 of this matrix", "s1    !  (north:food)",
                                     "s2    !  (south:food)", "s3    !  (east:food)",
                                     "! The entries in column 2 of this matrix", "s4    !  (north:cars)",
                                     "s5    !  (south:cars)", "s6    !  (east:cars)"));
  EXPECT_EQ(walk_.skpwk, 6);
  EXPECT_FALSE(walk_.begmat);
  EXPECT_EQ(walk_.meln[2], 2);
}

TEST_F(LayoutTest, StringsByRow) {
  EXPECT_THAT(rows(), ElementsAre("! The entries in row #1 of this matrix", "s1    !  (north:food)",
                                  "s4    !  (north:cars)", "! The entries in row #2 of this matrix",
                                  "s2    !  (south:food)", "s5    !  (south:cars)",
                                  "! The entries in row #3 of this matrix", "s3    !  (east:food)",
                                  "s6    !  (east:cars)"));
  EXPECT_EQ(walk_.skpwk, 0);  // the caller advances past the matrix
  EXPECT_EQ(walk_.meln[1], 3);
}

TEST_F(LayoutTest, NumbersByColumnAndByRow) {
  numbers();
  std::vector<std::string> c = columns();
  walk_.skpwk = 0;
  walk_.begmat = true;
  std::vector<std::string> r = rows();
  // One kxoardie call a column: consecutive values labelled with the column
  // element; one a row: every third value labelled with the row element.
  EXPECT_THAT(c, ElementsAre("", "! %1=north           south           east",
                             "  1.0000000       2.0000000       3.0000000    ! %2=food",
                             "  4.0000000       5.0000000       6.0000000    ! %2=cars"));
  EXPECT_THAT(r, ElementsAre("", "! %2=food            cars", "  1.0000000       4.0000000    ! %1=north",
                             "  2.0000000       5.0000000    ! %1=south", "  3.0000000       6.0000000    ! %1=east"));
}


// The spreadsheet layouts: the shape of a line, then the lines.
TEST_F(LayoutTest, SheetShape) {
  struct Case {
    std::int32_t rows, cols, rqdim, mcprow;
    bool ssel;
    bool c1rlab;
    std::int32_t mxprow, numler;
  };
  const Case cases[] = {
      {3, 2, 2, 0, true, true, 2, 1},     // no limit: a whole row a line
      {3, 12, 2, 84, false, true, 5, 3},  // (84 - 1) / 16: lines of 5, 5 and 2
      {3, 12, 2, 84, true, true, 2, 6},   // (84 - 52) / 16 with labels
      {3, 12, 2, 60, true, true, 1, 12},  // (60 - 52) / 16 is 0: one value a line
      {1, 1, 1, 0, true, false, 1, 1},    // one element of a set without names
  };
  for (const Case& c : cases) {
    walk_.rqsz = {0, c.rows, c.cols};
    walk_.rqdim = c.rqdim;
    walk_.stn[1] = c.rqdim == 1 ? 3 : 1;
    const sheet_shape s = sheet_layout(walk_, sets_, c.ssel, c.mcprow);
    EXPECT_EQ(s.c1rlab, c.c1rlab) << c.cols << " " << c.mcprow;
    EXPECT_EQ(s.mxprow, c.mxprow) << c.cols << " " << c.mcprow;
    EXPECT_EQ(s.numler, c.numler) << c.cols << " " << c.mcprow;
  }
  // A vector of one element of a set with names is labelled.
  walk_.rqsz = {0, 1, 1};
  walk_.rqdim = 1;
  walk_.stn[1] = 1;
  EXPECT_TRUE(sheet_layout(walk_, sets_, true, 0).c1rlab);
}

TEST_F(LayoutTest, SheetLines) {
  numbers();
  const auto sheet = [&](bool ssel, std::int32_t mcprow, std::string_view csexp = "COEF(REG,COM)",
                         bool made = true) {
    file_.str("");
    const sheet_shape s = sheet_layout(walk_, sets_, ssel, mcprow);
    write_matrix_sheet(walk_, src_, sets_, s, ssel, ',', csexp, made);
    return lines_of(file_.str());
  };
  // "sso": values only.
  EXPECT_THAT(sheet(false, 0), ElementsAre("1.0000000,4.0000000", "2.0000000,5.0000000", "3.0000000,6.0000000"));
  // "sse" with labels: the heading line, then the rows' element names.
  EXPECT_THAT(sheet(true, 0), ElementsAre("COEF(REG,COM),food,cars", "north,1.0000000,4.0000000",
                                          "south,2.0000000,5.0000000", "east,3.0000000,6.0000000"));
  // One value a line: continuation lines start with an empty label; every
  // heading line repeats its first cell; a long heading text is cut.
  const std::string longhead(60, 'H');
  EXPECT_THAT(sheet(true, 60, longhead),
              ElementsAre(longhead.substr(0, 47) + ".. ,food", longhead.substr(0, 47) + ".. ,cars", "north,1.0000000",
                          ",4.0000000", "south,2.0000000", ",5.0000000", "east,3.0000000", ",6.0000000"));
  EXPECT_EQ(sheet(true, 0, "", false).front(), "Unknown_Name,food,cars");
  // Rows of a set without names are numbered; columns of such a set get no
  // heading line.
  walk_.stn = {0, 3, 3};
  EXPECT_THAT(sheet(true, 0), ElementsAre("#1,1.0000000,4.0000000", "#2,2.0000000,5.0000000", "#3,3.0000000,6.0000000"));
}

TEST_F(LayoutTest, SheetValueCells) {
  walk_.rqsz = {0, 1, 2};
  const auto row = [&](bool ssel) {
    file_.str("");
    write_matrix_sheet(walk_, src_, sets_, sheet_layout(walk_, sets_, ssel, 0), ssel, ';', "C", true);
    return lines_of(file_.str()).back();
  };
  std::int32_t ints[2] = {7, -12};
  src_ = layout_source{};
  src_.useintarray = true;
  src_.sizeintarray = 2;
  src_.intarray = rt::farray_view<std::int32_t, 1>(ints, 2);
  EXPECT_EQ(row(false), "         7;       -12");
  EXPECT_EQ(row(true), "north;7;-12");
  double dbl[2] = {0.1234567890123456789, -2.5e12};
  src_ = layout_source{};
  src_.usedoublearray = true;
  src_.sizedoublearray = 2;
  src_.doublearray = rt::farray_view<double, 1>(dbl, 2);
  // Without labels all 15 digits are kept.
  EXPECT_EQ(row(false), "0.123456789012346;-2500000000000.00");
  EXPECT_EQ(row(true), "north;0.1234568;-2.5000000E+12");
  // Strings are cells of their own.
  src_ = layout_source{};
  std::string text = "ab  cdef";
  src_.usechararray = true;
  src_.sizechararray = 8;
  src_.chararray = rt::farray_view<char, 1>(text.data(), 8);
  src_.lenstringsinmemory = 4;
  src_.lenstringstoreadorwrite = 4;
  EXPECT_EQ(row(false), "ab;cdef");
}

}  // namespace
