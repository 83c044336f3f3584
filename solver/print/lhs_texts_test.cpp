/*
 * Checks the row and column texts against small hand-made tables in which each expected name can
 * be worked out by counting. Each fixture owns the tables and wraps the long call in text(), which
 * also checks the returned length against the text itself. The cases cover known and unknown
 * element names, skipped blocks, partly endogenous variables, the texts used without tables, and
 * the numbers just outside each range.
 */
#include "solver/print/lhs_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

// Sets REG (north, south; names known) and IND (3, names unknown);
// equations E_price(REG), E_scalar, E_other(REG) (not condensed),
// E_trade(REG,IND).
class Kxeqn0Test : public ::testing::Test {
 protected:
  Kxeqn0Test() : stel_(2), eqnam_(4) {
    stel_(1) = "north", stel_(2) = "south";
    const char* names[] = {"E_price", "E_scalar", "E_other", "E_trade"};
    for (std::int32_t e = 1; e <= 4; ++e) eqnam_(e) = names[e - 1];
  }
  // `available` feeds only stav; the element and equation tables are always announced as present,
  // so false shows that one missing table is enough for the plain text.
  std::string text(std::int32_t row, bool useqst, bool available = true) {
    rt::ftext<128> chr;
    std::int32_t len = 0;
    kxeqn0(row, available, 2, 2, rt::farray_view<std::int32_t, 1>(ssz_, 2), rt::farray_view<char, 1>(stelst_, 2),
           rt::farray_view<std::int32_t, 1>(elad_, 2), true, 2, rt::farray_view<rt::ftext<12>, 1>(stel_), true, 4, 4,
           rt::farray_view<rt::ftext<20>, 1>(eqnam_), rt::farray_view<std::int32_t, 1>(eqnind_, 4),
           rt::farray_view<char, 1>(eqstat_, 4), useqst, 4, rt::farray_view<std::int32_t, 1>(eqstn_, 4), chr, len,
           errmes_.ref());
    EXPECT_EQ(rt::len_trim(chr.view()), static_cast<std::size_t>(len));
    return std::string(chr.view().substr(0, static_cast<std::size_t>(len)));
  }
  kx_testing::fresh_run run_;
  rt::errmes_t errmes_;
  // eqstn holds the quantifiers of all equations end to end: REG for E_price, none for E_scalar,
  // REG for E_other, then REG and IND for E_trade. elad gives the 1-based start of a set's names
  // in stel, and IND has none.
  std::int32_t ssz_[2] = {2, 3}, elad_[2] = {1, 0}, eqnind_[4] = {1, 0, 1, 2}, eqstn_[4] = {1, 1, 1, 2};
  char stelst_[2] = {'k', 'u'}, eqstat_[4] = {'c', 'c', 'o', 'c'};
  rt::farray<rt::ftext<12>, 1> stel_;
  rt::farray<rt::ftext<20>, 1> eqnam_;
};

TEST_F(Kxeqn0Test, RowsThroughTheBlocks) {
  struct row_case {
    std::int32_t row;
    bool useqst;
    const char* text;
  };
  // With the status filter the blocks hold 2, 1 and 6 rows, so row 4 is the first of E_trade and
  // row 9 its last. Without it E_other takes rows 4 and 5, and E_trade begins at row 6.
  const std::vector<row_case> cases = {
      {1, true, R"(E_price("north"))"},   {2, true, R"(E_price("south"))"},   {3, true, "E_scalar"},
      {4, true, R"(E_trade("north",1))"}, {9, true, R"(E_trade("south",3))"}, {4, false, R"(E_other("north"))"},
      {6, false, R"(E_trade("north",1))"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(c.row, c.useqst), c.text) << c.row << " " << c.useqst;
  EXPECT_EQ(text(7, true, false), "number 7");
}

TEST_F(Kxeqn0Test, RowBeyondTheBlocksStops) {
  // The counted blocks hold 2 + 1 + 6 = 9 rows, so 0 and 10 are the nearest numbers outside.
  for (std::int32_t row : {0, 10}) {
    EXPECT_EQ(kx_testing::exit_code_of([&] { text(row, true); }), 4) << row;
    EXPECT_EQ(errmes_.trimmed(), "E-EQBLNO problem no 1");
  }
}

}  // namespace

