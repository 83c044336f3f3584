// The submatrix routines and blocks m00058 to m00062 (with the routines of
// E_qxwcom and E_qmwreg that m00063 runs) through the routine runner: every
// routine against the frame's contract and the equations' and variables'
// numbers, the worked cases of each equation against bit patterns derived
// by hand, and the blocks' chain against a synthetic statement file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/program/frame/model_tables.h"
#include "model/program/frame/observer.h"
#include "model/program/runner/runner.h"
#include "model/program/storage/storage_engine.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/submatrix_case_text.h"
#include "model/voskuv7-dv/submatrix_chain_fixture.h"
#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/model/aritherror.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/lu/ngmnz.h"
#include "solver/model/testsupport/submatrix_records.h"
#include "solver/runctl/file_test_support.h"
#include "solver/steps/ngcsm2.h"

namespace {

using voskuv7_dv_testing::float_bits;

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A case file of one routine, built from plain values.
class trade_case : public voskuv7_dv_testing::basic_submatrix_case<trade_case> {
 public:
  // The base class takes trade_case itself as its parameter, so a chain of setters still yields a
  // trade_case and a whole case can be written as one expression. The routine's name goes in
  // twice, once inside the heading text and once on its own.
  explicit trade_case(const std::string& routine) : basic_submatrix_case("routine " + routine, routine) {}
};

// Common ground of the routine tests: a case is built as plain text, run through the runner, and
// its output lines are compared with the expected ones. Values are compared as the hexadecimal bit
// patterns of floats, so a test also tells -0.0 from +0.0 and sees a difference in the last bit.
class TradeSubmatrices : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  // Both resets clear state that outlives a test object, so sizes, coefficients and counts of one
  // test do not reach the next. They run once per test and not between the cases inside one test,
  // so a case has to set what its routine reads.
  void TearDown() override {
    model_program::storage::reset_state();
    frame::tables::reset();
  }
  // The case is turned into text and read back rather than handed over as an object, so the tests
  // take the same way in as a case file would. The routine to run is looked up by name in the full
  // voskuv7_dv table.
  static std::vector<std::string> result(const trade_case& c) {
    std::istringstream in(c.str());
    return runner::run_case(runner::read_case(in), voskuv7_dv::routines());
  }
  // The runner's lines of a routine that ends without an error.
  static std::vector<std::string> clean(const std::string& routine, std::vector<std::string> rows) {
    // Puts the two leading records in front of the given rows. The rows must end with the count
    // record, because nothing is added behind them. A routine that reports an error or a division
    // by zero differs in the second line and fails the comparison.
    std::vector<std::string> want = {"fxresult 1", "routine " + routine + " ier 0 nzdz 0 nndz 0"};
    want.insert(want.end(), rows.begin(), rows.end());
    return want;
  }
};

// ---- every routine against the frame and the model's numbers ----

// The equations (statement, equation and condensed-equation numbers) and
// variables (variable and condensed-variable numbers) of these routines.
struct trade_equation {
  // igno and eqno are compared with the routine's identity and with the error state after a run.
  // ceqno is the row index of the routine's count cell, and is also printed in the count record.
  int igno, eqno, ceqno;
};
struct trade_variable {
  // vcno selects the variable in the layout and in the smnd flag; cvcno is the second index of the
  // count cell.
  int vcno, cvcno;
};
const std::map<std::string, trade_equation>& trade_equations() {
  // Looked up with at(), so an equation name without an entry throws instead of giving zeros. The
  // worked cases below repeat these numbers as literals: for tm in E_qgdp the layout is given 132
  // and 162, and the count record shows 76 and 110.
  static const std::map<std::string, trade_equation> m = {
      {"E_qgdp", {826, 132, 76}},   {"E_vxwreg", {847, 135, 77}}, {"E_vxwcom", {849, 136, 78}},
      {"E_vmwreg", {853, 139, 80}}, {"E_vmwcom", {855, 140, 81}}, {"E_valuewu", {859, 142, 83}},
      {"E_pxw", {860, 143, 84}},    {"E_pmwreg", {870, 148, 88}}, {"E_pmwcom", {872, 149, 89}},
      {"E_pwu", {876, 151, 91}},    {"E_qxwreg", {880, 153, 92}}, {"E_qxwcom", {882, 154, 93}},
      {"E_qmwreg", {888, 157, 95}},
  };
  return m;
}
const std::map<std::string, trade_variable>& trade_variables() {
  // The condensed numbers do not follow from the variable numbers by a fixed offset: tm is 162 and
  // 110, a distance of 52, while qms is 48 and 24. Each pair has to be entered as it stands.
  static const std::map<std::string, trade_variable> m = {
      {"pds", {1, 1}},          {"pms", {3, 2}},        {"qst", {35, 11}},    {"qms", {48, 24}},
      {"po", {51, 27}},         {"qo", {52, 28}},       {"ao", {53, 29}},     {"afcom", {84, 46}},
      {"afall", {87, 49}},      {"aintall", {104, 66}}, {"ams", {144, 96}},   {"amdstwist", {145, 97}},
      {"atm", {155, 103}},      {"atf", {156, 104}},    {"ats", {157, 105}},  {"atd", {158, 106}},
      {"atall", {159, 107}},    {"tx", {160, 108}},     {"txs", {161, 109}},  {"tm", {162, 110}},
      {"tms", {163, 111}},      {"tfd", {167, 115}},    {"tfm", {168, 116}},
  };
  return m;
}
// Every routine: its equation, its variable, and whether it merges terms.
struct trade_member {
  // A merging routine can bring a second term to a column that its row already holds, and the two
  // must become one entry. The flag is compared with the row style the routine declares.
  const char* routine;
  const char* equation;
  const char* variable;
  bool merging;
};
const std::vector<trade_member>& trade_members() {
  // The list has to match the shape table name for name. A name entered twice would collapse into
  // one map entry in the test below, leaving another shape without a member, so the error shows
  // there rather than passing unnoticed.
  static const std::vector<trade_member> v = {
      {"s01545", "E_qgdp", "tm", true},          {"s01546", "E_qgdp", "tms", true},
      {"s01548", "E_vxwreg", "pds", true},       {"s01549", "E_vxwreg", "pms", false},
      {"s01551", "E_vxwreg", "qms", false},      {"s01552", "E_vxwreg", "ams", false},
      {"s01553", "E_vxwreg", "amdstwist", true}, {"s01555", "E_vxwreg", "atm", false},
      {"s01556", "E_vxwreg", "atf", false},      {"s01559", "E_vxwreg", "atall", false},
      {"s01560", "E_vxwreg", "tx", false},       {"s01561", "E_vxwreg", "txs", false},
      {"s01562", "E_vxwreg", "tm", false},       {"s01563", "E_vxwreg", "tms", false},
      {"s01565", "E_vxwcom", "pds", true},       {"s01567", "E_vxwcom", "qst", false},
      {"s01569", "E_vxwcom", "ams", false},      {"s01570", "E_vxwcom", "amdstwist", false},
      {"s01572", "E_vxwcom", "atm", false},      {"s01574", "E_vxwcom", "ats", false},
      {"s01576", "E_vxwcom", "atall", false},    {"s01577", "E_vxwcom", "tx", false},
      {"s01578", "E_vxwcom", "txs", false},      {"s01580", "E_vxwcom", "tms", false},
      {"s01584", "E_vmwreg", "pds", false},      {"s01585", "E_vmwreg", "pms", false},
      {"s01586", "E_vmwreg", "qms", false},      {"s01587", "E_vmwreg", "ams", false},
      {"s01588", "E_vmwreg", "amdstwist", false}, {"s01590", "E_vmwreg", "atm", false},
      {"s01591", "E_vmwreg", "atf", false},      {"s01594", "E_vmwreg", "atall", false},
      {"s01595", "E_vmwreg", "tx", false},       {"s01596", "E_vmwreg", "txs", false},
      {"s01597", "E_vmwreg", "tm", false},       {"s01598", "E_vmwreg", "tms", false},
      {"s01601", "E_vmwcom", "pms", false},      {"s01602", "E_vmwcom", "qms", false},
      {"s01603", "E_vmwcom", "ams", false},      {"s01604", "E_vmwcom", "amdstwist", false},
      {"s01606", "E_vmwcom", "atm", false},      {"s01609", "E_vmwcom", "atd", false},
      {"s01610", "E_vmwcom", "atall", false},    {"s01612", "E_vmwcom", "txs", false},
      {"s01613", "E_vmwcom", "tm", false},       {"s01614", "E_vmwcom", "tms", false},
      {"s01619", "E_valuewu", "pds", true},      {"s01620", "E_valuewu", "pms", true},
      {"s01621", "E_valuewu", "po", false},      {"s01622", "E_valuewu", "qo", false},
      {"s01623", "E_valuewu", "ao", false},      {"s01624", "E_valuewu", "afcom", true},
      {"s01627", "E_valuewu", "afall", true},    {"s01630", "E_valuewu", "aintall", false},
      {"s01635", "E_valuewu", "tfd", true},      {"s01636", "E_valuewu", "tfm", true},
      {"s01638", "E_pxw", "pds", true},          {"s01648", "E_pmwreg", "pds", false},
      {"s01650", "E_pmwreg", "atm", false},      {"s01651", "E_pmwreg", "atf", false},
      {"s01654", "E_pmwreg", "atall", false},    {"s01655", "E_pmwreg", "tx", false},
      {"s01656", "E_pmwreg", "txs", false},      {"s01660", "E_pmwcom", "atm", false},
      {"s01663", "E_pmwcom", "atd", false},      {"s01664", "E_pmwcom", "atall", false},
      {"s01666", "E_pmwcom", "txs", false},      {"s01675", "E_pwu", "tfd", false},
      {"s01676", "E_pwu", "tfm", false},         {"s01678", "E_qxwreg", "pds", false},
      {"s01679", "E_qxwreg", "pms", false},      {"s01681", "E_qxwreg", "qms", false},
      {"s01682", "E_qxwreg", "ams", false},      {"s01683", "E_qxwreg", "amdstwist", true},
      {"s01685", "E_qxwreg", "atm", false},      {"s01686", "E_qxwreg", "atf", false},
      {"s01689", "E_qxwreg", "atall", false},    {"s01690", "E_qxwreg", "tx", false},
      {"s01691", "E_qxwreg", "txs", false},      {"s01692", "E_qxwreg", "tm", false},
      {"s01693", "E_qxwreg", "tms", false},      {"s01695", "E_qxwcom", "pds", false},
      {"s01697", "E_qxwcom", "qst", false},      {"s01699", "E_qxwcom", "ams", false},
      {"s01700", "E_qxwcom", "amdstwist", false}, {"s01702", "E_qxwcom", "atm", false},
      {"s01704", "E_qxwcom", "ats", false},      {"s01706", "E_qxwcom", "atall", false},
      {"s01707", "E_qxwcom", "tx", false},       {"s01708", "E_qxwcom", "txs", false},
      {"s01710", "E_qxwcom", "tms", false},      {"s01714", "E_qmwreg", "pds", false},
      {"s01715", "E_qmwreg", "pms", false},
  };
  return v;
}

