// The report of empty and all-zero rows and columns, for the whole system
// ("eqs") and for a closure's left-hand side ("lhs").
#include "solver/print/empty_rows_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/manref/kxmanref.h"
#include "solver/output/two_forms_test_support.h"

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

using kx_testing::ints_of;
using kx_testing::names_of;

// One triplet of the matrix. Rows and columns count from 1, and the same place may be given more
// than once, since the check only collects marks per row and per column.
struct entry {
  std::int32_t row, col;
  float value;
};

// Sets REG (north, south; names known) and IND (3, names unknown);
// variables p(REG), x, q(REG,IND); equations E_p(REG), E_s, E_q(REG):
// five rows, nine components.
struct report_run {
  kx_testing::fresh_run run;
  rt::errmes_t e;
  // The set sizes explain the component counts further down: p has 2, x has 1 and q has 2 * 3 = 6.
  // In `elad`, 1 is where the names of REG start in `stel`; IND has no names there and carries 0.
  rt::farray<std::int32_t, 1> ssz = ints_of({2, 3}), elad = ints_of({1, 0});
  rt::farray<char, 1> stelst{2};
  rt::farray<rt::ftext<12>, 1> stel{2};
  kx_testing::names15 vnam = names_of({"p", "x", "q"});
  // The set lists run on from variable to variable, with `vcnind` telling how many belong to each:
  // 1 for p(REG), none for x, then 1 and 2 for q(REG,IND).
  rt::farray<std::int32_t, 1> ncomp = ints_of({2, 1, 6}), vcnind = ints_of({1, 0, 2}), vcstn = ints_of({1, 1, 2});
  // With `endcmp` equal to `ncomp` every component is endogenous and `endlst` has nothing to list.
  // The left-hand side tests overwrite both to describe a closure.
  rt::farray<std::int32_t, 1> endcmp = ints_of({2, 1, 6}), endlst = ints_of({}, 4);
  rt::farray<rt::ftext<20>, 1> eqnam{3};
  // Read the same way as the variables' lists: E_p and E_q have one index each, both over set 1,
  // and E_s has none. The rows are therefore 1 and 2 for E_p, 3 for E_s, 4 and 5 for E_q.
  rt::farray<std::int32_t, 1> eqnind = ints_of({1, 0, 1}), eqstn = ints_of({1, 1});
  rt::farray<char, 1> eqstat{3};
  bool rowne = false, rowaez = false, colne = false, colaez = false;

  report_run() {
    stelst(1) = 'k', stelst(2) = 'u';
    stel(1) = "north", stel(2) = "south";
    eqnam(1) = "E_p", eqnam(2) = "E_s", eqnam(3) = "E_q";
    for (std::int32_t i = 1; i <= 3; ++i) eqstat(i) = 'c';
    kxmanref::state.use_kxmanref = false;  // the references as plain texts
  }
  // The switch is global and outlives this object, so it is set to true again for whatever runs
  // next in the same process.
  ~report_run() { kxmanref::state.use_kxmanref = true; }

  // Calls eqrcz2 on the fixture's tables and leaves the four flags in the members. `tables` drives
  // the set, element and equation switches together, so rows are named by text when it is true and
  // by number when it is false. A `dmrwpt` of 0 stands for nrow + 2, the smallest length that is
  // accepted. The default `mmnvr2` of 3 agrees with the variable capacity passed below.
  void report(std::string_view type, std::int32_t nrow, std::int32_t ncol, const std::vector<entry>& entries,
              bool tables, bool vcarav, std::int32_t mmnvr2 = 3, std::int32_t dmrwpt = 0) {
    const auto nz = static_cast<std::int32_t>(entries.size());
    // At least one element is allocated even for an empty entry list; the count passed on is still
    // nz, so the spare element is not read.
    rt::farray<float, 1> coef(std::max(nz, 1));
    rt::farray<std::int32_t, 1> row(std::max(nz, 1)), col(std::max(nz, 1)), none(1);
    for (std::int32_t k = 1; k <= nz; ++k) {
      const entry& en = entries[static_cast<std::size_t>(k - 1)];
      coef(k) = en.value, row(k) = en.row, col(k) = en.col;
    }
    // The first two nz fill parameters that eqrcz2 ignores; the third is the real entry count. The
    // one-element `none` can stand for both pointer arrays because only their declared lengths are
    // tested.
    eqrcz2(nrow, ncol, type, nz, nz, nz, coef, row, col, 3, 3, vnam, ncomp, endcmp, 4, endlst, vcarav, mmnvr2, vcnind,
           3, vcstn, tables, 2, 2, ssz, stelst, elad, tables, 2, stel, tables, 3, 3, eqnam, eqnind, eqstat, true, 2,
           eqstn, dmrwpt > 0 ? dmrwpt : nrow + 2, none, ncol + 2, none, rowne, rowaez, colne, colaez, e);
  }
};

