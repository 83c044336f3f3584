// The submatrix routines and blocks m00067 to m00075 run through the routine
// runner: every routine against the frame's contract and against the
// equation and variable numbers of the model (a table of their own below),
// the blocks' order and library submatrices against a synthetic Auxiliary
// Statement file, and the worked cases of each block as bit patterns
// derived by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/program/frame/array_store.h"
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
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/lu/ngmnz.h"
#include "solver/model/testsupport/submatrix_records.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngcsm2.h"

namespace {

using voskuv7_dv_testing::float_bits;

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A case file of one routine, built from plain values.
class sm_case : public voskuv7_dv_testing::basic_submatrix_case<sm_case> {
 public:
  explicit sm_case(const std::string& routine) : basic_submatrix_case("routine " + routine, routine) {}
};

class LaterSubmatrices : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  void TearDown() override {
    model_program::storage::reset_state();
    frame::tables::reset();
  }
  static std::vector<std::string> result(const sm_case& c) {
    std::istringstream in(c.str());
    return runner::run_case(runner::read_case(in), voskuv7_dv::routines());
  }
  // The records after "fxresult 1" and the routine record, which must show
  // no error.
  static std::vector<std::string> rows_of(const sm_case& c) {
    auto lines = result(c);
    EXPECT_GE(lines.size(), 2u);
    if (lines.size() < 2) return lines;
    EXPECT_EQ(lines[1], "routine " + c.name() + " ier 0 nzdz 0 nndz 0");
    return {lines.begin() + 2, lines.end()};
  }
};

// ---- the model's numbers: equations (statement, equation and condensed
// equation numbers) and variables (VCNO and condensed number) ----

struct eq_numbers {
  int igno, eqno, ceqno;
};
const std::map<std::string, eq_numbers>& equation_numbers() {
  static const std::map<std::string, eq_numbers> t = {
      {"E_CNTdpar", {1020, 188, 120}},        {"E_CNTpop", {1022, 189, 121}},
      {"E_CNTqor", {1024, 190, 122}},         {"E_CNTqfer", {1032, 194, 123}},
      {"E_CNTqxsr", {1062, 209, 124}},        {"E_CNTqmsr", {1066, 211, 125}},
      {"E_CNTtotr", {1074, 215, 126}},        {"E_CNTpinv", {1076, 216, 127}},
      {"E_CNTendwr", {1078, 217, 128}},       {"E_CNTkb", {1098, 227, 129}},
      {"E_pebfactreal", {1465, 229, 131}},    {"E_qfobxw", {1480, 232, 134}},
      {"E_pstxw", {1488, 235, 137}},          {"E_vmuv", {1538, 248, 141}},
      {"E_pmuvfisher", {1543, 253, 142}},     {"E_qmuvfisher", {1544, 254, 143}},
      {"E_pfactor", {1589, 270, 149}},        {"E_qfactor", {1590, 271, 150}},
      {"E_rorg", {1607, 278, 151}},           {"E_qfactwld", {1608, 279, 152}},
      {"E_del_fsave", {1627, 284, 153}},      {"E_del_rfsave", {1628, 285, 154}},
      {"E_del_fsaverywld", {1629, 286, 155}}, {"E_del_fsavery", {1630, 287, 156}},
      {"E_del_fsavergdp", {1631, 288, 157}},  {"E_del_tbalrgdp", {1632, 289, 158}},
      {"E_del_grosave", {1635, 290, 159}},    {"E_del_grosavegdp", {1636, 291, 160}},
      {"E_qesfsupply", {1641, 292, 161}},     {"E_qelsupply", {1646, 293, 162}},
      {"E_del_vgdppc", {1655, 296, 165}},     {"E_capadd", {1672, 298, 167}},
      {"E_qecap", {1673, 299, 168}},
  };
  return t;
}
struct var_numbers {
  int vcno, cvcno;
};
const std::map<std::string, var_numbers>& variable_numbers() {
  static const std::map<std::string, var_numbers> t = {
      {"pds", {1, 1}},
      {"pms", {3, 2}},
      {"qes", {8, 3}},
      {"peb", {9, 4}},
      {"psave", {27, 7}},
      {"qsave", {28, 8}},
      {"pinv", {29, 9}},
      {"kb", {30, 10}},
      {"pop", {37, 13}},
      {"to", {45, 21}},
      {"tinc", {46, 22}},
      {"qms", {48, 24}},
      {"po", {51, 27}},
      {"qo", {52, 28}},
      {"ao", {53, 29}},
      {"ava", {59, 30}},
      {"afetwist", {65, 32}},
      {"afecom", {91, 53}},
      {"afesec", {92, 54}},
      {"afereg", {93, 55}},
      {"afeall", {94, 56}},
      {"afecomreg", {95, 57}},
      {"afelab", {96, 58}},
      {"afelabact", {97, 59}},
      {"afelabreg", {98, 60}},
      {"afendwxc", {99, 61}},
      {"afendwxcact", {100, 62}},
      {"afendwxcreg", {101, 63}},
      {"dpsave", {111, 73}},
      {"dpgov", {112, 74}},
      {"dppriv", {113, 75}},
      {"qinv", {137, 92}},
      {"ams", {144, 96}},
      {"amdstwist", {145, 97}},
      {"pt", {152, 101}},
      {"atm", {155, 103}},
      {"atf", {156, 104}},
      {"ats", {157, 105}},
      {"atd", {158, 106}},
      {"atall", {159, 107}},
      {"tx", {160, 108}},
      {"txs", {161, 109}},
      {"tm", {162, 110}},
      {"tms", {163, 111}},
      {"pe", {178, 126}},
      {"qe", {179, 127}},
      {"tfe", {181, 129}},
      {"pxwwld", {225, 166}},
      {"pfactor", {349, 228}},
      {"qfactor", {350, 229}},
      {"del_fsaverywld", {365, 234}},
      {"del_fsavery", {366, 235}},
      {"del_fsavergdp", {367, 236}},
      {"del_tbalrgdp", {368, 237}},
      {"del_grosavegdp", {370, 239}},
      {"del_vgdppc", {375, 244}},
      {"qecap", {379, 248}},
  };
  return t;
}