// Set sizes that differ where two sets meet in one routine, subsets no
// larger than their big sets.
int trade_set_size(int setno) {
  // Set 3 is mapped into set 2 and set 2 into set 13 in these routines, hence 3 < 4 < 6. With
  // unequal sizes, a stride taken from the wrong set gives a column out of range or a column
  // twice. A set not listed gets size 2.
  static const std::map<int, int> sizes = {{1, 2}, {2, 4}, {3, 3}, {5, 2}, {13, 6}};
  auto it = sizes.find(setno);
  return it == sizes.end() ? 2 : it->second;
}

// Number of rows or columns spanned by a list of sets. Sets 2 and 1 give 4 * 2 = 8, and a list of
// zeros gives 1, which is right for a scalar. Taking the array by reference fixes its length at
// seven slots at compile time.
int trade_product(const std::int32_t (&sets)[7]) {
  int n = 1;
  for (int s : sets) {
    // Zero marks an unused slot. Without the test it would fall to the default size of 2 and
    // double the product for each empty slot.
    if (s != 0) n *= trade_set_size(s);
  }
  return n;
}

// A case of one routine: every set it touches sized, every array filled with
// positive distinct values, subsets mapped backwards into their big sets.
trade_case trade_conformance_case(const voskuv7_dv::submatrix_shape& sh, const frame::routine_info& r) {
  // Builds the case from the routine's shape alone, so a new routine needs no case of its own
  // here. Sets are sized before the subsets and arrays that are dimensioned over them.
  trade_case c{std::string(sh.name)};
  // A set is named by several arrays and subsets at once; collecting the numbers in a std::set
  // gives it one size record. Both sides of a subset are included, as the big set may appear
  // nowhere else in the shape.
  std::set<int> sets;
  for (int s : sh.eq_sets) sets.insert(s);
  for (int s : sh.var_sets) sets.insert(s);
  for (const auto& a : sh.arrays) {
    for (int s : a.sets) sets.insert(s);
  }
  for (const auto& m : sh.subsets) sets.insert(m.small), sets.insert(m.big);
  // Unused slots have put a 0 among the numbers, and it must go before the sizes are written.
  sets.erase(0);
  for (int s : sets) c.set(s, trade_set_size(s));
  for (const auto& m : sh.subsets) {
    if (m.ssno == 0) continue;
    std::vector<int> pos;
    // Set 3 in set 2 becomes 4, 3, 2 and set 2 in set 13 becomes 6, 5, 4, 3. With an identity map,
    // a routine that used the subset's own element number in place of the mapped one would still
    // give the right columns.
    for (int k = 1; k <= trade_set_size(m.small); ++k) pos.push_back(trade_set_size(m.big) - k + 1);
    c.subset(m.ssno, m.small, m.big, pos);
  }
  // Moves the starting point of the value cycle on by 5 per array, so that neighbouring arrays
  // differ at equal positions: the first begins at 1.5, the second at 2.125.
  int seed = 0;
  for (const auto& a : sh.arrays) {
    if (a.csno == 0) continue;
    std::vector<int> ext;
    int n = 1;
    for (int s : a.sets) {
      // The extents keep the order of the array's sets, which is the order of its indices. An
      // array without sets keeps n = 1 and receives one value.
      if (s != 0) ext.push_back(trade_set_size(s)), n *= trade_set_size(s);
    }
    std::vector<float> v;
    // Values run from 1.5 to 3.0 in steps of one eighth, which a float holds exactly, and start
    // again after 13 elements. None of them is zero or one, so a single factor c or 1 - c does not
    // vanish.
    for (int k = 0; k < n; ++k) v.push_back(1.5f + 0.125f * static_cast<float>((k + seed) % 13));
    c.coef(a.csno, ext, v);
    seed += 5;
  }
  // The layout needs the column count of this one variable, which is the product of its sets and
  // not of the equation's.
  c.layout(r.eqno, r.vcno, trade_product(sh.var_sets));
  return c;
}