// A row without entries also lacks a nonzero entry, so it is found by both row passes:
// E_p("south") is listed under each heading. Columns behave alike, which is why 3 alone is
// followed by 2-3. Columns go by number here although the tables are given, because "eqs" does not
// use variable texts.
TEST(EmptyRowsReportTest, WholeSystemWithEquationTexts) {
  report_run r;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Row 2 has no entries; row 3 only an explicit zero and a negative zero;
  // row 4 only a value that is not a number (nonzero). Column 3 is empty,
  // column 2 holds only a zero.
  r.report("eqs", 5, 9,
           {{1, 1, 1.0f}, {3, 2, 0.0f}, {3, 4, -0.0f}, {4, 4, nan}, {5, 5, 2.0f}, {5, 6, 1.0f}, {5, 7, 1.0f},
            {5, 8, 1.0f}, {5, 9, 1.0f}},
           true, false);
  EXPECT_TRUE(r.rowne && r.rowaez && r.colne && r.colaez);
  // Two backslashes and an n in a message start a new line, and each output line gains one leading
  // blank. A heading that opens with that mark thus gives " " and then its text. The manual
  // reference appears twice because two references are requested with the same fallback text.
  const std::vector<std::string> expected = {
      " ",
      "  %% SERIOUS PROBLEM.",
      "   Each of the following equations has no coefficients shown:",
      R"(    E_p("south"))",
      "   This makes it IMPOSSIBLE TO CARRY OUT A SIMULATION",
      "    using this Equations file since any LHS Matrix will be",
      "    structurally singular.",
      "   [see sections 15.1 and 15.2 of KXD-3]",
      "   [see sections 15.1 and 15.2 of KXD-3]",
      " ",
      "  %% SERIOUS PROBLEM.",
      "   In each of the following equations, the",
      "    only coefficients shown are zero.",
      R"(    E_p("south"))",
      "    E_s",
      "   This makes it IMPOSSIBLE TO CARRY OUT A SIMULATION",
      "    using this Equations file since any LHS Matrix will be",
      "    numerically singular and may be structurally singular.",
      "   [see sections 15.1 and 15.2 of KXD-3]",
      "   [see sections 15.1 and 15.2 of KXD-3]",
      " ",
      "  FOR INFORMATION ONLY",
      "   Each of the following columns has no coefficients shown.",
      "  3",
      "   In a simulation, the corresponding components of the",
      "    relevant variables must be made EXOGENOUS.",
      " ",
      "   Look at a map of the variables (use the program Tallox",
      "    to produce such a map) to see which components of",
      "    which variables these numbers correspond to.",
      " ",
      "  FOR INFORMATION ONLY",
      "   In each of the following columns,",
      "    the only coefficients shown are zero.",
      "  2-3",
      "   In a simulation, the corresponding components of the",
      "    relevant variables must be made EXOGENOUS.",
      " ",
      "   Look at a map of the variables (use the program Tallox",
      "    to produce such a map) to see which components of",
      "    which variables these numbers correspond to.",
  };
  EXPECT_THAT(r.run.out_lines(), ElementsAreArray(expected));
}

// Without the tables rows are collected into a number list, where neighbours are joined, so rows 3
// and 4 print as 3-4. Columns of a left-hand side still get a text each, in the plainer form that
// gives the variable and a component number.
TEST(EmptyRowsReportTest, LeftHandSideWithRowNumbersAndColumnTexts) {
  report_run r;
  // The closure: p endogenous, x exogenous, q endogenous in components 2 and 5.
  r.endcmp = ints_of({2, 0, 2});
  // Only q is partly endogenous, so only its components are listed. Columns 1 and 2 are the
  // components of p, x adds none, and columns 3 and 4 are components 2 and 5 of q.
  r.endlst = ints_of({2, 5}, 4);
  // Row 3 and column 3 are empty; row 4 and column 4 hold only zeros.
  r.report("lhs", 4, 4, {{1, 1, 1.0f}, {2, 2, 1.0f}, {2, 4, 0.0f}, {4, 1, 0.0f}}, false, false);
  EXPECT_TRUE(r.rowne && r.rowaez && r.colne && r.colaez);
  const std::vector<std::string> expected = {
      " ",
      "  %% SERIOUS PROBLEM.",
      "   The endogenous part of each of the following equations has ",
      "    no coefficients shown:",
      "  3",
      "   This makes it IMPOSSIBLE TO CARRY OUT A SIMULATION",
      "    using this closure since the LHS Matrix is",
      "    structurally singular.",
      "   [see sections 15.1 and 15.2 of KXD-3]",
      "   [see sections 15.1 and 15.2 of KXD-3]",
      " ",
      "   Look at a map of the equations (use the program Tallox",
      "    to produce such a map) to see which equations in",
      "    your Nimro Input file these numbers correspond to.",
      "    (Equation numbers in that map are the same as",
      "     equation or row numbers in the LHS Matrix.)",
      " ",
      "  %% SERIOUS PROBLEM.",
      "   In the endogenous part of each of the following equations, the",
      "    only coefficients shown are zero.",
      "  3-4",
      "   This makes it IMPOSSIBLE TO CARRY OUT A SIMULATION",
      "    using this closure since the LHS Matrix is",
      "    numerically singular and may be structurally singular.",
      "   [see sections 15.1 and 15.2 of KXD-3]",
      "   [see sections 15.1 and 15.2 of KXD-3]",
      " ",
      "   Look at a map of the equations (use the program Tallox",
      "    to produce such a map) to see which equations in",
      "    your Nimro Input file these numbers correspond to.",
      "    (Equation numbers in that map are the same as",
      "     equation or row numbers in the LHS Matrix.)",
      " ",
      "  %% SERIOUS PROBLEM.",
      "   Each of the following columns in the LHS Matrix has no ",
      "    coefficients shown.",
      R"(    Variable "q", component number 2)",
      "   This means the LHS Matrix is structurally singular.",
      "   [See sections 15.1 and 15.2 of KXD-3]",
      "   [See sections 15.1 and 15.2 of KXD-3]",
      " ",
      "  %% SERIOUS PROBLEM.",
      "   In each of the following columns on the LHS,",
      "    the only coefficients shown are zero.",
      R"(    Variable "q", component number 2)",
      R"(    Variable "q", component number 5)",
      "   This means the LHS Matrix is numerically singular, and may be structurally singular.",
      "   [see sections 15.1 and 15.2 of KXD-3]",
      "   [see sections 15.1 and 15.2 of KXD-3]",
  };
  EXPECT_THAT(r.run.out_lines(), ElementsAreArray(expected));
}