namespace {

// Variables p(REG), x (scalar), q(REG,IND) and a blank name; in the closure
// p is endogenous, x exogenous, q endogenous in components 2 and 5 and the
// blank-named variable wholly endogenous.
class EqdvlhTest : public ::testing::Test {
 protected:
  EqdvlhTest() : stel_(2), vnam_(4) {
    stel_(1) = "north", stel_(2) = "south";
    const char* names[] = {"p", "x", "q", ""};
    for (std::int32_t v = 1; v <= 4; ++v) vnam_(v) = names[v - 1];
  }
  // `available` feeds only vcarav here; the set and element tables stay available.
  std::string text(std::int32_t col, bool available = true) {
    rt::ftext<128> chr;
    std::int32_t len = 0;
    eqdvlh(col, 4, 4, rt::farray_view<rt::ftext<15>, 1>(vnam_), rt::farray_view<std::int32_t, 1>(ncomp_, 4),
           rt::farray_view<std::int32_t, 1>(endcmp_, 4), 2, rt::farray_view<std::int32_t, 1>(endlst_, 2), available,
           rt::farray_view<std::int32_t, 1>(vcnind_, 4), 3, rt::farray_view<std::int32_t, 1>(vcstn_, 3), true, 2, 2,
           rt::farray_view<std::int32_t, 1>(ssz_, 2), rt::farray_view<char, 1>(stelst_, 2),
           rt::farray_view<std::int32_t, 1>(elad_, 2), true, 2, rt::farray_view<rt::ftext<12>, 1>(stel_), chr, len,
           errmes_.ref());
    EXPECT_EQ(rt::len_trim1(chr.view()), static_cast<std::size_t>(len));
    return std::string(chr.view().substr(0, static_cast<std::size_t>(len)));
  }
  kx_testing::fresh_run run_;
  rt::errmes_t errmes_;
  // endcmp against ncomp decides how a variable is read: 2 of 2 for p and 1 of 1 for the blank
  // name are whole, 0 of 1 for x gives no column, and 2 of 6 for q sends the lookup to endlst,
  // whose two entries belong to q alone.
  std::int32_t ssz_[2] = {2, 3}, elad_[2] = {1, 0}, ncomp_[4] = {2, 1, 6, 1}, endcmp_[4] = {2, 0, 2, 1},
               endlst_[2] = {2, 5}, vcnind_[4] = {1, 0, 2, 0}, vcstn_[3] = {1, 1, 2};
  char stelst_[2] = {'k', 'u'};
  rt::farray<rt::ftext<12>, 1> stel_;
  rt::farray<rt::ftext<15>, 1> vnam_;
};

TEST_F(EqdvlhTest, ColumnsThroughTheEndogenousComponents) {
  struct col_case {
    std::int32_t col;
    bool available;
    const char* text;
  };
  // Column 4 is the second column of q, so endlst gives component 5. The first set runs fastest,
  // so 5 is ("north",3) and 2 is ("south",1).
  const std::vector<col_case> cases = {
      {1, true, R"(p("north"))"},
      {2, true, R"(p("south"))"},
      // x has no columns; q's columns are its components 2 and 5.
      {3, true, R"(q("south",1))"},
      {4, true, R"(q("north",3))"},
      {2, false, R"(Variable "p", component number 2)"},
      {4, false, R"(Variable "q", component number 5)"},
      {5, false, R"(Variable " ", component number 1)"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(c.col, c.available), c.text) << c.col << " " << c.available;
}

TEST_F(EqdvlhTest, ColumnBeyondTheVariablesStops) {
  // The variables have 2 + 0 + 2 + 1 = 5 columns, so 0 and 6 lie just outside.
  for (std::int32_t col : {0, 6}) {
    EXPECT_EQ(kx_testing::exit_code_of([&] { text(col); }), 4) << col;
    EXPECT_EQ(errmes_.trimmed(), "E-variable number not found");
  }
}

}  // namespace