// ---- frame conformance over every routine of the table ----

// Set sizes that differ where two sets meet in one routine, and subsets no
// larger than their big sets.
int later_set_size(int setno) {
  static const std::map<int, int> sizes = {{1, 3},  {2, 4},  {3, 2},  {5, 2},  {6, 3},  {7, 2},  {11, 3}, {12, 2},
                                           {13, 4}, {14, 3}, {15, 4}, {16, 2}, {17, 2}, {18, 3}, {45, 2}, {46, 3}};
  auto it = sizes.find(setno);
  return it == sizes.end() ? 2 : it->second;
}

int later_product(const std::int32_t (&sets)[7]) {
  int n = 1;
  for (int s : sets) {
    if (s != 0) n *= later_set_size(s);
  }
  return n;
}

// Every set the routine touches sized, every array filled with positive
// distinct values, subsets mapped backwards into their big sets.
sm_case later_conformance_case(const voskuv7_dv::submatrix_shape& sh, const frame::routine_info& r) {
  sm_case c{std::string(sh.name)};
  std::set<int> sets;
  for (int s : sh.eq_sets) sets.insert(s);
  for (int s : sh.var_sets) sets.insert(s);
  for (const auto& a : sh.arrays) {
    for (int s : a.sets) sets.insert(s);
  }
  for (const auto& m : sh.subsets) sets.insert(m.small), sets.insert(m.big);
  sets.erase(0);
  for (int s : sets) c.set(s, later_set_size(s));
  for (const auto& m : sh.subsets) {
    if (m.ssno == 0) continue;
    std::vector<int> pos;
    for (int k = 1; k <= later_set_size(m.small); ++k) pos.push_back(later_set_size(m.big) - k + 1);
    c.subset(m.ssno, m.small, m.big, pos);
  }
  int seed = 0;
  for (const auto& a : sh.arrays) {
    if (a.csno == 0) continue;
    std::vector<int> ext;
    int n = 1;
    for (int s : a.sets) {
      if (s != 0) ext.push_back(later_set_size(s)), n *= later_set_size(s);
    }
    std::vector<float> v;
    for (int k = 0; k < n; ++k) v.push_back(1.5f + 0.125f * static_cast<float>((k + seed) % 13));
    c.coef(a.csno, ext, v);
    seed += 5;
  }
  c.layout(r.eqno, r.vcno, later_product(sh.var_sets));
  return c;
}

// The equation's name as the identity quotes it.
std::string equation_of(const frame::identity& id) {
  const std::string place(id.place.view());
  const auto a = place.find('"'), b = place.rfind('"');
  return a == std::string::npos || b <= a ? place : place.substr(a + 1, b - a - 1);
}

TEST_F(LaterSubmatrices, EveryRoutineKeepsTheFramesContractAndTheModelsNumbers) {
  const auto& m = voskuv7_dv::routines();
  const auto shapes = voskuv7_dv::submatrix_tables_m00067_m00075_shapes();
  ASSERT_EQ(shapes.size(), 174u);
  ASSERT_EQ(voskuv7_dv::submatrix_tables_m00067_m00075().routines.size(), 174u);
  for (const auto& sh : shapes) {
    SCOPED_TRACE(std::string(sh.name));
    const frame::routine_info* r = frame::find_routine(m, sh.name);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->fam(), frame::family::submatrix);
    // The routine's numbers against the model's.
    const auto eq = equation_numbers().find(equation_of(*r->id));
    ASSERT_NE(eq, equation_numbers().end()) << equation_of(*r->id);
    const auto var = variable_numbers().find(std::string(r->id->object.view()));
    ASSERT_NE(var, variable_numbers().end()) << r->id->object.view();
    EXPECT_EQ(r->id->igno, eq->second.igno);
    EXPECT_EQ(r->eqno, eq->second.eqno);
    EXPECT_EQ(r->counts->ceqno, eq->second.ceqno);
    EXPECT_EQ(r->vcno, var->second.vcno);
    EXPECT_EQ(r->counts->cvcno, var->second.cvcno);
    const sm_case base = later_conformance_case(sh, *r);

    // Every candidate kept: each row once, columns of the variable, none
    // twice in a row, the count in the model's cell.
    sm_case kept = base;
    kept.line("flag kzc 1");
    const auto lines = result(kept);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "routine " + std::string(sh.name) + " ier 0 nzdz 0 nndz 0");
    const int nrows = later_product(sh.eq_sets), ncols = later_product(sh.var_sets);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(nrows) + 3) << ::testing::PrintToString(lines);
    int total = 0;
    for (int line = 1; line <= nrows; ++line) {
      std::istringstream in(lines[static_cast<std::size_t>(line) + 1]);
      std::string word, name, colon;
      int row = 0, nz = 0;
      in >> word >> name >> row >> nz >> colon;
      EXPECT_EQ(word, "row");
      EXPECT_EQ(row, line);  // in component order
      EXPECT_GT(nz, 0);
      std::set<int> cols;
      for (int e = 0; e < nz; ++e) {
        int col = 0;
        std::string value;
        in >> col >> value;
        EXPECT_TRUE(col >= 1 && col <= ncols) << "row " << row << " column " << col;
        EXPECT_TRUE(cols.insert(col).second) << "row " << row << " column " << col << " twice";
      }
      total += nz;
    }
    EXPECT_EQ(lines.back(), "count " + std::string(sh.name) + " " + std::to_string(eq->second.ceqno) + " " +
                                std::to_string(var->second.cvcno) + " " + float_bits(static_cast<float>(total)));
    EXPECT_EQ(nbngcom1::ceqrinfo(eq->second.ceqno, var->second.cvcno), static_cast<float>(total));
    const auto& st = aritherror::state;
    EXPECT_EQ(st.currentigno, eq->second.igno);
    EXPECT_EQ(st.currentactno1, eq->second.eqno);
    EXPECT_EQ(st.currentactno2, var->second.vcno);
    EXPECT_EQ(st.currentigtp.view(), "sm");

    // Skipped by the variable's do flag and by doeq: nothing but the skip.
    sm_case off = base;
    off.line("smnd " + std::to_string(var->second.vcno) + " n");
    EXPECT_THAT(result(off), ElementsAre("fxresult 1", "skip " + std::string(sh.name) + " do"));
    sm_case no_eq = base;
    no_eq.line("flag doeq 0");
    EXPECT_THAT(result(no_eq), ElementsAre("fxresult 1", "skip " + std::string(sh.name) + " doeq"));
  }
}