// Checks what holds for a submatrix routine whatever its formula: its numbers, its style, one
// record per row, columns in range and free of repeats, the count, the error state, and the two
// ways to skip it. The values themselves are left to the worked cases. An ASSERT that fails ends
// the whole loop, so the routines after it are then not examined.
TEST_F(TradeSubmatrices, EveryRoutineKeepsTheFrameAndItsEquationsNumbers) {
  const auto& m = voskuv7_dv::routines();
  const auto shapes = voskuv7_dv::submatrix_tables_m00058_m00062_shapes();
  ASSERT_EQ(shapes.size(), trade_members().size());
  ASSERT_EQ(voskuv7_dv::submatrix_tables_m00058_m00062().routines.size(), trade_members().size());
  std::map<std::string, trade_member> members;
  // Members are taken out of this map as their shapes come up. A shape met a second time then
  // finds no entry, and a member without a shape is left over for the check at the end.
  for (const trade_member& t : trade_members()) members.emplace(t.routine, t);
  for (const auto& sh : shapes) {
    SCOPED_TRACE(std::string(sh.name));
    ASSERT_EQ(members.count(std::string(sh.name)), 1u);
    // Taken as a copy, because the erase on the next line destroys the map's element.
    const trade_member want = members.at(std::string(sh.name));
    members.erase(std::string(sh.name));
    const frame::routine_info* r = frame::find_routine(m, sh.name);
    ASSERT_NE(r, nullptr);
    // Settles the family before id and counts are followed, since those belong to the submatrix
    // checks below.
    ASSERT_EQ(r->fam(), frame::family::submatrix);
    const trade_equation& eq = trade_equations().at(want.equation);
    const trade_variable& var = trade_variables().at(want.variable);
    EXPECT_EQ(r->eqno, eq.eqno);
    EXPECT_EQ(r->vcno, var.vcno);
    EXPECT_EQ(r->id->igno, eq.igno);
    EXPECT_EQ(r->counts->ceqno, eq.ceqno);
    EXPECT_EQ(r->counts->cvcno, var.cvcno);
    EXPECT_EQ(r->counts->style == frame::row_style::merging, want.merging);
    const trade_case base = trade_conformance_case(sh, *r);

    // Every candidate kept: each row once, columns of the variable, none
    // twice in a row, the count in the routine's own cell.
    trade_case kept = base;
    // With kzc a candidate that comes out as zero keeps its place in the row. The number of
    // entries then depends on the formula's structure and not on whether the chosen values happen
    // to cancel.
    kept.kzc();
    const auto lines = result(kept);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "routine " + std::string(sh.name) + " ier 0 nzdz 0 nndz 0");
    const int nrows = trade_product(sh.eq_sets), ncols = trade_product(sh.var_sets);
    // The three further lines are the heading, the routine record and the count. An equation over
    // sets 2 and 1 has 8 rows and so 11 lines. The size is settled here because the loop below
    // indexes the lines by row.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(nrows) + 3) << ::testing::PrintToString(lines);
    int total = 0;
    std::set<int> seen;
    for (int line = 1; line <= nrows; ++line) {
      // Row 1 stands at index 2, behind the heading and the routine record.
      std::istringstream in(lines[static_cast<std::size_t>(line) + 1]);
      std::string word, name, colon;
      int row = 0, nz = 0;
      in >> word >> name >> row >> nz >> colon;
      EXPECT_EQ(word, "row");
      EXPECT_EQ(row, line);
      EXPECT_TRUE(row >= 1 && row <= nrows && seen.insert(row).second) << "row " << row;
      // None of the sets is empty in this case and zeros are kept, so a row without an entry means
      // that the routine skipped a candidate.
      EXPECT_GT(nz, 0);
      std::set<int> cols;
      for (int e = 0; e < nz; ++e) {
        int col = 0;
        std::string value;
        in >> col >> value;
        EXPECT_TRUE(col >= 1 && col <= ncols) << "row " << row << " column " << col;
        // A merging routine that appended its second term instead of adding it to the existing
        // entry would list the column twice and fail here.
        EXPECT_TRUE(cols.insert(col).second) << "row " << row << " column " << col << " twice";
      }
      total += nz;
    }
    // The count is printed as the bits of a float, so a total of 3 reads 40400000. It has to equal
    // the sum of the entries announced by the row records.
    EXPECT_EQ(lines.back(), "count " + std::string(sh.name) + " " + std::to_string(eq.ceqno) + " " +
                                std::to_string(var.cvcno) + " " + float_bits(static_cast<float>(total)));
    // Reads the same number from the count table itself, which shows that it was stored in this
    // equation's and variable's cell and not merely printed there.
    EXPECT_EQ(nbngcom1::ceqrinfo(eq.ceqno, var.cvcno), static_cast<float>(total));
    // The routine leaves its identity behind after it ends. It has to be read here, before the
    // skipped runs below give the runner further work.
    const auto& st = aritherror::state;
    EXPECT_EQ(st.currentigno, eq.igno);
    EXPECT_EQ(st.currentactno1, eq.eqno);
    EXPECT_EQ(st.currentactno2, var.vcno);
    EXPECT_EQ(st.currentigtp.view(), "sm");
    // The prefix before the opening quote is 23 characters long and the quotes add 2, so for tm
    // the first 27 characters are compared. What follows the name in the fixed text is left out of
    // the comparison.
    EXPECT_EQ(st.currentaction.view().substr(0, 23 + std::string(want.variable).size() + 2),
              "submatrix for variable \"" + std::string(want.variable) + "\"");
    // Built in the same way with a prefix of 13 characters, including the leading blank that joins
    // it to the first text.
    EXPECT_EQ(st.currentaction2.view().substr(0, 13 + std::string(want.equation).size() + 2),
              " in equation \"" + std::string(want.equation) + "\"");

    // Skipped by the variable's do flag and by doeq: nothing but the skip.
    trade_case off = base;
    // Starts again from base, which has no kzc and was not changed by the run above. The flag goes
    // by variable number, so it addresses this routine's variable and not the routine.
    off.line("smnd " + std::to_string(var.vcno) + " n");
    // The match is on the full list of lines: a skipped routine gives no routine record, no row
    // and no count.
    EXPECT_THAT(result(off), ElementsAre("fxresult 1", "skip " + std::string(sh.name) + " do"));
    trade_case no_eq = base;
    no_eq.line("flag doeq 0");
    EXPECT_THAT(result(no_eq), ElementsAre("fxresult 1", "skip " + std::string(sh.name) + " doeq"));
  }
  // A member still here was listed in this test but has no shape in the table.
  EXPECT_TRUE(members.empty());
}

// ---- worked cases, by equation ----

TEST_F(TradeSubmatrices, TmOfEqgdpMergesItsOwnColumnOntoTheFirstTerm) {
  // S1 = 2, S2 = 1. Row 1: 10 * 1 on tm(1,1), 42 * 0.5 on tm(1,2), then
  // c00518 = 1 merged onto tm(1,1). Row 2: 0 dropped, 60 * 0.5 + 4.
  auto tm = [](float c27_111) {
    // Coefficients are listed with the first index running fastest, here as in the cases below.
    // {c, 0, 42, 60} over {1, 2, 2} therefore gives c00027(1,1,2) = 42 for row 1 and c00027(1,2,2)
    // = 60 for row 2. The parameter is c00027(1,1,1), the factor of row 1 on its own column, which
    // the last case sets to 0.
    trade_case c("s01545");
    c.set(1, 2).set(2, 1).coef(27, {1, 2, 2}, {c27_111, 0, 42, 60}).coef(116, {1, 2}, {1, 0.5f});
    c.coef(518, {1, 2}, {1, 4}).layout(132, 162, 2);
    return c;
  };
  // In bits, 41300000 is 10 + 1 = 11, 41a80000 is 42 * 0.5 = 21 and 42080000 is 60 * 0.5 + 4 = 34.
  // The entries stand in the order in which their columns first came up, not sorted.
  EXPECT_THAT(result(tm(10)), ElementsAreArray(clean("s01545", {"row s01545 1 2 : 1 41300000 2 41a80000",
                                                               "row s01545 2 1 : 2 42080000",
                                                               "count s01545 76 110 40400000"})));
  // kzc: row 2's zero keeps its place first.
  EXPECT_THAT(result(tm(10).kzc()), ElementsAreArray(clean("s01545", {"row s01545 1 2 : 1 41300000 2 41a80000",
                                                                     "row s01545 2 2 : 1 00000000 2 42080000",
                                                                     "count s01545 76 110 40800000"})));
  // Term 2 appends where term 1 dropped its column: row 1 ends with 1 on tm(1,1).
  EXPECT_THAT(result(tm(0)), ElementsAreArray(clean("s01545", {"row s01545 1 2 : 2 41a80000 1 3f800000",
                                                              "row s01545 2 1 : 2 42080000",
                                                              "count s01545 76 110 40400000"})));
  // tms with c00027 = c00028: 2 * 3 - 2 * 3 stays in the list as 0.0 and
  // the store drops it.
  trade_case tms("s01546");
  tms.set(1, 1).set(2, 1).coef(27, {1, 1, 1}, {2}).coef(28, {1, 1, 1}, {2}).coef(116, {1, 1}, {3});
  tms.layout(132, 163, 1);
  // The row record announces one entry while the count is 0. A zero is turned away when it arrives
  // as a candidate for a new column, as in row 2 of tm, but a sum that becomes zero by merging is
  // already in the row and is left out only when stored.
  EXPECT_THAT(result(tms), ElementsAreArray(clean("s01546", {"row s01546 1 1 : 1 00000000",
                                                            "count s01546 76 111 00000000"})));
}