// Same closure as in the test before, but with the set and element tables and `vcarav` on, so that
// a column is named by its elements instead of a component number.
TEST(EmptyRowsReportTest, ColumnsOfTheLeftHandSideByTheirElements) {
  report_run r;
  r.endcmp = ints_of({2, 0, 2});
  r.endlst = ints_of({2, 5}, 4);
  // Only column 4 (component 5 of q) is empty.
  r.report("lhs", 4, 4, {{1, 1, 1.0f}, {2, 2, 1.0f}, {3, 3, 1.0f}, {4, 1, 1.0f}}, true, true);
  EXPECT_FALSE(r.rowne || r.rowaez);
  // No zero value was given for column 4, yet `colaez` is set too: the second column pass looks
  // only for a missing nonzero mark.
  EXPECT_TRUE(r.colne && r.colaez);
  // The first index runs fastest, so component 5 of q is 1 + (3 - 1) * 2: element 1 of REG and
  // element 3 of IND. IND has no names, hence the bare 3. The newlines on both sides make the
  // match cover a whole line.
  EXPECT_THAT(r.run.out(), HasSubstr("\n" R"(    q("north",3))" "\n"));
}

// Every pass finishes its number list even when nothing was added, so the empty output also shows
// that finishing an unused list prints nothing.
TEST(EmptyRowsReportTest, SoundMatrixPrintsNothing) {
  report_run r;
  r.report("lhs", 2, 2, {{1, 2, 1.0f}, {2, 1, -1.0f}}, true, true);
  EXPECT_FALSE(r.rowne || r.rowaez || r.colne || r.colaez);
  EXPECT_THAT(r.run.out(), IsEmpty());
}

TEST(EmptyRowsReportTest, CallerDefectsStop) {
  // `mmnvr2` and `dmrwpt` are handed to report(), where a `dmrwpt` of 0 means the accepted
  // default. `code` is the expected exit code: 4 for an internal error, 1 for an ordinary one.
  struct defect {
    const char* what;
    std::string_view type;
    std::vector<entry> entries;
    std::int32_t mmnvr2, dmrwpt, code;
    const char* message;
  };
  // Each case breaks one condition and keeps the others valid, so the message identifies the test
  // that fired. The matrix is 2 x 2: a row pointer length of 3 is one short of the required 4, and
  // column 3 is the first one outside.
  const std::vector<defect> cases = {
      {"unknown type", "abc", {{1, 1, 1.0f}}, 3, 0, 4, "E-Unexpected type"},
      {"capacities apart", "lhs", {{1, 1, 1.0f}}, 4, 0, 4, "E-MMNVR2 problem"},
      {"row pointers too short", "lhs", {{1, 1, 1.0f}}, 3, 3, 1, "E-DMRWPT too small"},
      {"row 0", "lhs", {{0, 1, 1.0f}}, 3, 0, 4, "lies outside the matrix"},
      {"column beyond the columns", "lhs", {{1, 3, 1.0f}}, 3, 0, 4, "lies outside the matrix"},
  };
  for (const defect& d : cases) {
    SCOPED_TRACE(d.what);
    // A new fixture for each case gives it its own output, so a message printed for an earlier
    // case cannot satisfy the search below.
    report_run r;
    // `vcarav` is true throughout because the two variable capacities are compared only then; with
    // false the second case would not stop.
    EXPECT_EQ(kx_testing::exit_code_of([&] { r.report(d.type, 2, 2, d.entries, false, true, d.mmnvr2, d.dmrwpt); }),
              d.code);
    EXPECT_THAT(r.run.out(), HasSubstr(d.message));
  }
}

}  // namespace