// ---- worked cases ----

constexpr float kLaterNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(LaterSubmatrices, DparTakesTheLogarithmInBinary64AndRefusesAsWritten) {
  // (c00197 * 0.01 * c00181 * weight) * ln(num / den): row 1 (100 * 0.01) * 1 * 1
  // times ln 2; row 2 (50 * 0.01) * 2 * 3 = 3 times ln 3, rounded once.
  auto dpar = [](const std::string& routine, int weight, int den, int num, int vcno, const std::vector<float>& w,
                 const std::vector<float>& d, const std::vector<float>& n) {
    sm_case c(routine);
    const int n1 = static_cast<int>(w.size());
    c.set(1, n1).coef(weight, {n1}, w).coef(den, {n1}, d).coef(num, {n1}, n);
    std::vector<float> c181(w.size(), 1.0f), c197(w.size(), 100.0f);
    if (n1 > 1) c181[1] = 2, c197[1] = 50;
    return c.coef(181, {n1}, c181).coef(197, {n1}, c197).layout(188, vcno, n1);
  };
  EXPECT_THAT(result(dpar("s01916", 97, 100, 184, 111, {1, 3}, {1, 1}, {2, 3})),
              ElementsAre("fxresult 1", "routine s01916 ier 0 nzdz 0 nndz 0", "row s01916 1 1 : 1 3f317218",
                          "row s01916 2 1 : 2 4052eefe", "count s01916 120 73 40000000"));
  // dpgov, division 3: a -0.0 divisor gives the factor 0 (the entry dropped),
  // recorded with its sign; the rows go on and the report follows them.
  EXPECT_THAT(result(dpar("s01917", 96, 99, 183, 112, {1, 3}, {-0.0f, 1}, {2, 3})),
              ElementsAre("fxresult 1", "routine s01917 ier 2 nzdz 0 nndz 0",
                          "row s01917 1 0 :", "row s01917 2 1 : 2 4052eefe", "count s01917 120 74 3f800000",
                          "error s01917 code 2 divno 3 rval1 40000000 rval2 80000000 ind r 1 1", "stop s01917 2"));
  // dppriv, logarithm 5: a zero divisor first (code 2), then a quotient of 0
  // replaces it with code 32, reported at once: no row after row 1.
  EXPECT_THAT(result(dpar("s01918", 95, 98, 182, 113, {1, 3, 1}, {0, 2, 1}, {2, 0, 1})),
              ElementsAre("fxresult 1", "routine s01918 ier 32 nzdz 0 nndz 0", "row s01918 1 0 :",
                          "error s01918 code 32 logeno 5 rval1 00000000 rval2 00000000 ind r 2 1", "stop s01918 32"));
  // A negative quotient: code 32 with the quotient rounded, before its row.
  EXPECT_THAT(result(dpar("s01916", 97, 100, 184, 111, {1}, {-4}, {2})),
              ElementsAre("fxresult 1", "routine s01916 ier 32 nzdz 0 nndz 0",
                          "error s01916 code 32 logeno 1 rval1 bf000000 rval2 00000000 ind r 1 1", "stop s01916 32"));
}

TEST_F(LaterSubmatrices, CntqorKeepsAValueOnlyWhereMakesIsPositive) {
  // k = 1..4 in one row: MAKES 1, 0, -1, NaN; only k = 1 forms its value
  // -(100 * 0.01 * 2 * 3 * 0.5) = -3; the others are 0 candidates (kept as +0.0 under kzc).
  auto qor = [](bool kzc) {
    sm_case c("s01924");
    c.set(1, 1).set(2, 4).set(5, 1).coef(10, {4, 1, 1}, {1, 0, -1, kLaterNaN}).coef(44, {4, 1, 1}, {2, 2, 2, 2});
    c.coef(82, {1, 1}, {3}).coef(198, {1}, {100}).coef(434, {4, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}).layout(190, 45, 4);
    if (kzc) c.line("flag kzc 1");
    return c;
  };
  EXPECT_THAT(rows_of(qor(false)), ElementsAre("row s01924 1 1 : 1 c0400000", "count s01924 122 21 3f800000"));
  EXPECT_THAT(rows_of(qor(true)), ElementsAre("row s01924 1 4 : 1 c0400000 2 00000000 3 00000000 4 00000000",
                                              "count s01924 122 21 40800000"));
}

TEST_F(LaterSubmatrices, EndwrPopSumsInBinary64BeforeTheSignChange) {
  // F = 100 * 0.01 = 1: -(1 * (3 - (1 + 1))) = -1.
  sm_case one("s01995");
  one.set(1, 1).set(5, 1).set(6, 2).coef(7, {2, 1, 1}, {1, 1}).coef(25, {1}, {3}).coef(198, {1}, {100});
  EXPECT_THAT(rows_of(one.layout(217, 37, 1)),
              ElementsAre("row s01995 1 1 : 1 bf800000", "count s01995 128 13 3f800000"));
  // 1 - 2^-25 - 2^-25 is 1 - 2^-24 in binary64 (binary32 steps would tie back to 1).
  sm_case fine("s01995");
  fine.set(1, 1).set(5, 2).set(6, 1).coef(7, {1, 2, 1}, {0x1p-25f, 0x1p-25f}).coef(25, {1}, {1}).coef(198, {1}, {100});
  EXPECT_THAT(rows_of(fine.layout(217, 37, 1)),
              ElementsAre("row s01995 1 1 : 1 bf7fffff", "count s01995 128 13 3f800000"));
}