TEST_F(TradeSubmatrices, VxwregSubtractsItsSecondTermsAndSkipsAnXColumnInBoth) {
  // amdstwist, S1 = 2, S2 = 1: F = 1 and 2; term 1 on (1, i, m), then
  // ((F * c27(i,p)) * c886(p)) * c29(q,p) subtracted on (1, q, p).
  trade_case amd("s01553");
  // Row 1: term 1 puts 1 on column 1 and 3 on column 3. For p = 1 the common factor is (1 * 1) * 2
  // = 2, which takes 2 from column 1 and 1 from column 2; for p = 2 it is (1 * 3) * 4 = 12, which
  // takes 3 from column 3 and 24 from column 4. That leaves -1, 0, -1 and -24 in the order 1, 3,
  // 2, 4. Each row cancels one entry, so the count is 6 and not 8.
  amd.set(1, 2).set(2, 1).coef(27, {1, 2, 2}, {1, 2, 3, 0.5f}).coef(29, {1, 2, 2}, {1, 0.5f, 0.25f, 2});
  amd.coef(158, {1, 2}, {1, 2}).coef(767, {1, 2}, {1, 1}).coef(886, {1, 2}, {2, 4}).layout(135, 145, 4);
  EXPECT_THAT(result(amd), ElementsAreArray(clean("s01553", {"row s01553 1 4 : 1 bf800000 3 00000000 2 bf800000 4 c1c00000",
                                                            "row s01553 2 4 : 2 00000000 4 c0e00000 1 c1000000 3 bf800000",
                                                            "count s01553 77 97 40c00000"})));
  // pds, S2 = 3, S3 = 2 with map1 = [3, 1]: term 1 c00791 = 5, 7 on
  // columns 3 and 1; term 2 subtracts 2, 3, 4 on columns 1, 2, 3.
  auto pds = [](bool x) {
    trade_case c("s01548");
    // The factors c00158 and c00767 are 1, so the plain differences show: 5 - 4 = 1 on column 3, 7
    // - 2 = 5 on column 1, and -3 appended on column 2, which no element of set 3 stands for.
    c.set(1, 1).set(2, 3).set(3, 2).subset(1, 3, 2, {3, 1}).coef(158, {3, 1}, {1, 1, 1});
    c.coef(621, {3, 1}, {2, 3, 4}).coef(767, {3, 1}, {1, 1, 1}).coef(791, {2, 1}, {5, 7}).layout(135, 1, 3);
    // Only the third of the three columns is marked "x", and lhsmap gives it 0 while the other two
    // keep 1 and 2. Column 3 is the one that both terms reach, so a skip made in term 1 alone
    // would let term 2 append -4 there.
    if (x) {
      c.line("flag fmrhsc 1").line("array shenv c 1 3 : n n x").line("array lhsmap i 1 3 : 1 2 0");
      c.line("array xshock r 1 3 : 00000000 00000000 00000000").line("array cumcol r 2 1 1 : 00000000");
    }
    return c;
  };
  EXPECT_THAT(result(pds(false)), ElementsAreArray(clean("s01548", {"row s01548 1 3 : 3 3f800000 1 40a00000 2 c0400000",
                                                                   "count s01548 77 1 40400000"})));
  // Column 3 marked "x": neither term enters it, term 2 does not append it.
  EXPECT_THAT(result(pds(true)), ElementsAreArray(clean("s01548", {"row s01548 1 2 : 1 40a00000 2 c0400000",
                                                                  "count s01548 77 1 40000000"})));
  // atall: F = ((((2 * 0.5) * 3) * 4) * 0.25) = 3, times c00123 = 1, -2.
  trade_case atall("s01559");
  atall.set(1, 1).set(2, 1).set(3, 2).coef(27, {1, 1, 1}, {3}).coef(116, {1, 1}, {4});
  atall.coef(123, {2, 1, 1, 1}, {1, -2}).coef(132, {1, 1, 1}, {0.25f}).coef(158, {1, 1}, {2});
  // The product of the first five factors does not depend on the column, and the two columns
  // differ only by c00123: 3 * 1 = 3 and 3 * -2 = -6.
  atall.coef(767, {1, 1}, {0.5f}).layout(135, 159, 2);
  EXPECT_THAT(result(atall), ElementsAreArray(clean("s01559", {"row s01559 1 2 : 1 40400000 2 c0c00000",
                                                              "count s01559 77 107 40000000"})));
}

TEST_F(TradeSubmatrices, VxwcomPairsSubsetElementsWithTheRowThroughMap1) {
  // S2 = 3, S3 = 2, map1 = [3, 1], S1 = 1; F = 2, 1, 0.5. Row 1: m = 2
  // stands for it, 2 * 7 = 14, minus q = 2 * 2; row 2: no element, -3
  // appended; row 3: m = 1, 0.5 * 5 - 0.5 * 4.
  auto pds = [] {
    trade_case c("s01565");
    // map1 = [3, 1] makes element 1 of set 3 stand for element 3 of set 2, and element 2 for
    // element 1. Row 1 therefore takes c00030(2) = 7 and row 3 takes c00030(1) = 5; reading c00030
    // by row number would swap or overrun them.
    c.set(1, 1).set(2, 3).set(3, 2).subset(1, 3, 2, {3, 1}).coef(30, {2, 1}, {5, 7});
    c.coef(158, {3, 1}, {2, 1, 1}).coef(621, {3, 1}, {2, 3, 4}).coef(767, {3, 1}, {1, 1, 0.5f}).layout(136, 1, 3);
    return c;
  };
  // One entry is left in each row: 14 - 4 = 10, -3, and 2.5 - 2 = 0.5. The row's factor F applies
  // to both terms, which is why row 1 subtracts 4 and not 2.
  EXPECT_THAT(result(pds()), ElementsAreArray(clean("s01565", {"row s01565 1 1 : 1 41200000",
                                                              "row s01565 2 1 : 2 c0400000",
                                                              "row s01565 3 1 : 3 3f000000",
                                                              "count s01565 78 1 40400000"})));
  // kzc: the other elements give zero candidates on their own columns.
  EXPECT_THAT(result(pds().kzc()), ElementsAreArray(clean("s01565", {"row s01565 1 2 : 3 00000000 1 41200000",
                                                                    "row s01565 2 3 : 3 00000000 1 00000000 2 c0400000",
                                                                    "row s01565 3 2 : 3 3f000000 1 00000000",
                                                                    "count s01565 78 1 40e00000"})));
  // amdstwist: (F(s) * c27) + c29 * w, w = c775 * c886 per r: 3 + 1; 4 - 4
  // cancels and is dropped; 9 + 4; 8 + 1.
  trade_case amd("s01570");
  // F = c00158 * c00767 = 3, 2 goes with the middle index and w = 2, 4 with the last one. The
  // columns are thus 3 * 1 + 0.5 * 2 = 4, 2 * 2 - 2 * 2 = 0, 3 * 3 + 1 * 4 = 13 and 2 * 4 + 0.25 *
  // 4 = 9. Exchanging the two indices would change every one of them.
  amd.set(1, 2).set(2, 1).coef(27, {1, 2, 2}, {1, 2, 3, 4}).coef(29, {1, 2, 2}, {0.5f, -2, 1, 0.25f});
  amd.coef(158, {1, 2}, {1, 2}).coef(767, {1, 2}, {3, 1}).coef(775, {1, 2}, {2, 0.5f}).coef(886, {1, 2}, {1, 8});
  amd.layout(136, 145, 4);
  EXPECT_THAT(result(amd), ElementsAreArray(clean("s01570", {"row s01570 1 3 : 1 40800000 3 41500000 4 41100000",
                                                            "count s01570 78 97 40400000"})));
  // atall with set 3 empty: the row goes over with no entry.
  trade_case atall("s01576");
  // An extent of 0 goes with an empty value list, and the variable has 0 columns. The inner loop
  // does not run, yet the row must be handed over so that the row numbers stay complete, and the
  // count is set to 0.
  atall.set(1, 1).set(2, 1).set(3, 0).coef(27, {1, 1, 1}, {1}).coef(116, {1, 1}, {1}).coef(123, {0, 1, 1, 1}, {});
  atall.coef(132, {1, 1, 1}, {1}).coef(158, {1, 1}, {1}).coef(767, {1, 1}, {1}).layout(136, 159, 0);
  EXPECT_THAT(result(atall),
              ElementsAreArray(clean("s01576", {"row s01576 1 0 :", "count s01576 78 107 00000000"})));
}

TEST_F(TradeSubmatrices, VmwregAndVmwcomFormTheirDifferencesBeforeTheSign) {
  // pds: P = 2, 3; j = 1: -(2 * ((1.5 * 2) * 4 - 4 * 2)); j = 2 has c00116
  // = 1, the two products are equal and the entry is dropped.
  trade_case pds("s01584");
  // In full for j = 1: 1.5 * 2 * 4 = 12 less 4 * 2 = 8 leaves 4, times P = 2 and negated gives -8.
  // For j = 2 both products are 35. The difference has to be formed before the factor and the sign
  // for the zero to be exact.
  pds.set(1, 1).set(2, 2).coef(28, {2, 1, 1}, {2, 5}).coef(116, {2, 1}, {1.5f, 1}).coef(131, {2, 1, 1}, {4, 7});
  pds.coef(160, {2, 1}, {2, 1}).coef(597, {2, 1}, {1, 3}).layout(139, 1, 2);
  EXPECT_THAT(result(pds), ElementsAreArray(clean("s01584", {"row s01584 1 1 : 1 c1000000",
                                                            "count s01584 80 1 3f800000"})));
  // atall: A = 6, B = 3, P = 2: -((c123 * 6 - c123 * 3) * 2) for c123 = 1, 10.
  trade_case atall("s01594");
  // A = c00028 * c00132 = 2 * 3 and B is A times c00116 = 0.5. The column differences are 6 - 3 =
  // 3 and 60 - 30 = 30, which P = 4 * 0.5 = 2 turns into -6 and -60.
  atall.set(1, 1).set(2, 1).set(3, 2).coef(28, {1, 1, 1}, {2}).coef(116, {1, 1}, {0.5f});
  atall.coef(123, {2, 1, 1, 1}, {1, 10}).coef(132, {1, 1, 1}, {3}).coef(160, {1, 1}, {4});
  atall.coef(597, {1, 1}, {0.5f}).layout(139, 159, 2);
  EXPECT_THAT(result(atall), ElementsAreArray(clean("s01594", {"row s01594 1 2 : 1 c0c00000 2 c2700000",
                                                              "count s01594 80 107 40000000"})));
  // E_vmwcom amdstwist, m outer: P = 2, 6; (c28 * P) - c29 * ((c529 * P) * c886).
  trade_case amd("s01604");
  // P goes with m, the last index. The inner product (c529 * P) * c886 is 3 for both values of m,
  // so the columns are 1 * 2 - 2 * 3 = -4, 2 * 2 - 0.5 * 3 = 2.5, 3 * 6 - 6 * 3 = 0 and 4 * 6 - 1
  // * 3 = 21. The third is dropped.
  amd.set(1, 2).set(2, 1).coef(28, {1, 2, 2}, {1, 2, 3, 4}).coef(29, {1, 2, 2}, {2, 0.5f, 6, 1});
  amd.coef(160, {1, 2}, {1, 2}).coef(529, {1, 2}, {0.5f, 1}).coef(597, {1, 2}, {2, 3}).coef(886, {1, 2}, {3, 0.5f});
  amd.layout(140, 145, 4);
  EXPECT_THAT(result(amd), ElementsAreArray(clean("s01604", {"row s01604 1 3 : 1 c0800000 2 40200000 4 41a80000",
                                                            "count s01604 81 97 40400000"})));
}

TEST_F(TradeSubmatrices, ValuewuReadsItsRowsElementOfSet13AndMergesBySubtraction) {
  // afall, map14 = [3, 1]: row 1 reads c00031(3) = 4, X = 3 * 4 - 4 * 2;
  // -(c76 * X) on j, then Q = (2 - 1) * 4 subtracted on (1,1,1). Row 2
  // reads c00031(1) = 2: X = 2, Q = 2 on (2,1,1).
  trade_case afall("s01627");
  // The 100 sits on element 2 of set 13, which map14 does not name, so a read by the row's own
  // number would show at once in row 2. Row 1 gives -(1 * 4) - 4 = -8 and -(0.5 * 4) = -2; row 2
  // gives -(1 * 2) = -2 and -(0.5 * 2) - 2 = -3.
  afall.set(1, 1).set(2, 2).set(5, 1).set(13, 3).subset(14, 2, 13, {3, 1}).coef(31, {3, 1, 1}, {2, 100, 4});
  afall.coef(72, {1, 1}, {3}).coef(74, {1, 1}, {2}).coef(76, {2, 1, 1}, {1, 0.5f}).layout(142, 87, 2);
  EXPECT_THAT(result(afall), ElementsAreArray(clean("s01627", {"row s01627 1 2 : 1 c1000000 2 c0000000",
                                                              "row s01627 2 2 : 1 c0000000 2 c0400000",
                                                              "count s01627 83 49 40800000"})));
  // afcom: row 1's c00648(1,1) = 0, so c00400(1) comes last; row 2 adds 20 to 6.
  trade_case afcom("s01624");
  // Listed first index first, c00648(1,2) is 3 and c00648(2,1) is 5. The row is the first index:
  // row 1 holds 0 and 3, row 2 holds 5 and 6. A transposed read would put 5 into row 1.
  afcom.set(2, 2).coef(400, {2}, {10, 20}).coef(648, {2, 2}, {0, 5, 3, 6}).layout(142, 84, 2);
  EXPECT_THAT(result(afcom), ElementsAreArray(clean("s01624", {"row s01624 1 2 : 2 40400000 1 41200000",
                                                              "row s01624 2 2 : 1 40a00000 2 41d00000",
                                                              "count s01624 83 46 40800000"})));
}