TEST_F(LaterSubmatrices, TxsOfCnttotrCancelsToZeroOnItsOwnRegion) {
  // X = 1; c00027(1, t, r): (1,1) 2, (2,1) 3, (1,2) 5, (2,2) 7. Row r: -c00027(1, r, t) on
  // (1, r, t), then c00027(1, t, r) on (1, t, r): t = r cancels to +0.0 in place.
  auto txs = [](bool kzc) {
    sm_case c("s01986");
    c.set(1, 2).set(2, 1).coef(27, {1, 2, 2}, {2, 3, 5, 7}).coef(198, {2}, {100, 100}).layout(215, 161, 4);
    if (kzc) c.line("flag kzc 1");
    return c;
  };
  const std::vector<std::string> rows = {"row s01986 1 3 : 1 00000000 3 c0a00000 2 40400000",
                                         "row s01986 2 3 : 2 c0400000 4 00000000 3 40a00000"};
  auto kept = rows;
  kept.push_back("count s01986 126 109 40c00000");
  EXPECT_THAT(rows_of(txs(true)), ElementsAreArray(kept));
  auto dropped = rows;  // the cancelled entries go over but are not counted
  dropped.push_back("count s01986 126 109 40800000");
  EXPECT_THAT(rows_of(txs(false)), ElementsAreArray(dropped));
}

TEST_F(LaterSubmatrices, QecapDividesByTheRegionsSumAndGivesOneWhereItIsZero) {
  // Subset 3 takes e = 1, 2 to elements 3 and 1 of set 6, subset 11 to 2 and 3
  // of set 11. Row 1: VES 3 and 1, S = 4: -0.75 and -0.25. Row 2: all zero
  // (VES(2, 2) = 5 is no element of subset 3): 1.0 each, the first recorded.
  sm_case c("s02276");
  c.set(1, 2).set(6, 3).set(7, 2).set(11, 3).subset(3, 7, 6, {3, 1}).subset(11, 7, 11, {2, 3});
  c.coef(33, {3, 2}, {1, 8, 3, 0, 5, 0}).layout(299, 179, 6);
  EXPECT_THAT(
      result(c),
      ElementsAre("fxresult 1", "routine s02276 ier 2 nzdz 0 nndz 0", "row s02276 1 2 : 2 bf400000 3 be800000",
                  "row s02276 2 2 : 5 3f800000 6 3f800000", "count s02276 168 127 40800000",
                  "error s02276 code 2 divno 1 rval1 80000000 rval2 00000000 ind r 2 1 e 1 7", "stop s02276 2"));
  // Set 7 empty: rows without entries.
  sm_case none("s02276");
  none.set(1, 2).set(6, 3).set(7, 0).set(11, 3).coef(33, {3, 2}, {1, 2, 3, 4, 5, 6}).layout(299, 179, 6);
  EXPECT_THAT(rows_of(none), ElementsAre("row s02276 1 0 :", "row s02276 2 0 :", "count s02276 168 127 00000000"));
}

TEST_F(LaterSubmatrices, QesfsupplyRowsAndColumnsDifferInShape) {
  // ssz(12) = 2, ssz(5) = 3, ssz(6) = 4, map12 = [1, 3]: row (i, j, r) is i + 2 * ((j - 1)
  // + 3 * (r - 1)), its qes column map12(i) + 4 * ((j - 1) + 3 * (r - 1)); row (2, 1, 2)
  // is 8, on column 15. qes is 1 in every row, also without kzc; an 'x' column drops it.
  auto qes = [](bool exclude) {
    sm_case c("s02252");
    c.set(1, 2).set(5, 3).set(6, 4).set(12, 2).subset(12, 12, 6, {1, 3}).layout(292, 8, 24);
    if (exclude) {
      std::string marks = "array shenv c 1 24 :";
      for (int col = 1; col <= 24; ++col) marks += col == 15 ? " x" : " n";
      std::string map = "array lhsmap i 1 24 :";
      for (int col = 1; col <= 24; ++col) map += " " + std::to_string(col);
      c.line("flag fmrhsc 1").line(marks).line(map);
    }
    return c;
  };
  std::vector<std::string> want;
  const int cols[] = {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23};
  for (int row = 1; row <= 12; ++row) {
    want.push_back("row s02252 " + std::to_string(row) + " 1 : " + std::to_string(cols[row - 1]) + " 3f800000");
  }
  auto all = want;
  all.push_back("count s02252 161 3 41400000");
  EXPECT_THAT(rows_of(qes(false)), ElementsAreArray(all));
  auto excluded = want;
  excluded[7] = "row s02252 8 0 :";
  excluded.push_back("count s02252 161 3 41300000");
  EXPECT_THAT(rows_of(qes(true)), ElementsAreArray(excluded));
  // peb: -c00301(i, j, r) on the same columns; a zero is dropped.
  sm_case peb("s02253");
  peb.set(1, 1).set(5, 1).set(6, 4).set(12, 2).subset(12, 12, 6, {4, 2}).coef(301, {2, 1, 1}, {0, 2.5f});
  EXPECT_THAT(rows_of(peb.layout(292, 9, 4)),
              ElementsAre("row s02253 1 0 :", "row s02253 2 1 : 2 c0200000", "count s02253 161 4 3f800000"));
}

TEST_F(LaterSubmatrices, AnExcludedColumnIsLeftOutByEveryTermOfAMergingRoutine) {
  // afecom of E_CNTqfer with column 3 marked "x": P34 = [3, 1], P36 = [3]. Term 1
  // gives columns 1 and 2; c00702(1, 1) and c00703 fall on column 3 and are
  // dropped (its mark stays unset); c00702(1, 2) = 20 merges onto column 1.
  sm_case c("s01936");
  c.set(1, 1).set(6, 3).set(17, 2).set(18, 1).subset(34, 17, 6, {3, 1}).subset(36, 18, 6, {3});
  c.coef(702, {1, 2}, {10, 20}).coef(703, {1, 1}, {100}).coef(751, {3, 1}, {1, 2, 3}).layout(194, 91, 3);
  c.line("flag fmrhsc 1").line("array shenv c 1 3 : n n x").line("array lhsmap i 1 3 : 1 2 3");
  EXPECT_THAT(rows_of(c), ElementsAre("row s01936 1 2 : 1 41a80000 2 40000000", "count s01936 123 53 40000000"));
}

TEST_F(LaterSubmatrices, FisherRowsOfTheTwoEquationsMirrorEachOther) {
  // Each E_qmuvfisher routine on the case of its E_pmuvfisher twin: the same
  // columns in the same order, every value with the opposite sign.
  const auto& m = voskuv7_dv::routines();
  std::map<std::string, const voskuv7_dv::submatrix_shape*> shapes;
  for (const auto& sh : voskuv7_dv::submatrix_tables_m00067_m00075_shapes()) shapes[std::string(sh.name)] = &sh;
  int pairs = 0;
  for (int p = 2081; p <= 2095; ++p, ++pairs) {
    const std::string pname = "s0" + std::to_string(p), qname = "s0" + std::to_string(p + 17);
    SCOPED_TRACE(pname + " " + qname);
    sm_case pc = later_conformance_case(*shapes.at(pname), *frame::find_routine(m, pname));
    std::string qtext = pc.str();
    qtext.replace(qtext.find(pname), pname.size(), qname);
    // The twin's equation has a number of its own: rowbf reaches it too.
    const int rows = std::max(frame::find_routine(m, pname)->eqno, frame::find_routine(m, qname)->eqno);
    std::string rowbf = "array rowbf i 1 " + std::to_string(rows) + " :";
    for (int k = 0; k < rows; ++k) rowbf += " 0";
    const auto at = qtext.find("array rowbf ");
    qtext.replace(at, qtext.find('\n', at) - at, rowbf);
    const auto prow = rows_of(pc);
    std::istringstream qin(qtext);
    const auto qlines = runner::run_case(runner::read_case(qin), m);
    ASSERT_EQ(qlines.size(), prow.size() + 2);
    ASSERT_EQ(prow.size(), 2u);
    std::istringstream pi(prow[0]), qi(qlines[2]);
    std::string w1, w2, n1, n2, c1, c2;
    int r1 = 0, r2 = 0, nz1 = 0, nz2 = 0;
    pi >> w1 >> n1 >> r1 >> nz1 >> c1;
    qi >> w2 >> n2 >> r2 >> nz2 >> c2;
    ASSERT_EQ(nz1, nz2);
    ASSERT_GT(nz1, 0);
    for (int e = 0; e < nz1; ++e) {
      int col1 = 0, col2 = 0;
      std::string v1, v2;
      pi >> col1 >> v1;
      qi >> col2 >> v2;
      EXPECT_EQ(col1, col2);
      EXPECT_EQ(std::stoul(v1, nullptr, 16) ^ 0x80000000u, std::stoul(v2, nullptr, 16)) << v1 << " " << v2;
    }
  }
  EXPECT_EQ(pairs, 15);
}