TEST_F(TradeSubmatrices, PxwMergesTheMappedElementOntoTheRowsOwnColumn) {
  // S2 = 3, S3 = 2, map1 = [3, 1]. Row 1: 1 - 7; row 2: 2 alone; row 3:
  // c00617 = 0 dropped, -5 appended by term 2.
  auto pxw = [] {
    trade_case c("s01638");
    // Element 2 of set 3 stands for row 1 and brings 7, element 1 stands for row 3 and brings 5.
    // Row 2 has no element and keeps c00617 unchanged.
    c.set(1, 1).set(2, 3).set(3, 2).subset(1, 3, 2, {3, 1}).coef(30, {2, 1}, {5, 7}).coef(617, {3, 1}, {1, 2, 0});
    return c.layout(143, 1, 3);
  };
  EXPECT_THAT(result(pxw()), ElementsAreArray(clean("s01638", {"row s01638 1 1 : 1 c0c00000", "row s01638 2 1 : 2 40000000",
                                                              "row s01638 3 1 : 3 c0a00000",
                                                              "count s01638 84 1 40400000"})));
  // kzc: the unmatched elements give +0.0 on their own columns.
  EXPECT_THAT(result(pxw().kzc()),
              ElementsAreArray(clean("s01638", {"row s01638 1 2 : 1 c0c00000 3 00000000",
                                                "row s01638 2 3 : 2 40000000 3 00000000 1 00000000",
                                                "row s01638 3 2 : 3 c0a00000 1 00000000", "count s01638 84 1 40e00000"})));
  // E_pwu, map14 = [2, 3]: tfd -((1 - c81) * c31(b)), tfm -(c31(b) * c81).
  auto pwu = [](const std::string& r, int vcno) {
    trade_case c(r);
    // Row 1 reads c00031(2) = 4 and row 2 reads c00031(3) = 8; the 100 on element 1 is not mapped.
    // c00081(2) = 1 makes 1 - c00081 vanish for tfd but leaves tfm its full product.
    c.set(1, 1).set(2, 2).set(5, 1).set(13, 3).subset(14, 2, 13, {2, 3}).coef(31, {3, 1, 1}, {100, 4, 8});
    return c.coef(81, {2, 1, 1}, {0.25f, 1}).layout(151, vcno, 2);
  };
  // Row 1 is -(0.75 * 4) = -3. Row 2's only candidate is zero and is dropped, but the row is still
  // handed over with no entries.
  EXPECT_THAT(result(pwu("s01675", 167)), ElementsAreArray(clean("s01675", {"row s01675 1 1 : 1 c0400000",
                                                                           "row s01675 2 0 :",
                                                                           "count s01675 91 115 3f800000"})));
  // With the same data, row 1 is -(4 * 0.25) = -1 and row 2 is -(8 * 1) = -8, so the two routines
  // share out the whole of c00031(b) between them.
  EXPECT_THAT(result(pwu("s01676", 168)), ElementsAreArray(clean("s01676", {"row s01676 1 1 : 1 bf800000",
                                                                           "row s01676 2 1 : 2 c1000000",
                                                                           "count s01676 91 116 40000000"})));
}

TEST_F(TradeSubmatrices, PmwregAndPmwcomNegateTheirAtallProducts) {
  // E_pmwreg atall: P = 3 and 1 for k = 1, 2; -(c123 * P).
  trade_case reg("s01654");
  // P collects four factors: (1 * 3) with 2 and 0.5 gives 3, and (2 * 0.5) with 4 and 0.25 gives
  // 1. The columns are then -(2 * 3) = -6 and -(5 * 1) = -5.
  reg.set(1, 1).set(2, 2).set(3, 1).coef(28, {2, 1, 1}, {2, 4}).coef(123, {1, 2, 1, 1}, {2, 5});
  reg.coef(132, {2, 1, 1}, {0.5f, 0.25f}).coef(160, {2, 1}, {1, 2}).coef(597, {2, 1}, {3, 0.5f}).layout(148, 159, 2);
  EXPECT_THAT(result(reg), ElementsAreArray(clean("s01654", {"row s01654 1 2 : 1 c0c00000 2 c0a00000",
                                                            "count s01654 88 107 40000000"})));
  // E_pmwreg atm through map1 = [3, 1]: the row follows set 3's order.
  trade_case atm("s01650");
  // Element 1 puts 4 on column 3 and element 2 puts 9 on column 1. The routine takes c00793 as it
  // is, with no sign, and leaves the columns unsorted.
  atm.set(1, 1).set(2, 3).set(3, 2).subset(1, 3, 2, {3, 1}).coef(793, {2, 1}, {4, 9}).layout(148, 155, 3);
  EXPECT_THAT(result(atm), ElementsAreArray(clean("s01650", {"row s01650 1 2 : 3 40800000 1 41100000",
                                                            "count s01650 88 103 40000000"})));
  // E_pmwcom atall, s outer, r inner: P = 2, 2, 12, 4.
  trade_case com("s01664");
  // c00160 * c00597 is 2 for both values of the last index, so c00028 * c00132 = 1, 1, 6, 2 sets
  // the products apart. Multiplied by c00123 = 1, 3, 0.5, 2 and negated they give -2, -6, -6 and
  // -8.
  com.set(1, 2).set(2, 1).set(3, 1).coef(28, {1, 2, 2}, {1, 2, 3, 0.5f}).coef(123, {1, 1, 2, 2}, {1, 3, 0.5f, 2});
  com.coef(132, {1, 2, 2}, {1, 0.5f, 2, 4}).coef(160, {1, 2}, {1, 2}).coef(597, {1, 2}, {2, 1}).layout(149, 159, 4);
  EXPECT_THAT(result(com), ElementsAreArray(clean("s01664", {"row s01664 1 4 : 1 c0000000 2 c0c00000 3 c0c00000 4 c1000000",
                                                            "count s01664 89 107 40800000"})));
}

TEST_F(TradeSubmatrices, QxwregAndQxwcomAgainstValuesDerivedByHand) {
  // E_qxwreg amdstwist: term 2 over j, m, k subtracted where m = i.
  trade_case amd("s01683");
  // The inputs are those of s01553 in E_vxwreg and so are the entries; the layout and the count
  // cell 92, 97 are E_qxwreg's. For row 2, F = 2: term 1 puts 4 on column 2 and 1 on column 4,
  // then 8, 4, 1 and 8 are subtracted from columns 1 to 4. That leaves 0, -7, -8 and -1 in the
  // order 2, 4, 1, 3.
  amd.set(1, 2).set(2, 1).coef(27, {1, 2, 2}, {1, 2, 3, 0.5f}).coef(29, {1, 2, 2}, {1, 0.5f, 0.25f, 2});
  amd.coef(158, {1, 2}, {1, 2}).coef(767, {1, 2}, {1, 1}).coef(886, {1, 2}, {2, 4}).layout(153, 145, 4);
  EXPECT_THAT(result(amd), ElementsAreArray(clean("s01683", {"row s01683 1 4 : 1 bf800000 3 00000000 2 bf800000 4 c1c00000",
                                                            "row s01683 2 4 : 2 00000000 4 c0e00000 1 c1000000 3 bf800000",
                                                            "count s01683 92 97 40c00000"})));
  // E_qxwreg ams: c00116 = 1 gives 0 (dropped); (3 - 1) * (2 * (1 * 0.5)).
  trade_case ams("s01682");
  // For j = 1 the factor c00116 - 1 is exactly 0, whatever c00027 = 5 contributes. For j = 2 the
  // result is 2 * 1 = 2, on column 2.
  ams.set(1, 1).set(2, 2).coef(27, {2, 1, 1}, {5, 2}).coef(116, {2, 1}, {1, 3}).coef(158, {2, 1}, {2, 1});
  ams.coef(767, {2, 1}, {1, 0.5f}).layout(153, 144, 2);
  EXPECT_THAT(result(ams), ElementsAreArray(clean("s01682", {"row s01682 1 1 : 2 40000000",
                                                            "count s01682 92 96 3f800000"})));
  // E_qxwcom qst, map1 = [2, 1]: F = 3 and 2; only the element standing for
  // the row forms its product, the other a zero candidate under kzc.
  auto qst = [] {
    trade_case c("s01697");
    // The column is the element of set 3 itself, while the row is what map1 makes of it. Row 1 is
    // met by element 2 and gets 3 * 7 = 21 on column 2; row 2 is met by element 1 and gets 2 * 5 =
    // 10 on column 1.
    c.set(1, 1).set(2, 2).set(3, 2).subset(1, 3, 2, {2, 1}).coef(30, {2, 1}, {5, 7});
    return c.coef(158, {2, 1}, {1, 2}).coef(767, {2, 1}, {3, 1}).layout(154, 35, 2);
  };
  EXPECT_THAT(result(qst()), ElementsAreArray(clean("s01697", {"row s01697 1 1 : 2 41a80000",
                                                              "row s01697 2 1 : 1 41200000",
                                                              "count s01697 93 11 40000000"})));
  EXPECT_THAT(result(qst().kzc()), ElementsAreArray(clean("s01697", {"row s01697 1 2 : 1 00000000 2 41a80000",
                                                                    "row s01697 2 2 : 1 41200000 2 00000000",
                                                                    "count s01697 93 11 40800000"})));
  // E_qxwcom amdstwist: A = 6 and B = -3 * 2 cancel; the sum is tested once.
  auto amd2 = [] {
    trade_case c("s01700");
    c.set(1, 1).set(2, 1).coef(27, {1, 1, 1}, {1}).coef(29, {1, 1, 1}, {-3}).coef(158, {1, 1}, {2});
    return c.coef(767, {1, 1}, {3}).coef(775, {1, 1}, {1}).coef(886, {1, 1}, {2}).layout(154, 145, 1);
  };
  // Both terms are added before the candidate is offered, so the row record shows no entry at all.
  // In the merging tms case of E_qgdp the same cancellation left a 0.0 in the list.
  EXPECT_THAT(result(amd2()), ElementsAreArray(clean("s01700", {"row s01700 1 0 :", "count s01700 93 97 00000000"})));
  EXPECT_THAT(result(amd2().kzc()),
              ElementsAreArray(clean("s01700", {"row s01700 1 1 : 1 00000000", "count s01700 93 97 3f800000"})));
}