// A few routines of each block, with inputs chosen so that a swapped
// operand, a wrong array, a wrong column or a wrong merge shows; every value
// derived by hand.
TEST_F(LaterSubmatrices, EachBlockAgainstValuesDerivedByHand) {
  struct worked {
    sm_case c;
    std::vector<std::string> rows;  // rows and count, after the routine record
  };
  auto at = [](const std::string& routine) { return sm_case(routine); };
  std::vector<worked> cases;
  // m00067 peb: D = 5 - 1 * 2 = 3; 10 on P34 = 2, 20 merged, then c00080 * D: 3 on
  // column 1 appended, 6 merged on 2: 36.
  auto qfer = [&](const std::string& r, int vcno) {
    return at(r)
        .set(1, 1)
        .set(5, 1)
        .set(6, 2)
        .set(17, 1)
        .set(18, 1)
        .subset(34, 17, 6, {2})
        .subset(36, 18, 6, {2})
        .coef(72, {1, 1}, {2})
        .coef(80, {2, 1, 1}, {1, 2})
        .coef(337, {1, 1, 1}, {10})
        .coef(338, {1, 1, 1}, {20})
        .coef(341, {1, 1}, {5})
        .coef(342, {1, 1}, {1})
        .layout(194, vcno, 2);
  };
  cases.push_back({qfer("s01929", 9), {"row s01929 1 2 : 2 42100000 1 40400000", "count s01929 123 4 40000000"}});
  // tfe: the product term first, then the same merges.
  cases.push_back({qfer("s01947", 181), {"row s01947 1 2 : 1 40400000 2 42100000", "count s01947 123 129 40000000"}});
  // afetwist (m, k): c00346 * c00885 * c00031(P35(m), k) + c00345(k, m); P35 = [3, 1].
  cases.push_back({at("s01935")
                       .set(1, 1)
                       .set(5, 2)
                       .set(13, 3)
                       .set(17, 2)
                       .subset(35, 17, 13, {3, 1})
                       .coef(31, {3, 2, 1}, {1, 2, 4, 8, 16, 32})
                       .coef(345, {2, 1, 2}, {0.5f, 0.25f, 1, 2})
                       .coef(346, {2, 1}, {1, 2})
                       .coef(885, {2, 1}, {3, 1})
                       .layout(194, 65, 8),
                   {"row s01935 1 4 : 1 41480000 3 42808000 2 40800000 4 41900000", "count s01935 123 32 40800000"}});
  // m00068 amdstwist: -X * c00061(1, r, s) on (1, r, s); X * c00061 * c00886(1, s) *
  // c00029(1, h, s) on (1, h, s): row 1 cancels on column 1 (handed over, not counted).
  cases.push_back({at("s01954")
                       .set(1, 2)
                       .set(2, 1)
                       .coef(29, {1, 2, 2}, {1, 0.5f, 2, 0.25f})
                       .coef(61, {1, 2, 2}, {1, 2, 3, 4})
                       .coef(198, {2}, {100, 100})
                       .coef(886, {1, 2}, {1, 2})
                       .layout(209, 145, 4),
                   {"row s01954 1 4 : 1 00000000 3 41100000 2 3f000000 4 3fc00000",
                    "row s01954 2 4 : 2 bf800000 4 c0000000 1 40000000 3 41800000", "count s01954 124 97 40e00000"}});
  // m00069 pds: c00627 1 on column 1 (0 on column 2 dropped); X * c00030 = 0.5 on
  // T = 2 appended as -0.5; X * c00027: 4 and 8 added: 5 and 7.5.
  cases.push_back({at("s01983")
                       .set(1, 1)
                       .set(2, 2)
                       .set(3, 1)
                       .subset(1, 3, 2, {2})
                       .coef(27, {2, 1, 1}, {4, 8})
                       .coef(30, {1, 1}, {0.5f})
                       .coef(198, {1}, {100})
                       .coef(627, {2, 1}, {1, 0})
                       .layout(215, 1, 2),
                   {"row s01983 1 2 : 1 40a00000 2 40f00000", "count s01983 126 1 40000000"}});
  // peb of E_pebfactreal: rows k + 2 * (r - 1), P10 = [3, 1], columns step by N6 = 3.
  cases.push_back({at("s02003")
                       .set(1, 2)
                       .set(5, 2)
                       .set(6, 3)
                       .set(11, 2)
                       .subset(10, 11, 6, {3, 1})
                       .coef(283, {2, 2, 2}, {1, 2, 3, 4, 5, 6, 7, 8})
                       .layout(229, 9, 12),
                   {"row s02003 1 2 : 3 bf800000 6 c0400000", "row s02003 2 2 : 1 c0000000 4 c0800000",
                    "row s02003 3 2 : 9 c0a00000 12 c0e00000", "row s02003 4 2 : 7 c0c00000 10 c1000000",
                    "count s02003 131 4 41000000"}});
  // m00070 amdstwist (one row): H = 2, K = 1; -c00291 on (1, 2, i); then c00886(1, i) *
  // c00579(1, i) * c00029(1, h, i): 3 and 16 appended, 1.5 and 2 merged (0.5, 0).
  const std::vector<float> c29 = {1, 9, 0.5f, 9, 2, 9, 0.25f, 9};
  cases.push_back({at("s02069")
                       .set(1, 2)
                       .set(2, 2)
                       .set(45, 1)
                       .set(46, 1)
                       .subset(90, 45, 1, {2})
                       .subset(91, 46, 2, {1})
                       .coef(29, {2, 2, 2}, c29)
                       .coef(291, {1, 1, 2}, {1, 2})
                       .coef(579, {1, 2}, {3, 4})
                       .coef(886, {2, 2}, {1, 1, 2, 2})
                       .layout(248, 145, 8),
                   {"row s02069 1 4 : 3 3f000000 7 00000000 1 40400000 5 41800000", "count s02069 141 97 40400000"}});
  // m00071 amdstwist, the same shape with 0.5 * c00805 = 1: c00293 1 and 2, then 3, 1.5
  // (2.5), 16, 2 (4).
  cases.push_back({at("s02085")
                       .set(1, 2)
                       .set(2, 2)
                       .set(45, 1)
                       .set(46, 1)
                       .subset(90, 45, 1, {2})
                       .subset(91, 46, 2, {1})
                       .coef(29, {2, 2, 2}, c29)
                       .coef(293, {2, 2, 2}, {9, 9, 1, 9, 9, 9, 2, 9})
                       .coef(588, {1, 2}, {3, 4})
                       .coef(805, {}, {2})
                       .coef(886, {2, 2}, {1, 1, 2, 2})
                       .layout(253, 145, 8),
                   {"row s02085 1 4 : 3 40200000 7 40800000 1 40400000 5 41800000", "count s02085 142 97 40800000"}});
  // txs: -(0.5 * 4 * 3) - 0.5 * 2 * 5 * 2 * 0.5 = -11; its mirror 5 + 6 = 11.
  auto txs = [&](const std::string& r, int eqno) {
    return at(r)
        .set(1, 1)
        .set(2, 1)
        .set(45, 1)
        .set(46, 1)
        .subset(90, 45, 1, {1})
        .subset(91, 46, 2, {1})
        .coef(116, {1, 1}, {2})
        .coef(131, {1, 1, 1}, {0.5f})
        .coef(292, {1, 1, 1}, {3})
        .coef(293, {1, 1, 1}, {5})
        .coef(804, {}, {4})
        .coef(805, {}, {2})
        .layout(eqno, 161, 1);
  };
  cases.push_back({txs("s02093", 253), {"row s02093 1 1 : 1 c1300000", "count s02093 142 109 3f800000"}});
  cases.push_back({txs("s02110", 254), {"row s02110 1 1 : 1 41300000", "count s02110 143 109 3f800000"}});
  // m00072 and m00073 peb: A = 0.5 * 2 * 3 * 1 = 3, B = 0.5, E = 0.5 * 4 * 1 * 1 = 2, U = 5 - 2 * 1
  // = 3. E_pfactor: (2 * 9 + 1 * 2) + (1 - 2 * 3) * 0.5 = 17.5, + F(1) = 2.5, + F(2) = 5: 25.
  // E_qfactor: (1 - 6) * 0.5 + (-2 - 18) = -22.5, + N(1) = -3.5, + N(2) = -7: -33.
  auto peb = [&](const std::string& r, int eqno) {
    return at(r)
        .set(1, 1)
        .set(5, 1)
        .set(6, 1)
        .set(17, 1)
        .set(18, 1)
        .subset(34, 17, 6, {1})
        .subset(36, 18, 6, {1})
        .coef(8, {1, 1, 1}, {1})
        .coef(72, {1, 1}, {1})
        .coef(80, {1, 1, 1}, {2})
        .coef(296, {1}, {1})
        .coef(297, {1}, {3})
        .coef(356, {1, 1, 1}, {1})
        .coef(357, {1, 1, 1}, {2})
        .coef(358, {1, 1}, {5})
        .coef(359, {1, 1}, {2})
        .coef(806, {1}, {4})
        .coef(807, {1}, {2})
        .coef(812, {1}, {1})
        .layout(eqno, 9, 1);
  };
  cases.push_back({peb("s02160", 270), {"row s02160 1 1 : 1 41c80000", "count s02160 149 4 3f800000"}});
  cases.push_back({peb("s02179", 271), {"row s02179 1 1 : 1 c2040000", "count s02179 150 4 3f800000"}});
  // afetwist: F(2) + (2 * F(1)) * c00031(P35 = 2) = 5 + 5 * 3 = 20; N: -7 + (2 * -3.5) * 3 = -28.
  auto twist = [&](const std::string& r, int eqno) {
    return at(r)
        .set(1, 1)
        .set(5, 1)
        .set(13, 2)
        .set(17, 1)
        .subset(35, 17, 13, {2})
        .coef(31, {2, 1, 1}, {7, 3})
        .coef(297, {1}, {3})
        .coef(362, {1, 1, 1}, {2})
        .coef(363, {1, 1}, {1})
        .coef(807, {1}, {2})
        .coef(812, {1}, {1})
        .coef(885, {1, 1}, {2})
        .layout(eqno, 65, 1);
  };
  cases.push_back({twist("s02165", 270), {"row s02165 1 1 : 1 41a00000", "count s02165 149 32 3f800000"}});
  cases.push_back({twist("s02184", 271), {"row s02184 1 1 : 1 c1e00000", "count s02184 150 32 3f800000"}});
  // E_rorg (one row): G(r) = ((4 * 0.5) * c00155(r)) * c00812(r) = 2, 2: -6, -10;
  // pfactor -(c00296 * (0.5 * 4)); qfactor 3 * (2 * 0.5) - 2 * 0.5 = 2, 1 - 1 = 0 dropped.
  cases.push_back({at("s02198")
                       .set(1, 2)
                       .set(5, 1)
                       .set(6, 1)
                       .coef(8, {1, 1, 2}, {3, 5})
                       .coef(155, {2}, {1, 2})
                       .coef(812, {2}, {1, 0.5f})
                       .coef(813, {}, {4})
                       .layout(278, 9, 2),
                   {"row s02198 1 2 : 1 c0c00000 2 c1200000", "count s02198 151 4 40000000"}});
  cases.push_back({at("s02199").set(1, 2).coef(296, {2}, {1, 3}).coef(802, {}, {4}).layout(278, 349, 2),
                   {"row s02199 1 2 : 1 c0000000 2 c0c00000", "count s02199 151 228 40000000"}});
  cases.push_back({at("s02203").set(1, 2).coef(296, {2}, {1, 3}).coef(802, {}, {4}).layout(279, 349, 2),
                   {"row s02203 1 2 : 1 40000000 2 40c00000", "count s02203 152 228 40000000"}});
  cases.push_back(
      {at("s02200").set(1, 2).coef(297, {2}, {3, 1}).coef(298, {2}, {2, 2}).coef(803, {}, {2}).layout(278, 350, 2),
       {"row s02200 1 1 : 1 40000000", "count s02200 151 229 3f800000"}});
  cases.push_back(
      {at("s02204").set(1, 2).coef(297, {2}, {3, 1}).coef(298, {2}, {2, 2}).coef(803, {}, {2}).layout(279, 350, 2),
       {"row s02204 1 2 : 1 c0800000 2 c0000000", "count s02204 152 229 40000000"}});
  // m00074 kb: -(((100 * 0.01) * 2) * 3); del_fsaverywld: 0.5 * 100 in every row.
  cases.push_back(
      {at("s02209").set(1, 1).coef(25, {1}, {3}).coef(66, {1}, {100}).coef(887, {1}, {2}).layout(284, 30, 1),
       {"row s02209 1 1 : 1 c0c00000", "count s02209 153 10 3f800000"}});
  cases.push_back({at("s02222").set(1, 2).coef(172, {}, {0.5f}).layout(286, 365, 2),
                   {"row s02222 1 1 : 1 42480000", "row s02222 2 1 : 2 42480000", "count s02222 155 234 40000000"}});
  // m00075 psave: -(100 * 0.01), a zero SAVE gives no entry; pe through subset 27 = [3, 1].
  cases.push_back({at("s02241").set(1, 2).coef(24, {2}, {100, 0}).layout(290, 27, 2),
                   {"row s02241 1 1 : 1 bf800000", "row s02241 2 0 :", "count s02241 159 7 3f800000"}});
  cases.push_back({at("s02258")
                       .set(1, 1)
                       .set(11, 3)
                       .set(16, 2)
                       .subset(27, 16, 11, {3, 1})
                       .coef(302, {2, 1}, {2, 0.5f})
                       .layout(293, 178, 3),
                   {"row s02258 1 1 : 3 c0000000", "row s02258 2 1 : 1 bf000000", "count s02258 162 126 40000000"}});
  for (const worked& w : cases) {
    SCOPED_TRACE(w.c.name());
    EXPECT_THAT(rows_of(w.c), ElementsAreArray(w.rows));
  }
}

// ---- the logarithm guard when the report returns ----

// Hears the rows and the reports, and lets the report return (an error
// already in hand).
struct later_returning_report : frame::observer {
  std::vector<std::string> seen;
  void row(const frame::identity&, std::int32_t row, std::span<const float> ent,
           std::span<const std::int32_t>) override {
    seen.push_back("row " + std::to_string(row) + " " + std::to_string(ent.size()));
  }
  bool arith_error(std::int32_t ier) override {
    seen.push_back("report " + std::to_string(ier) + " log " + std::to_string(aritherror::state.errorlogeno));
    return true;
  }
};

class LaterLogGuard : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  frame::array_store store;
  rt::errmes_t errmes;
  frame::submatrix_context ctx{errmes.ref()};
  later_returning_report seen;

  void SetUp() override {
    fvinc1::reset_settings();
    ngrun1::rcpueachact = false;
    aritherror::state = {};
    frame::tables::reset();
    frame::tables::sets({4});
    frame::tables::equation(188, 0);
    frame::tables::variable(113, 0, 4);
    frame::tables::counts(120, 75);
    frame::tables::entry_list(4);
    ngmnz::reset();
    ngmnz::allmnz2("p", 100, 100, 100, errmes.ref());
    frame::seam::current = &seen;
  }
  void TearDown() override {
    frame::seam::current = nullptr;
    frame::tables::reset();
    ngmnz::reset();
    fvinc1::reset_settings();
  }
  void fill(std::int32_t csno, std::vector<float> v) { store.real('c', csno) = std::move(v); }
};