TEST_F(TradeSubmatrices, QmwregNegatesItsProductsLeftToRight) {
  // pds, S1 = 2, S2 = 1: base c160 * c597 = 2, 1; ((base * c28) * c116) * c131.
  trade_case pds("s01714");
  // The row goes with the last index and the column with the middle one. Row 1 has base 2 and
  // c00116 = 3: 2 * 1 * 3 * 0.5 = 3 and 2 * 2 * 3 * 1 = 12. Row 2 has base 1 and c00116 = 4: 1 * 3
  // * 4 * 2 = 24 and 1 * 4 * 4 * 1 = 16.
  pds.set(1, 2).set(2, 1).coef(28, {1, 2, 2}, {1, 2, 3, 4}).coef(116, {1, 2}, {3, 4});
  pds.coef(131, {1, 2, 2}, {0.5f, 1, 2, 1}).coef(160, {1, 2}, {1, 2}).coef(597, {1, 2}, {2, 0.5f}).layout(157, 1, 2);
  EXPECT_THAT(result(pds), ElementsAreArray(clean("s01714", {"row s01714 1 2 : 1 c0400000 2 c1400000",
                                                            "row s01714 2 2 : 1 c1c00000 2 c1800000",
                                                            "count s01714 95 1 40800000"})));
  // pms: -((1 * 2) * 0.5), -((2 * 3) * -1).
  trade_case pms("s01715");
  // The negative c00534(2) turns the second entry into +6, which shows that the sign is applied to
  // the product and not to a magnitude.
  pms.set(1, 1).set(2, 2).coef(160, {2, 1}, {1, 2}).coef(534, {2, 1}, {0.5f, -1}).coef(597, {2, 1}, {2, 3});
  pms.layout(157, 3, 2);
  EXPECT_THAT(result(pms), ElementsAreArray(clean("s01715", {"row s01715 1 2 : 1 bf800000 2 40c00000",
                                                            "count s01715 95 2 40000000"})));
}

// More members, one or two per equation, with inputs chosen so that a
// swapped operand, a wrong array or a wrong column shows; every value
// derived by hand.
TEST_F(TradeSubmatrices, MoreMembersAgainstValuesDerivedByHand) {
  // One case with its expected records, so that the loop at the end can run them alike. The
  // routine's name is not stored a second time but taken from the case text.
  struct worked {
    trade_case c;
    std::vector<std::string> rows;  // rows and count, after the routine record
  };
  std::vector<worked> cases;
  // E_vxwreg qms: F = 2, 3 times c00027(1,i,m) on (1, m).
  cases.push_back({trade_case("s01551").set(1, 2).set(2, 1).coef(27, {1, 2, 2}, {1, 2, 3, 4})
                       .coef(158, {1, 2}, {2, 1}).coef(767, {1, 2}, {1, 3}).layout(135, 48, 2),
                   {"row s01551 1 2 : 1 40000000 2 40c00000", "row s01551 2 2 : 1 40c00000 2 41400000",
                    "count s01551 77 24 40800000"}});
  // E_vmwreg qms: -(P * c00528) on (1, i): -(4 * 0.25), -(1 * 3).
  cases.push_back({trade_case("s01586").set(1, 2).set(2, 1).coef(160, {1, 2}, {1, 2}).coef(528, {1, 2}, {0.25f, 3})
                       .coef(597, {1, 2}, {4, 0.5f}).layout(139, 48, 2),
                   {"row s01586 1 1 : 1 bf800000", "row s01586 2 1 : 2 c0400000", "count s01586 80 24 40000000"}});
  // E_vmwcom txs: -(((2 * 3) * 0.5 - 2 * 0.5) * (4 * 0.5)).
  cases.push_back({trade_case("s01612").set(1, 1).set(2, 1).coef(28, {1, 1, 1}, {2}).coef(116, {1, 1}, {3})
                       .coef(131, {1, 1, 1}, {0.5f}).coef(160, {1, 1}, {4}).coef(597, {1, 1}, {0.5f}).layout(140, 161, 1),
                   {"row s01612 1 1 : 1 c0800000", "count s01612 81 109 3f800000"}});
  // E_vmwcom atm through map1 = [2, 1]: c00787(j, i) in set 3's order.
  cases.push_back({trade_case("s01606").set(2, 2).set(3, 2).subset(1, 3, 2, {2, 1}).coef(787, {2, 2}, {3, 5, 0, 7})
                       .layout(140, 155, 2),
                   {"row s01606 1 2 : 2 40400000 1 40a00000", "row s01606 2 1 : 1 40e00000",
                    "count s01606 81 103 40400000"}});
  // E_valuewu tfd, map14 = [2, 1]: X = 10 and 5; (1 - c81) * (c76 * X),
  // then Q = ((1 - 0.5) * c31(b)) * (1 - c81(i)) subtracted on (i, 1, 1).
  cases.push_back({trade_case("s01635").set(1, 1).set(2, 2).set(5, 1).set(13, 2).subset(14, 2, 13, {2, 1})
                       .coef(31, {2, 1, 1}, {2, 4}).coef(72, {1, 1}, {3}).coef(74, {1, 1}, {0.5f})
                       .coef(76, {2, 1, 1}, {1, 2}).coef(81, {2, 1, 1}, {0.5f, 0.25f}).layout(142, 167, 2),
                   {"row s01635 1 2 : 1 40800000 2 41700000", "row s01635 2 2 : 1 40200000 2 40d80000",
                    "count s01635 83 115 40800000"}});
  // E_valuewu po at b = 2: -(3 * 2); -(0 * 5) is dropped, or kept as -0.0.
  auto po = [] {
    // Only element 2 of set 13 is mapped, so c00031(2,1) = 3 and c00031(2,2) = 0 are read. The 100
    // and 200 belong to element 1 and would give large entries if the mapping were left out.
    return trade_case("s01621").set(1, 1).set(2, 1).set(5, 2).set(13, 2).subset(14, 2, 13, {2})
        .coef(31, {2, 2, 1}, {100, 3, 200, 0}).coef(72, {2, 1}, {2, 5}).layout(142, 51, 2);
  };
  cases.push_back({po(), {"row s01621 1 1 : 1 c0c00000", "count s01621 83 27 3f800000"}});
  // 80000000 is -0.0: the product 0 * 5 is formed first and then negated. A comparison by value
  // would not tell it from +0.0, but the bit pattern does.
  cases.push_back({po().kzc(), {"row s01621 1 2 : 1 c0c00000 2 80000000", "count s01621 83 27 40000000"}});
  // E_pmwcom atd: -((2 * 3) * 0.5); -((1 * 4) * 0) kept as -0.0 under kzc.
  cases.push_back({trade_case("s01663").set(1, 2).set(2, 1).coef(160, {1, 2}, {2, 1}).coef(474, {1, 2}, {0.5f, 0})
                       .coef(597, {1, 2}, {3, 4}).layout(149, 158, 2).kzc(),
                   {"row s01663 1 2 : 1 c0400000 2 80000000", "count s01663 89 106 40000000"}});
  // E_pmwcom txs on (i, 1, 1): ((2 * 3) * 0.5), ((1 * 5) * 2).
  cases.push_back({trade_case("s01666").set(1, 1).set(2, 2).coef(28, {2, 1, 1}, {3, 5}).coef(131, {2, 1, 1}, {0.5f, 2})
                       .coef(160, {2, 1}, {1, 2}).coef(597, {2, 1}, {2, 0.5f}).layout(149, 161, 2),
                   {"row s01666 1 1 : 1 40400000", "row s01666 2 1 : 2 41200000", "count s01666 89 109 40000000"}});
  // E_qxwreg atall: P = (((2 * 3) * 0.5) * 2) * 0.25 = 1.5, times 2 and -4.
  cases.push_back({trade_case("s01689").set(1, 1).set(2, 1).set(3, 2).coef(27, {1, 1, 1}, {0.5f}).coef(116, {1, 1}, {2})
                       .coef(123, {2, 1, 1, 1}, {2, -4}).coef(132, {1, 1, 1}, {0.25f}).coef(158, {1, 1}, {2})
                       .coef(767, {1, 1}, {3}).layout(153, 159, 2),
                   {"row s01689 1 2 : 1 40400000 2 c0c00000", "count s01689 92 107 40000000"}});
  for (const worked& w : cases) {
    // Cuts the six-character routine name out of the case text at its fixed place behind the
    // heading. A change to the heading's length, or a routine name of another length, means
    // adapting both numbers.
    const std::string name = w.c.str().substr(17, 6);
    SCOPED_TRACE(name);
    EXPECT_THAT(result(w.c), ElementsAreArray(clean(name, w.rows)));
  }
}