TEST_F(LaterLogGuard, AfterTheGuardNoLogarithmIsTakenAndNoRowGoesOver) {
  // dppriv: row 2's divisor is 0 (code 2, factor 0), row 3's quotient is
  // negative: code 32 replaces it and is reported at once; row 4 would be fine.
  fill(95, {1, 1, 1, 1});
  fill(98, {1, 0, 1, 1});
  fill(181, {1, 1, 1, 1});
  fill(182, {2, 2, -2, 2});
  fill(197, {100, 100, 100, 100});
  voskuv7_dv::s01918(ctx);
  ASSERT_GE(seen.seen.size(), 3u);
  EXPECT_EQ(seen.seen[0], "row 1 1");
  EXPECT_EQ(seen.seen[1], "row 2 0");
  EXPECT_EQ(seen.seen[2], "report 32 log 5");
  for (std::size_t k = 3; k < seen.seen.size(); ++k) EXPECT_EQ(seen.seen[k].rfind("row", 0), std::string::npos);
  EXPECT_EQ(ngmnz::eqnz, 1);  // only row 1's entry reached the left-hand side
  EXPECT_EQ(aritherror::state.errorrval1, -2.0f);
}

// ---- the blocks and the Auxiliary Statement file ----

class LaterSubmatrixBlocks : public voskuv7_dv_testing::submatrix_chain_fixture {
 protected:
  LaterSubmatrixBlocks() : submatrix_chain_fixture("m00067", "m00075", 300, 400, "later_chain.axs") {}
};

TEST_F(LaterSubmatrixBlocks, EachBlockHasItsRoutinesAndLibrarySubmatricesInItsEquations) {
  struct want {
    const char* block;
    int routines, library;
    std::vector<std::string> equations;
  };
  const std::vector<want> blocks = {
      {"m00067", 19, 16, {"E_WEV_ALT", "E_CNTdpar", "E_CNTpop", "E_CNTqor", "E_CNTqfer"}},
      {"m00068", 17, 17, {"E_CNTqxsr", "E_CNTqmsr"}},
      {"m00069",
       21,
       22,
       {"E_CNTtotr", "E_CNTpinv", "E_CNTendwr", "E_CNTkb", "E_pefactreal", "E_pebfactreal", "E_qp", "E_qg",
        "E_qfobxw"}},
      {"m00070", 14, 41, {"E_qstxw", "E_pfobxw", "E_pstxw", "E_pgdpfisher", "E_qgdpfisher", "E_vgdpfisher", "E_vmuv"}},
      {"m00071", 30, 4, {"E_pmuvfisher", "E_qmuvfisher"}},
      {"m00072", 18, 46, {"E_pabs", "E_qabs", "E_vabs", "E_pabsfisher", "E_qabsfisher", "E_pfactor"}},
      {"m00073", 24, 3, {"E_qfactor", "E_rorg", "E_qfactwld"}},
      {"m00074",
       18,
       17,
       {"E_del_fsave", "E_del_rfsave", "E_del_fsaverywld", "E_del_fsavery", "E_del_fsavergdp", "E_del_tbalrgdp"}},
      {"m00075",
       13,
       24,
       {"E_del_grosave", "E_del_grosavegdp", "E_qesfsupply", "E_qelsupply", "E_qgdppc", "E_qgdppcfisher",
        "E_del_vgdppc", "E_afelab", "E_capadd", "E_qecap"}},
  };
  const auto& m = voskuv7_dv::routines();
  for (const want& w : blocks) {
    SCOPED_TRACE(w.block);
    const frame::block_info* b = frame::find_block(m, w.block);
    ASSERT_NE(b, nullptr);
    int routines = 0, library = 0;
    std::vector<std::string> equations;
    for (const auto& st : b->submatrix_steps) {
      if (st.kind == frame::submatrix_step_kind::equation) {
        equations.emplace_back(st.name);
        EXPECT_EQ(st.callinfo.view(), "Equation " + std::string(st.name));
      } else if (st.kind == frame::submatrix_step_kind::library) {
        ++library;
      } else {
        ++routines;
        EXPECT_NE(frame::find_routine(m, st.name), nullptr) << st.name;
      }
    }
    EXPECT_EQ(routines, w.routines);
    EXPECT_EQ(library, w.library);
    EXPECT_EQ(equations, w.equations);
  }
  // Three E_qfactor routines first in m00073, each equation's library submatrix last.
  const auto q = voskuv7_dv::m00073_steps();
  EXPECT_EQ(q[1].name, "s02179");
  EXPECT_EQ(q[2].name, "s02180");
  EXPECT_EQ(q[3].name, "s02181");
}

TEST_F(LaterSubmatrixBlocks, TheChainCallsEverySubmatrixInTurnAndReadsTheFileToItsEnd) {
  write_file();
  run_chain(true);
  // Call k of the chain is submatrix 1913 + k: routines and library
  // submatrices together run 1914 to 2277 without a gap.
  ASSERT_EQ(log.calls.size(), 2277u - 1913u);
  for (std::size_t k = 0; k < log.calls.size(); ++k) ASSERT_EQ(log.calls[k], 1914 + static_cast<std::int32_t>(k)) << k;
  const auto expected = library_numbers();
  ASSERT_EQ(expected.size(), 190u);
  ASSERT_EQ(ngcsm2_given::calls.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(ngcsm2_given::calls[k].record.constant, std::to_string(expected[k])) << k;
  }
  EXPECT_TRUE(at_end());
}

TEST_F(LaterSubmatrixBlocks, WithoutEquationsTheChainStillReadsEveryRecord) {
  write_file();
  run_chain(false);
  EXPECT_EQ(log.calls.size(), 2277u - 1913u);
  EXPECT_TRUE(ngcsm2_given::calls.empty());
  EXPECT_TRUE(at_end());
}

TEST_F(LaterSubmatrixBlocks, TheWholeSecondChainFromM00058EndsAtTheLastRecord) {
  // m00058 to m00075 one after the other, with doeq off: submatrices 1515 to
  // 2277 without a gap, every library submatrix reading its record.
  // Until every block of the chain has landed the test stands aside.
  if (chain_blocks("m00058").size() != 18u) GTEST_SKIP() << "not every block of m00058 to m00075 is built yet";
  write_file("m00058");
  run_chain(false, "m00058");
  ASSERT_EQ(log.calls.size(), 2277u - 1514u);
  for (std::size_t k = 0; k < log.calls.size(); ++k) ASSERT_EQ(log.calls[k], 1515 + static_cast<std::int32_t>(k)) << k;
  EXPECT_TRUE(ngcsm2_given::calls.empty());
  EXPECT_TRUE(at_end());
}

}  // namespace