// ---- the blocks and the Auxiliary Statement file ----

class TradeSubmatrixBlocks : public voskuv7_dv_testing::submatrix_chain_fixture {
 protected:
  // Names the first and last block of the chain and the synthetic statement file. The file writer,
  // the chain run and the end test used below come from the base fixture.
  TradeSubmatrixBlocks() : submatrix_chain_fixture("m00058", "m00062", 200, 200, "trade.axs") {}
};

// Compares the step list of each block with the expected structure without running anything. Only
// the order of the equations is compared name by name; the calls are compared by number here and
// in their order by the chain test.
TEST_F(TradeSubmatrixBlocks, TheBlocksHoldTheirEquationsAndCallsInStatementOrder) {
  // Per block: its equations in order, its routine calls and ngcsm2w calls.
  struct want {
    const char* block;
    std::vector<std::string> equations;
    int routines, library;
  };
  // The routine calls add up to 97 and the library calls to 83, together the 180 submatrices that
  // the chain runs. m00058 with 18 + 15 = 33 covers submatrices 1515 to 1547, m00059 with 34 the
  // next ones up to 1581, and so on to 1694. Moving a step from one block to another must keep
  // these sums.
  const std::vector<want> blocks = {
      {"m00058", {"E_pgdp", "E_qgdp"}, 18, 15},
      {"m00059", {"E_vxwreg", "E_vxwcom"}, 22, 12},
      {"m00060", {"E_vxwwld", "E_vmwreg", "E_vmwcom"}, 22, 12},
      {"m00061", {"E_valuew", "E_valuewu", "E_pxw", "E_pxwreg", "E_pxwcom", "E_pxwwld", "E_pmwreg"}, 17, 25},
      {"m00062", {"E_pmwcom", "E_pw", "E_pwu", "E_qxwreg"}, 18, 19},
  };
  const auto table = voskuv7_dv::submatrix_tables_m00058_m00062().blocks;
  // The loop indexes both lists by the same number, so their lengths are settled first.
  ASSERT_EQ(table.size(), blocks.size());
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    SCOPED_TRACE(blocks[b].block);
    EXPECT_EQ(table[b].name, blocks[b].block);
    // Being in this table of blocks is not enough: the block must also be found by name in the
    // full table, which the runner uses.
    EXPECT_NE(frame::find_block(voskuv7_dv::routines(), blocks[b].block), nullptr);
    std::vector<std::string> equations;
    int routines = 0, library = 0;
    for (const auto& st : table[b].submatrix_steps) {
      // Steps of other kinds are passed over. The equation names are collected in step order, so a
      // block with the right equations in a wrong order fails.
      if (st.kind == frame::submatrix_step_kind::equation) equations.emplace_back(st.name);
      if (st.kind == frame::submatrix_step_kind::routine) ++routines;
      if (st.kind == frame::submatrix_step_kind::library) ++library;
    }
    EXPECT_EQ(equations, blocks[b].equations);
    EXPECT_EQ(routines, blocks[b].routines);
    EXPECT_EQ(library, blocks[b].library);
  }
  // The routines of m00058 not built here are E_pgdp's and E_qgdp's of the
  // previous blocks, found by name.
  for (const char* name : {"s01515", "s01544", "s01545", "s01546", "s01695", "s01715"}) {
    // s01545 and s01546 are the two of m00058 that belong to the members above. s01695 and s01715
    // are members of E_qxwcom and E_qmwreg, which none of these five blocks contains.
    EXPECT_NE(frame::find_routine(voskuv7_dv::routines(), name), nullptr) << name;
  }
}

// The file has to be written before the chain runs, since the blocks take their records from it
// one after another. The full run has the equations switched on.
TEST_F(TradeSubmatrixBlocks, TheChainCallsEverySubmatrixInTurnAndReadsTheFileToItsEnd) {
  write_file();
  run_chain(true);
  // Call k of the chain is submatrix 1514 + k: 1515 to 1694 without a gap.
  ASSERT_EQ(log.calls.size(), 1694u - 1514u);
  // ASSERT rather than EXPECT, because one missing or doubled call shifts all that follow and only
  // the first difference is of use.
  for (std::size_t k = 0; k < log.calls.size(); ++k) ASSERT_EQ(log.calls[k], 1515 + static_cast<std::int32_t>(k)) << k;
  const auto expected = library_numbers();
  ASSERT_EQ(expected.size(), 15u + 12u + 12u + 25u + 19u);
  // The library calls are recorded apart from the log, which holds routine and library submatrices
  // together. The sizes must agree before the loop reads both lists by index.
  ASSERT_EQ(ngcsm2_given::calls.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    // The record handed to the library carries its number as text. A match for each call shows
    // that the block read the record meant for that submatrix and did not slip by one.
    EXPECT_EQ(ngcsm2_given::calls[k].record.constant, std::to_string(expected[k])) << k;
  }
  // A record left over means that some step did not do its read, even where the number of calls is
  // right.
  EXPECT_TRUE(at_end());
}

// The records lie in the file in sequence, so a submatrix that is not computed must still read its
// own. Otherwise the next one would take the wrong record. Hence the log still holds 180 calls and
// the file is at its end, though the library was not called once.
TEST_F(TradeSubmatrixBlocks, WithoutEquationsTheChainStillReadsEveryRecord) {
  write_file();
  run_chain(false);
  EXPECT_EQ(log.calls.size(), 1694u - 1514u);
  EXPECT_TRUE(ngcsm2_given::calls.empty());
  EXPECT_TRUE(at_end());
}

}  // namespace
