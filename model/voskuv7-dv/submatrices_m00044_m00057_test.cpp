// The submatrix routines and blocks m00044 to m00057 run through the routine
// runner: every routine against the frame's contract (its table's numbers),
// and the worked cases of each group against bit patterns derived by hand.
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
#include "solver/model/nbngcom1_equations.h"
#include "solver/model/ngbas1.h"
#include "solver/lu/ngmnz.h"
#include "solver/model/testsupport/submatrix_records.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/steps/ngcsm2.h"
#include "model/program/frame/observer.h"

namespace {

using voskuv7_dv_testing::float_bits;

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A case file of one routine or block, built from plain values.
class case_text : public voskuv7_dv_testing::basic_submatrix_case<case_text> {
 public:
  using basic_submatrix_case::basic_submatrix_case;
};

class Submatrices : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  void TearDown() override {
    model_program::storage::reset_state();
    frame::tables::reset();
  }
  static std::vector<std::string> result(const case_text& c) {
    std::istringstream in(c.str());
    return runner::run_case(runner::read_case(in), voskuv7_dv::routines());
  }
};

// ---- frame conformance over every routine of the table ----

// Set sizes that differ where two sets meet in one routine, and subsets no
// larger than their big sets.
int set_size(int setno) {
  static const std::map<int, int> sizes = {{1, 2}, {2, 4}, {3, 3}, {5, 5}, {6, 3}, {13, 6}};
  auto it = sizes.find(setno);
  return it == sizes.end() ? 2 : it->second;
}

int product(const std::int32_t (&sets)[7]) {
  int n = 1;
  for (int s : sets) {
    if (s != 0) n *= set_size(s);
  }
  return n;
}

// A case of one routine: every set it touches sized, every array filled with
// positive distinct values, subsets mapped backwards into their big sets.
case_text conformance_case(const voskuv7_dv::submatrix_shape& sh, const frame::routine_info& r) {
  case_text c("routine " + std::string(sh.name));
  std::set<int> sets;
  for (int s : sh.eq_sets) sets.insert(s);
  for (int s : sh.var_sets) sets.insert(s);
  for (const auto& a : sh.arrays) {
    for (int s : a.sets) sets.insert(s);
  }
  for (const auto& m : sh.subsets) sets.insert(m.small), sets.insert(m.big);
  sets.erase(0);
  for (int s : sets) c.set(s, set_size(s));
  for (const auto& m : sh.subsets) {
    if (m.ssno == 0) continue;
    std::vector<int> pos;
    for (int k = 1; k <= set_size(m.small); ++k) pos.push_back(set_size(m.big) - k + 1);
    c.subset(m.ssno, m.small, m.big, pos);
  }
  int seed = 0;
  for (const auto& a : sh.arrays) {
    if (a.csno == 0) continue;
    std::vector<int> ext;
    int n = 1;
    for (int s : a.sets) {
      if (s != 0) ext.push_back(set_size(s)), n *= set_size(s);
    }
    if (ext.empty()) ext.push_back(1);  // a single value: rank 1, extent 1
    if (a.type == 'i') {
      char name[8];
      std::snprintf(name, sizeof name, "c%05d", a.csno);
      std::string l = std::string("array ") + name + " i " + std::to_string(ext.size());
      for (int e : ext) l += " " + std::to_string(e);
      l += " :";
      for (int k = 0; k < n; ++k) l += " " + std::to_string(3 + k);
      c.line(l);
      continue;
    }
    std::vector<float> v;
    for (int k = 0; k < n; ++k) v.push_back(1.5f + 0.125f * static_cast<float>((k + seed) % 13));
    c.coef(a.csno, ext, v);
    seed += 5;
  }
  c.layout(r.eqno, r.vcno, product(sh.var_sets));
  return c;
}

TEST_F(Submatrices, EveryRoutineKeepsTheFramesContract) {
  const auto& m = voskuv7_dv::routines();
  const auto shapes = voskuv7_dv::submatrix_tables_m00044_m00057_shapes();
  ASSERT_EQ(shapes.size(), voskuv7_dv::submatrix_tables_m00044_m00057().routines.size());
  for (const auto& sh : shapes) {
    SCOPED_TRACE(std::string(sh.name));
    const frame::routine_info* r = frame::find_routine(m, sh.name);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->fam(), frame::family::submatrix);
    const case_text base = conformance_case(sh, *r);

    // Every candidate kept: each row 1..R once (in component order but for
    // the few routines that walk another index innermost), columns of the
    // variable, none twice in a row, the count in the routine's own cell.
    case_text kept = base;
    kept.line("flag kzc 1");
    const auto lines = result(kept);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "routine " + std::string(sh.name) + " ier 0 nzdz 0 nndz 0");
    const int nrows = product(sh.eq_sets), ncols = product(sh.var_sets);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(nrows) + 3) << ::testing::PrintToString(lines);
    int total = 0;
    std::set<int> seen;
    for (int line = 1; line <= nrows; ++line) {
      std::istringstream in(lines[static_cast<std::size_t>(line) + 1]);
      std::string word, name, colon;
      int at = 0, nz = 0;
      in >> word >> name >> at >> nz >> colon;
      EXPECT_EQ(word, "row");
      const int row = at;
      EXPECT_TRUE(row >= 1 && row <= nrows && seen.insert(row).second) << "row " << row;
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
    EXPECT_EQ(lines.back(), "count " + std::string(sh.name) + " " + std::to_string(r->counts->ceqno) + " " +
                                std::to_string(r->counts->cvcno) + " " + float_bits(static_cast<float>(total)));
    EXPECT_EQ(nbngcom1::ceqrinfo(r->counts->ceqno, r->counts->cvcno), static_cast<float>(total));
    const auto& st = aritherror::state;
    EXPECT_EQ(st.currentigno, r->id->igno);
    EXPECT_EQ(st.currentactno1, r->eqno);
    EXPECT_EQ(st.currentactno2, r->vcno);
    EXPECT_EQ(st.currentigtp.view(), "sm");
    EXPECT_EQ(r->id->actno1, r->eqno);
    EXPECT_EQ(r->id->actno2, r->vcno);

    // Skipped by the variable's do flag and by doeq: nothing but the skip.
    case_text off = base;
    off.line("smnd " + std::to_string(r->vcno) + " n");
    EXPECT_THAT(result(off), ElementsAre("fxresult 1", "skip " + std::string(sh.name) + " do"));
    case_text no_eq = base;
    no_eq.line("flag doeq 0");
    EXPECT_THAT(result(no_eq), ElementsAre("fxresult 1", "skip " + std::string(sh.name) + " doeq"));
  }
}

// ---- worked cases, by group of equations ----

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(Submatrices, EqoReadsThroughItsSubsetMapAndNegatesAfterTheZeroTest) {
  // Subset 14 maps k = 1, 2 of set 2 to elements 3 and 1 of set 13.
  auto qo = [](const std::string& routine, int vcno, bool kzc) {
    case_text c("routine " + routine);
    c.set(1, 1).set(5, 1).set(2, 2).set(13, 3).subset(14, 2, 13, {3, 1});
    c.coef(73, {3, 1, 1}, {2, 8, 4}).coef(81, {2, 1, 1}, {0.25f, 1}).layout(3, vcno, 2);
    if (kzc) c.line("flag kzc 1");
    return c;
  };
  // pds: -((1 - 0.25) * 4) = -3; -((1 - 1) * 2) = -0 is dropped, or kept as -0.0.
  EXPECT_THAT(result(qo("s00925", 1, false)),
              ElementsAre("fxresult 1", "routine s00925 ier 0 nzdz 0 nndz 0", "row s00925 1 1 : 1 c0400000",
                          "count s00925 1 1 3f800000"));
  EXPECT_THAT(result(qo("s00925", 1, true)),
              ElementsAre("fxresult 1", "routine s00925 ier 0 nzdz 0 nndz 0", "row s00925 1 2 : 1 c0400000 2 80000000",
                          "count s00925 1 1 40000000"));
  // pms: -(4 * 0.25), -(2 * 1).
  EXPECT_THAT(result(qo("s00926", 3, false)),
              ElementsAre("fxresult 1", "routine s00926 ier 0 nzdz 0 nndz 0", "row s00926 1 2 : 1 bf800000 2 c0000000",
                          "count s00926 1 2 40000000"));
}

TEST_F(Submatrices, EmptyTermSetsHandOverEmptyRowsAndEmptyRowSetsNone) {
  // Set 2 empty: E_qo's one row still goes over, with no entry.
  case_text qo("routine s00925");
  qo.set(1, 1).set(5, 1).set(13, 1).coef(73, {1, 1, 1}, {2}).coef(81, {0, 1, 1}, {}).layout(3, 1, 0);
  EXPECT_THAT(result(qo), ElementsAre("fxresult 1", "routine s00925 ier 0 nzdz 0 nndz 0", "row s00925 1 0 :",
                                      "count s00925 1 1 00000000"));
  // Set 5 empty: E_qc(a:S2, b:S1) hands over its two rows empty ...
  case_text qc("routine s00977");
  qc.set(1, 1).set(2, 2).coef(10, {2, 0, 1}, {}).coef(82, {0, 1}, {}).coef(87, {2, 0, 1}, {});
  qc.coef(434, {2, 0, 1}, {}).layout(27, 45, 0);
  EXPECT_THAT(result(qc), ElementsAre("fxresult 1", "routine s00977 ier 0 nzdz 0 nndz 0", "row s00977 1 0 :",
                                      "row s00977 2 0 :", "count s00977 7 21 00000000"));
  // ... while E_po(a:S5, b:S1) has no row at all.
  case_text po("routine s00965");
  po.set(1, 1).set(2, 2).coef(11, {2, 0, 1}, {}).coef(84, {2, 0, 1}, {}).coef(434, {2, 0, 1}, {}).layout(23, 1, 2);
  EXPECT_THAT(result(po),
              ElementsAre("fxresult 1", "routine s00965 ier 0 nzdz 0 nndz 0", "count s00965 5 1 00000000"));
}

TEST_F(Submatrices, GuardsOfEpbAreStrictAndANaNFailsThem) {
  // k = 1 both guards hold; k = 2 the inner guard fails; k = 3 the outer is NaN.
  auto pb = [](const std::string& routine, int vcno) {
    case_text c("routine " + routine);
    c.set(1, 1).set(5, 1).set(2, 3);
    c.coef(10, {3, 1, 1}, {1, -1, 1}).coef(11, {3, 1, 1}, {1, 1, kNaN}).coef(82, {1, 1}, {4});
    c.coef(85, {3, 1, 1}, {2, 3, 5}).coef(86, {3, 1}, {0.5f, 2, 1}).coef(434, {3, 1, 1}, {0.25f, 1, 1});
    return c.layout(25, vcno, 3);
  };
  struct want {
    const char* routine;
    int vcno;
    const char* row;
  };
  for (const want& w : {
           // pds: -2 - ((0.5 * 2) * 4) * 0.25 = -3; -3 - 0 = -3.
           want{"s00970", 1, " 1 2 : 1 c0400000 2 c0400000"},
           // to: ((2 * 0.5) * 4) * 0.25 = 1; the failed inner guard gives 0.
           want{"s00971", 45, " 1 1 : 1 3f800000"},
           // qc: U = 2 * 0.5, T = -(((U * 4) * 0.25) * 0.5): T - U = -1.5; U = 6 alone: -6.
           want{"s00975", 106, " 1 2 : 1 bfc00000 2 c0c00000"},
       }) {
    const auto lines = result(pb(w.routine, w.vcno));
    ASSERT_EQ(lines.size(), 4u) << w.routine;
    EXPECT_EQ(lines[2], "row " + std::string(w.routine) + w.row);
  }
}

TEST_F(Submatrices, EyScalesDelIndtaxrByAHundred) {
  case_text c("routine s00989");
  c.set(1, 2).coef(43, {2}, {0.5f, 0}).layout(29, 109, 2);
  EXPECT_THAT(result(c), ElementsAre("fxresult 1", "routine s00989 ier 0 nzdz 0 nndz 0", "row s00989 1 1 : 1 c2480000",
                                     "row s00989 2 0 :", "count s00989 9 71 3f800000"));
}

TEST_F(Submatrices, EuDividesInBinary64AndRecordsTheFirstZeroDivisor) {
  // y: -1/0.5 = -2, then two zero divisors: 1.0 each, the first recorded;
  // every row goes over and the count is stored before the report.
  case_text y("routine s01015");
  y.set(1, 3).coef(94, {3}, {0.5f, 0, 0}).layout(36, 36, 3);
  EXPECT_THAT(result(y), ElementsAre("fxresult 1", "routine s01015 ier 2 nzdz 0 nndz 0", "row s01015 1 1 : 1 c0000000",
                                     "row s01015 2 1 : 2 3f800000", "row s01015 3 1 : 3 3f800000",
                                     "count s01015 16 12 40400000",
                                     "error s01015 code 2 divno 1 rval1 bf800000 rval2 00000000 ind r 2 1",
                                     "stop s01015 2"));
  // pop, division 3: 1/0.5 = 2; -0.0 is a zero divisor, recorded with its sign.
  case_text pop("routine s01016");
  pop.set(1, 2).coef(94, {2}, {0.5f, -0.0f}).layout(36, 37, 2);
  EXPECT_THAT(result(pop), ElementsAre("fxresult 1", "routine s01016 ier 2 nzdz 0 nndz 0",
                                       "row s01016 1 1 : 1 40000000", "row s01016 2 1 : 2 3f800000",
                                       "count s01016 16 13 40000000",
                                       "error s01016 code 2 divno 3 rval1 3f800000 rval2 80000000 ind r 2 1",
                                       "stop s01016 2"));
  // p, division 5: a NaN divisor is divided by.
  case_text p("routine s01020");
  p.set(1, 1).coef(94, {1}, {kNaN}).layout(36, 115, 1);
  EXPECT_THAT(result(p), ElementsAre("fxresult 1", "routine s01020 ier 0 nzdz 0 nndz 0", "row s01020 1 1 : 1 7fc00000",
                                     "count s01020 16 77 3f800000"));
}

TEST_F(Submatrices, EuLogarithmsRoundOnceAndStopInsideTheRowLoop) {
  // -(13 * ln 4) rounded once is c1902cb3 (binary32 steps give c1902cb4);
  // ln 1 = 0 gives -0, dropped.
  case_text ok("routine s01017");
  ok.set(1, 2).coef(97, {2}, {13, 3}).coef(100, {2}, {4, 1}).layout(36, 111, 2);
  EXPECT_THAT(result(ok), ElementsAre("fxresult 1", "routine s01017 ier 0 nzdz 0 nndz 0",
                                      "row s01017 1 1 : 1 c1902cb3", "row s01017 2 0 :",
                                      "count s01017 16 73 3f800000"));
  // ln 0: reported at once with logarithm 1 and index r = 2; row 2 never goes over.
  case_text zero("routine s01017");
  zero.set(1, 3).coef(97, {3}, {13, 3, 1}).coef(100, {3}, {4, 0, 2}).layout(36, 111, 3);
  EXPECT_THAT(result(zero), ElementsAre("fxresult 1", "routine s01017 ier 32 nzdz 0 nndz 0",
                                        "row s01017 1 1 : 1 c1902cb3",
                                        "error s01017 code 32 logeno 1 rval1 00000000 rval2 00000000 ind r 2 1",
                                        "stop s01017 32"));
  // dppriv, logarithm 5, of a negative argument.
  case_text neg("routine s01019");
  neg.set(1, 1).coef(95, {1}, {1}).coef(98, {1}, {-2}).layout(36, 113, 1);
  EXPECT_THAT(result(neg), ElementsAre("fxresult 1", "routine s01019 ier 32 nzdz 0 nndz 0",
                                       "error s01019 code 32 logeno 5 rval1 c0000000 rval2 00000000 ind r 1 1",
                                       "stop s01019 32"));
}

TEST_F(Submatrices, UeprivSumsInBinary64) {
  // 1 + 2^-24 + 2^-24 rounds once to 1 + 2^-23; binary32 steps would stay at 1.
  case_text c("routine s01031");
  c.set(1, 1).set(2, 3).coef(106, {3, 1}, {1, 0x1p-24f, 0x1p-24f}).layout(39, 42, 1);
  EXPECT_THAT(result(c), ElementsAre("fxresult 1", "routine s01031 ier 0 nzdz 0 nndz 0", "row s01031 1 1 : 1 3f800001",
                                     "count s01031 19 18 3f800000"));
}

TEST_F(Submatrices, QpaPutsRowsOfOneRegionOnOneColumn) {
  case_text c("routine s01027");
  c.set(1, 2).set(2, 2).coef(104, {2, 2}, {1.5f, 1, 3, 0.5f}).layout(38, 37, 2);
  EXPECT_THAT(result(c), ElementsAre("fxresult 1", "routine s01027 ier 0 nzdz 0 nndz 0", "row s01027 1 1 : 1 3f000000",
                                     "row s01027 2 0 :", "row s01027 3 1 : 2 40000000", "row s01027 4 1 : 2 bf000000",
                                     "count s01027 18 13 40400000"));
}

TEST_F(Submatrices, PgovGivesEveryEntryOfAZeroDivisorsRowOne) {
  // Row 1: -3/2, -1/2; row 2 divides by 0: both entries 1.0, the first
  // recorded with the negated numerator and both indices.
  case_text c("routine s01051");
  c.set(1, 2).set(2, 2).coef(38, {2, 2}, {3, 1, 5, 7}).coef(39, {2}, {2, 0}).layout(49, 127, 4);
  EXPECT_THAT(result(c), ElementsAre("fxresult 1", "routine s01051 ier 2 nzdz 0 nndz 0",
                                     "row s01051 1 2 : 1 bfc00000 2 bf000000", "row s01051 2 2 : 3 3f800000 4 3f800000",
                                     "count s01051 24 86 40800000",
                                     "error s01051 code 2 divno 1 rval1 c0a00000 rval2 00000000 ind r 2 1 c 1 2",
                                     "stop s01051 2"));
}

TEST_F(Submatrices, QmsMergesOntoTheColumnAnEarlierTermTook) {
  // pds: row 1 takes 1 on column 1, merges 2 onto it, then 4 on column 2;
  // row 2's own term 0 is dropped, so 3 and 5 are new entries.
  auto pds = [](bool kzc) {
    case_text c("routine s01066");
    c.set(1, 1).set(2, 2).coef(426, {2, 1}, {1, 0}).coef(634, {2, 2, 1}, {2, 3, 4, 5}).layout(65, 1, 2);
    if (kzc) c.line("flag kzc 1");
    return c;
  };
  EXPECT_THAT(result(pds(false)), ElementsAre("fxresult 1", "routine s01066 ier 0 nzdz 0 nndz 0",
                                              "row s01066 1 2 : 1 40400000 2 40800000",
                                              "row s01066 2 2 : 1 40400000 2 40a00000", "count s01066 29 1 40800000"));
  // With kzc row 2's zero keeps its place first, and k = 2 merges onto it.
  EXPECT_THAT(result(pds(true)), ElementsAre("fxresult 1", "routine s01066 ier 0 nzdz 0 nndz 0",
                                             "row s01066 1 2 : 1 40400000 2 40800000",
                                             "row s01066 2 2 : 2 40a00000 1 40400000", "count s01066 29 1 40800000"));
  // afall: D = 3*c112 - c112*2 per k; first sum -(c76(c) * D), then
  // -((2 - 1) * c112(a)) merged onto column a.
  case_text afall("routine s01083");
  afall.set(1, 1).set(2, 2).set(5, 1).coef(72, {1, 1}, {3}).coef(74, {1, 1}, {2});
  afall.coef(76, {2, 1, 1}, {1, 0.5f}).coef(112, {2, 1, 1}, {1, 2}).layout(65, 87, 2);
  EXPECT_THAT(result(afall), ElementsAre("fxresult 1", "routine s01083 ier 0 nzdz 0 nndz 0",
                                         "row s01083 1 2 : 1 c0000000 2 bf000000",
                                         "row s01083 2 2 : 1 c0000000 2 c0400000", "count s01083 29 49 40800000"));
}

TEST_F(Submatrices, TfdDropsBothTermsWhereTheShareIsOne) {
  // Row 1: c00081(1) = 1 zeroes the column-1 terms of both sums; row 2
  // merges -((3 - 2) * 2) * 0.5 onto the first sum's 0.5 * (0.5 * 2).
  case_text c("routine s01102");
  c.set(1, 1).set(2, 2).set(5, 1).coef(71, {2, 1}, {5, 3}).coef(72, {1, 1}, {3}).coef(74, {1, 1}, {2});
  c.coef(76, {2, 1, 1}, {1, 0.5f}).coef(81, {2, 1, 1}, {1, 0.5f}).coef(112, {2, 1, 1}, {1, 2}).layout(65, 167, 2);
  EXPECT_THAT(result(c), ElementsAre("fxresult 1", "routine s01102 ier 0 nzdz 0 nndz 0", "row s01102 1 1 : 2 3e800000",
                                     "row s01102 2 1 : 2 bf000000", "count s01102 29 115 40000000"));
}

TEST_F(Submatrices, QtmPlacesAtmThroughTheSubsetAndMergesItsOwnTerm) {
  // Subset 1 maps set 3's elements 1, 2 to 3, 1 of set 2. Row 1: 1 on
  // column 3, 3 on column 1, then its own 10 merged onto column 3; row 2:
  // 2 on column 3, its zero dropped, then its own 20 new on column 1.
  case_text c("routine s01130");
  c.set(2, 3).set(3, 2).subset(1, 3, 2, {3, 1}).coef(371, {2}, {10, 20}).coef(484, {2, 2}, {1, 2, 3, 0});
  c.layout(72, 155, 3);
  EXPECT_THAT(result(c), ElementsAre("fxresult 1", "routine s01130 ier 0 nzdz 0 nndz 0",
                                     "row s01130 1 2 : 3 41300000 1 40400000", "row s01130 2 2 : 3 40000000 1 41a00000",
                                     "count s01130 32 103 40800000"));
}

TEST_F(Submatrices, QdsHandsOverACancelledSumAndAppendsAMissedMergeLast) {
  // pms: row 1's 1 and -1 cancel on column 1 and the 0 still goes over; its
  // k = 2 term is 0. Row 2: 3 and 4. Three triplets handed over (the store
  // keeps the two nonzeros), four with kzc (all kept).
  auto pms = [](bool kzc) {
    case_text c("routine s01149");
    c.set(1, 1).set(2, 2).coef(607, {2, 1}, {1, 0}).coef(639, {2, 2, 1}, {-1, 3, 0, 4}).layout(80, 3, 2);
    if (kzc) c.line("flag kzc 1");
    return c;
  };
  EXPECT_THAT(result(pms(false)), ElementsAre("fxresult 1", "routine s01149 ier 0 nzdz 0 nndz 0",
                                              "row s01149 1 1 : 1 00000000", "row s01149 2 2 : 1 40400000 2 40800000",
                                              "count s01149 36 2 40000000"));
  EXPECT_THAT(result(pms(true)), ElementsAre("fxresult 1", "routine s01149 ier 0 nzdz 0 nndz 0",
                                             "row s01149 1 2 : 1 00000000 2 00000000",
                                             "row s01149 2 2 : 2 40800000 1 40400000", "count s01149 36 2 40800000"));
  // afcom: row 1's term k = 1 is 0, so afcom(1) comes last; row 2 merges 5 onto 3.
  case_text afcom("routine s01161");
  afcom.set(1, 1).set(2, 2).coef(394, {2, 1}, {4, 5}).coef(640, {2, 2, 1}, {0, 1, 2, 3}).layout(80, 84, 2);
  EXPECT_THAT(result(afcom), ElementsAre("fxresult 1", "routine s01161 ier 0 nzdz 0 nndz 0",
                                         "row s01161 1 2 : 2 40000000 1 40800000",
                                         "row s01161 2 2 : 1 3f800000 2 41000000", "count s01161 36 46 40800000"));
}

TEST_F(Submatrices, AfcomInEqoSortsItsColumnsByTheirMarks) {
  // Shock-side mode: column 2 is marked "x" and dropped before the hand-over,
  // column 3 "s" goes to the shock side (3 * xshock 2 into cumcol); the
  // count holds both sides.
  case_text c("routine s00932");
  c.set(1, 1).set(5, 1).set(2, 3).set(13, 3).subset(14, 2, 13, {1, 2, 3});
  c.coef(73, {3, 1, 1}, {1, 2, 3}).layout(3, 84, 3);
  c.line("flag fmrhsc 1").line("array shenv c 1 3 : n x s").line("array lhsmap i 1 3 : 1 0 0");
  c.line("array xshock r 1 3 : 00000000 00000000 40000000").line("array cumcol r 2 1 1 : 00000000");
  EXPECT_THAT(result(c), ElementsAre("fxresult 1", "routine s00932 ier 0 nzdz 0 nndz 0",
                                     "row s00932 1 2 : 1 3f800000 3 40400000", "count s00932 1 46 40000000"));
  EXPECT_EQ(float_bits(fvinc5::cumcol(1, 1)), "40c00000");
}

TEST_F(Submatrices, TaxOnOutputIsFormedInBinary64Throughout) {
  // i = 1: F = 1, 3 * (nearest 1/3) - 1 is 2^-25 in binary64 (0 in binary32
  // steps); i = 2: c00010 > 0 and c00082 = 1 make F = 0, so the entry is -c00011.
  case_text c("routine s01307");
  c.set(1, 1).set(2, 2).set(5, 1).coef(10, {2, 1, 1}, {0, 1}).coef(11, {2, 1, 1}, {1, 1});
  c.coef(44, {2, 1, 1}, {3, 3}).coef(82, {1, 1}, {1}).coef(434, {2, 1, 1}, {1.0f / 3.0f, 1.0f / 3.0f}).layout(110, 45, 2);
  EXPECT_THAT(result(c), ElementsAre("fxresult 1", "routine s01307 ier 0 nzdz 0 nndz 0",
                                     "row s01307 1 2 : 1 33000000 2 bf800000", "count s01307 57 21 40000000"));
}

TEST_F(Submatrices, IntegerCoefficientGoesThroughTheCheckedHelper) {
  auto c153 = [](const std::string& routine, int vcno, const std::string& value) {
    case_text c("routine " + routine);
    c.line("array c00153 i 1 1 : " + value).layout(107, vcno, 1);
    return c;
  };
  struct want {
    const char* routine;
    int vcno;
    const char* value;
    const char* row;  // the one row of E_globalcgds
    int problems;     // integer overflows reported after the rows
  };
  for (const want& w : {
           // 1 - 2,000,000,000 is formed by kxintop without overflow.
           want{"s01299", 186, "2000000000", "1 1 : 1 ceee6b28", 0},
           // 1 - (-2,147,483,648) overflows: 1 is used and the overflow reported.
           want{"s01299", 186, "-2147483648", "1 1 : 1 3f800000", 1},
           // I1 = 0: the zero entry is dropped.
           want{"s01299", 186, "1", "1 0 :", 0},
           // c00153 itself converts exactly.
           want{"s01296", 49, "-2147483648", "1 1 : 1 cf000000", 0},
       }) {
    SCOPED_TRACE(std::string(w.routine) + " " + w.value);
    kxbas1_variables::state.intarithproblem = false;  // sticky until reset
    kxbas1_variables::state.numberarithmeticproblemsfound = 0;
    const auto lines = result(c153(w.routine, w.vcno, w.value));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "row " + std::string(w.routine) + " " + w.row);
    EXPECT_EQ(kxbas1_variables::state.numberarithmeticproblemsfound, w.problems);
  }
  // -c00153 goes through the same helper: -(-2,147,483,648) is reported
  // and 1 used, never wrapped silently.
  kxbas1_variables::state.intarithproblem = false;
  kxbas1_variables::state.numberarithmeticproblemsfound = 0;
  case_text rorg("routine s01293");
  rorg.set(1, 2).line("array c00153 i 1 1 : -2147483648").layout(105, 186, 1);
  EXPECT_THAT(result(rorg), ElementsAre("fxresult 1", "routine s01293 ier 0 nzdz 0 nndz 0", "row s01293 1 1 : 1 3f800000",
                                        "row s01293 2 1 : 1 3f800000", "count s01293 53 134 40000000"));
  EXPECT_EQ(kxbas1_variables::state.numberarithmeticproblemsfound, 1);
}

TEST_F(Submatrices, AZeroScalarDivisorGivesOneAndStopsAfterTheRows) {
  // E_globalcgds, kb: every entry of its one row is 1.0, r = 1 recorded.
  case_text kb("routine s01295");
  kb.set(1, 3).coef(25, {3}, {2, 3, 4}).coef(67, {1}, {0}).line("array c00153 i 1 1 : 5").layout(107, 30, 3);
  EXPECT_THAT(result(kb), ElementsAre("fxresult 1", "routine s01295 ier 2 nzdz 0 nndz 0",
                                      "row s01295 1 3 : 1 3f800000 2 3f800000 3 3f800000",
                                      "count s01295 54 10 40400000",
                                      "error s01295 code 2 divno 1 rval1 41200000 rval2 00000000 ind r 1 1",
                                      "stop s01295 2"));
  // E_psave, pinv: -1.0 + 1.0 on the row's own column is handed over as 0.0
  // (the store keeps only the other 1.0); the record names r and s.
  case_text pinv("routine s01301");
  pinv.set(1, 2).coef(24, {2}, {1, 1}).coef(66, {2}, {3, 3}).coef(67, {1}, {-0.0f}).layout(108, 29, 2);
  EXPECT_THAT(result(pinv), ElementsAre("fxresult 1", "routine s01301 ier 2 nzdz 0 nndz 0",
                                        "row s01301 1 2 : 1 00000000 2 3f800000",
                                        "row s01301 2 2 : 2 00000000 1 3f800000", "count s01301 55 9 40000000",
                                        "error s01301 code 2 divno 1 rval1 c0000000 rval2 80000000 ind r 1 1 s 1 1",
                                        "stop s01301 2"));
  // E_qinv, qinv: only row 2 divides by zero; division 3, numerator I1 * c00065(2).
  case_text qinv("routine s01291");
  qinv.set(1, 2).coef(65, {2}, {2, 5}).coef(66, {2}, {4, 0}).line("array c00153 i 1 1 : 3").layout(105, 137, 2);
  EXPECT_THAT(result(qinv), ElementsAre("fxresult 1", "routine s01291 ier 2 nzdz 0 nndz 0", "row s01291 1 1 : 1 bf800000",
                                        "row s01291 2 1 : 2 3f800000", "count s01291 53 92 40000000",
                                        "error s01291 code 2 divno 3 rval1 c1200000 rval2 00000000 ind r 2 1",
                                        "stop s01291 2"));
}

TEST_F(Submatrices, PebAndTfeAddTheirThreeTermsInTheirOwnOrder) {
  // One element each in sets 6, 17 and 18, both subsets mapping onto it:
  // peb sums (-1 + -1) + (2^24 + 2); tfe sums ((2^24 + 2) - 1) - 1, whose
  // first step rounds to 2^24.
  auto three = [](const std::string& routine, int vcno) {
    case_text c("routine " + routine);
    c.set(1, 1).set(5, 1).set(6, 1).set(17, 1).set(18, 1).subset(34, 17, 6, {1}).subset(36, 18, 6, {1});
    c.coef(72, {1, 1}, {1}).coef(77, {1, 1}, {1}).coef(80, {1, 1, 1}, {16777218.0f});
    c.coef(318, {1, 1, 1}, {2}).coef(319, {1}, {1}).layout(99, vcno, 1);
    return c;
  };
  EXPECT_THAT(result(three("s01254", 9)), ElementsAre("fxresult 1", "routine s01254 ier 0 nzdz 0 nndz 0",
                                                      "row s01254 1 1 : 1 4b800000", "count s01254 47 4 3f800000"));
  EXPECT_THAT(result(three("s01271", 181)), ElementsAre("fxresult 1", "routine s01271 ier 0 nzdz 0 nndz 0",
                                                        "row s01271 1 1 : 1 4b7fffff", "count s01271 47 129 3f800000"));
}

TEST_F(Submatrices, AfetwistListsARowByItsFirstArgument) {
  // Sets 17 (2) and 5 (3): row 1 lists components 1, 3, 5, then 2, 4, 6.
  case_text c("routine s01440");
  c.set(1, 1).set(5, 3).set(13, 2).set(17, 2).subset(35, 17, 13, {1, 2});
  c.coef(31, {2, 3, 1}, {1, 1, 1, 1, 1, 1}).coef(335, {3, 2, 1}, {1, 2, 3, 4, 5, 6});
  c.coef(336, {3, 1}, {1, 1, 1}).coef(885, {3, 1}, {1, 1, 1}).layout(118, 65, 6);
  EXPECT_THAT(result(c), ElementsAre("fxresult 1", "routine s01440 ier 0 nzdz 0 nndz 0",
                                     "row s01440 1 6 : 1 40000000 3 40400000 5 40800000 2 40a00000 4 40c00000 6 40e00000",
                                     "count s01440 65 32 40c00000"));
}

TEST_F(Submatrices, TheSecondTermIsSubtractedOnASharedColumn) {
  // Subset 1 maps set 3 onto elements 2 and 3 of set 2: 2 - 2 leaves a 0.0
  // entry in place, and -5 opens column 3, whose own term was 0.
  case_text c("routine s01475");
  c.set(1, 1).set(2, 3).set(3, 2).subset(1, 3, 2, {2, 3});
  c.coef(30, {2, 1}, {2, 5}).coef(617, {3, 1}, {1, 2, 0}).layout(127, 1, 3);
  EXPECT_THAT(result(c), ElementsAre("fxresult 1", "routine s01475 ier 0 nzdz 0 nndz 0",
                                     "row s01475 1 3 : 1 3f800000 2 00000000 3 c0a00000", "count s01475 71 1 40000000"));
}

// ---- the blocks and the Auxiliary Statement file ----

class SubmatrixBlocks : public voskuv7_dv_testing::submatrix_chain_fixture {
 protected:
  SubmatrixBlocks() : submatrix_chain_fixture("m00044", "m00057", 140, 200, "chain.axs") {}
};

TEST_F(SubmatrixBlocks, TheChainCallsEverySubmatrixInTurnAndReadsTheFileToItsEnd) {
  write_file();
  run_chain(true);
  // Call k of the chain is submatrix 924 + k: routines and library
  // submatrices together run 925 to 1514 without a gap.
  ASSERT_EQ(log.calls.size(), 1514u - 924u);
  for (std::size_t k = 0; k < log.calls.size(); ++k) ASSERT_EQ(log.calls[k], 925 + static_cast<std::int32_t>(k)) << k;
  // Each library call took the next plain submatrix of the file.
  const auto expected = library_numbers();
  ASSERT_EQ(ngcsm2_given::calls.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(ngcsm2_given::calls[k].record.constant, std::to_string(expected[k])) << k;
  }
  EXPECT_TRUE(at_end());
}

TEST_F(SubmatrixBlocks, WithoutEquationsTheChainStillReadsEveryRecord) {
  write_file();
  run_chain(false);
  EXPECT_EQ(log.calls.size(), 1514u - 924u);
  EXPECT_TRUE(ngcsm2_given::calls.empty());
  EXPECT_TRUE(at_end());
}

// One or two routines of each later group, with inputs chosen so that a
// swapped operand, a wrong array or a wrong column shows; every value
// derived by hand.
TEST_F(Submatrices, LaterGroupsAgainstValuesDerivedByHand) {
  struct worked {
    case_text c;
    std::vector<std::string> rows;  // rows and count, after the routine record
  };
  auto at = [](const std::string& routine) { return case_text("routine " + routine); };
  std::vector<worked> cases;
  // E_kb, qe: -c00033(M3(q), r) / c00148(r) on M11(q): -30/4 and -10/4.
  cases.push_back({at("s01284").set(1, 1).set(6, 3).set(7, 2).set(11, 3).subset(3, 7, 6, {3, 1}).subset(11, 7, 11, {2, 3})
                       .coef(33, {3, 1}, {10, 20, 30}).coef(148, {1}, {4}).layout(103, 179, 3),
                   {"row s01284 1 2 : 2 c0f00000 3 c0200000", "count s01284 51 127 40000000"}});
  // E_qds, tfd: A(j) = (1 - c00081) * (c00076 * P), B = (c00133 * c00074 - Q) *
  // (1 - c00081(i)) + Q merged on (i, k, r): 1 + 1.5, 3; 2, 6 + 3.
  cases.push_back({at("s01184").set(1, 1).set(2, 2).set(5, 1).coef(71, {2, 1}, {2, 3}).coef(72, {1, 1}, {3})
                       .coef(74, {1, 1}, {1}).coef(76, {2, 1, 1}, {1, 2}).coef(81, {2, 1, 1}, {0.5f, 0.25f})
                       .coef(133, {2, 1, 1}, {1, 2}).layout(80, 167, 2),
                   {"row s01184 1 2 : 1 40200000 2 40400000", "row s01184 2 2 : 1 40000000 2 41100000",
                    "count s01184 36 115 40800000"}});
  // E_pds, amdstwist: -c00139(1,r,s) on (1,r,s), then c00029 * (c00139(1,r,u) *
  // c00886(1,u)) on (1,s,u); -1 + 1 stays as 0.0 in place.
  cases.push_back({at("s01194").set(1, 2).set(2, 1).coef(29, {1, 2, 2}, {1, 1, 1, 1}).coef(139, {1, 2, 2}, {1, 2, 3, 4})
                       .coef(886, {1, 2}, {1, 2}).layout(81, 145, 4),
                   {"row s01194 1 4 : 1 00000000 3 40400000 2 3f800000 4 40c00000",
                    "row s01194 2 4 : 2 00000000 4 40800000 1 40000000 3 41000000", "count s01194 37 97 40c00000"}});
  // E_pe1, afetwist: s = 1 misses M4(i) = 2 (c00031(2) * 6); s = 2 matches (-5 + 1 * 6).
  cases.push_back({at("s01225").set(1, 1).set(5, 1).set(6, 2).set(9, 1).set(13, 2).set(17, 2).subset(4, 9, 6, {2})
                       .subset(34, 17, 6, {1, 2}).subset(35, 17, 13, {2, 1}).coef(31, {2, 1, 1}, {1, 10})
                       .coef(143, {1, 1, 1}, {5}).coef(317, {1, 1, 1}, {2}).coef(885, {1, 1}, {3}).layout(92, 65, 2),
                   {"row s01225 1 2 : 1 42700000 2 3f800000", "count s01225 42 32 40000000"}});
  // E_qes2, pe: the value through subset 6, the column through subset 9.
  cases.push_back({at("s01246").set(1, 1).set(5, 1).set(6, 3).set(10, 2).set(11, 3).subset(6, 10, 6, {3, 1})
                       .subset(9, 10, 11, {2, 3}).coef(144, {3, 1}, {10, 20, 30}).layout(94, 178, 3),
                   {"row s01246 1 1 : 2 c1f00000", "row s01246 2 1 : 3 c1200000", "count s01246 44 126 40000000"}});
  // E_peb, afelab: (S34 + P) + S36 with P = 1 + 2^-23 and S34 = S36 = -2^-24 is
  // 1 in binary64; binary32 steps would give 1 - 2^-24.
  cases.push_back({at("s01265").set(1, 1).set(5, 1).set(6, 1).set(14, 1).set(17, 1).set(18, 1).subset(22, 14, 6, {1})
                       .subset(34, 17, 6, {1}).subset(36, 18, 6, {1}).coef(72, {1, 1}, {1})
                       .coef(77, {1, 1}, {1.0f - 0x1p-24f}).coef(318, {1, 1, 1}, {2}).coef(319, {1}, {1})
                       .coef(667, {1, 1, 1}, {-(1.0f + 0x1p-23f)}).layout(99, 96, 1),
                   {"row s01265 1 1 : 1 3f800000", "count s01265 47 58 3f800000"}});
  // E_del_taxrfu, peb: 2 * 3 - 1, 3 * 3 - 1; then 10 and 20 on (M34 = M36 = 2).
  cases.push_back({at("s01312").set(1, 1).set(5, 1).set(6, 2).set(17, 1).set(18, 1).subset(34, 17, 6, {2})
                       .subset(36, 18, 6, {2}).coef(58, {2, 1, 1}, {1, 1}).coef(72, {1, 1}, {2}).coef(80, {2, 1, 1}, {2, 3})
                       .coef(321, {1, 1, 1}, {10}).coef(322, {1, 1, 1}, {20}).coef(323, {1, 1}, {5}).coef(324, {1, 1}, {1})
                       .layout(111, 9, 2),
                   {"row s01312 1 2 : 1 40a00000 2 42180000", "count s01312 58 4 40000000"}});
  // E_del_taxriu, tfd and tfm: A = 3, F = 2, T = 1, shared part -7.
  auto tf = [&](const std::string& r, int own, float own_value, int vcno) {
    return at(r).set(1, 1).set(2, 1).set(5, 1).coef(own, {1, 1, 1}, {own_value}).coef(55, {1, 1, 1}, {3})
        .coef(56, {1, 1, 1}, {4}).coef(71, {1, 1}, {2}).coef(72, {1, 1}, {2}).coef(74, {1, 1}, {1})
        .coef(76, {1, 1, 1}, {2}).coef(81, {1, 1, 1}, {0.5f}).coef(415, {1, 1}, {5}).coef(416, {1, 1}, {1})
        .layout(112, vcno, 1);
  };
  cases.push_back({tf("s01352", 5, 10, 167), {"row s01352 1 1 : 1 c0900000", "count s01352 59 115 3f800000"}});
  cases.push_back({tf("s01353", 6, 1, 168), {"row s01353 1 1 : 1 40d00000", "count s01353 59 116 3f800000"}});
  // The tax revenues by commodity: -((3 - 1) * 2) - 3 * 5; -(2 * 3) - 3 * 5; -(2 * 3) - 3 * 4.
  cases.push_back({at("s01358").set(1, 1).set(2, 1).coef(49, {1, 1}, {5}).coef(50, {1, 1}, {2}).coef(107, {1, 1}, {3})
                       .layout(113, 78, 1),
                   {"row s01358 1 1 : 1 c1980000", "count s01358 60 40 3f800000"}});
  cases.push_back({at("s01375").set(1, 1).set(2, 1).coef(46, {1, 1}, {5}).coef(47, {1, 1}, {2}).coef(71, {1, 1}, {3})
                       .layout(114, 127, 1),
                   {"row s01375 1 1 : 1 c1a80000", "count s01375 61 86 3f800000"}});
  cases.push_back({at("s01391").set(1, 1).set(2, 1).coef(52, {1, 1}, {2}).coef(53, {1, 1}, {4}).coef(71, {1, 1}, {3})
                       .layout(115, 135, 1),
                   {"row s01391 1 1 : 1 c1900000", "count s01391 62 91 3f800000"}});
  // atall of E_del_taxrexp: -(c00123 * ((2 * 3) * 0.5)); of E_del_taxrimp:
  // c00123 * (2 * 0.5) - c00123 * ((2 * 3) * 0.5); of E_pdw: c00123 * (2 * 0.5).
  cases.push_back({at("s01410").set(1, 1).set(2, 1).set(3, 2).coef(61, {1, 1, 1}, {2}).coef(116, {1, 1}, {3})
                       .coef(123, {2, 1, 1, 1}, {1, 2}).coef(132, {1, 1, 1}, {0.5f}).layout(116, 159, 2),
                   {"row s01410 1 2 : 1 c0400000 2 c0c00000", "count s01410 63 107 40000000"}});
  cases.push_back({at("s01427").set(1, 1).set(2, 1).set(3, 2).coef(63, {1, 1, 1}, {2}).coef(116, {1, 1}, {3})
                       .coef(123, {2, 1, 1, 1}, {1, 2}).coef(132, {1, 1, 1}, {0.5f}).layout(117, 159, 2),
                   {"row s01427 1 2 : 1 c0000000 2 c0800000", "count s01427 64 107 40000000"}});
  cases.push_back({at("s01485").set(1, 1).set(2, 1).set(3, 2).coef(28, {1, 1, 1}, {2}).coef(123, {2, 1, 1, 1}, {3, 4})
                       .coef(132, {1, 1, 1}, {0.5f}).layout(128, 159, 2),
                   {"row s01485 1 2 : 1 40400000 2 40800000", "count s01485 72 107 40000000"}});
  // E_del_taxrinc, peb: the direct term of e = 1 is 1 * 3 - 3 = 0 and is
  // dropped, so 7 + 2 open column 1 after column 2's 2 * 3 - 1.
  cases.push_back({at("s01433").set(1, 1).set(5, 1).set(6, 2).set(17, 1).set(18, 1).subset(34, 17, 6, {1})
                       .subset(36, 18, 6, {1}).coef(60, {2, 1, 1}, {3, 1}).coef(72, {1, 1}, {2}).coef(80, {2, 1, 1}, {1, 2})
                       .coef(329, {1, 1, 1}, {7}).coef(330, {1, 1, 1}, {2}).coef(331, {1, 1}, {5}).coef(332, {1, 1}, {1})
                       .layout(118, 9, 2),
                   {"row s01433 1 2 : 2 40a00000 1 41100000", "count s01433 65 4 40000000"}});
  // E_vgdp, ats: c00514(i) on i, then c00515(k,i) on k.
  cases.push_back({at("s01507").set(1, 2).coef(514, {2}, {1, 2}).coef(515, {2, 2}, {10, 20, 30, 40}).layout(130, 157, 2),
                   {"row s01507 1 2 : 1 41300000 2 41a00000", "row s01507 2 2 : 2 42280000 1 41f00000",
                    "count s01507 74 105 40800000"}});
  // E_pgdp, txs: -c00027(1,i,k) on (1,i,k), then c00028 * c00131 on (1,k,i).
  cases.push_back({at("s01526").set(1, 2).set(2, 1).coef(27, {1, 2, 2}, {1, 2, 3, 4}).coef(28, {1, 2, 2}, {1, 1, 1, 1})
                       .coef(131, {1, 2, 2}, {5, 6, 7, 8}).layout(131, 161, 4),
                   {"row s01526 1 3 : 1 40800000 3 c0400000 2 40c00000",
                    "row s01526 2 3 : 2 c0000000 4 40800000 3 40e00000", "count s01526 75 109 40c00000"}});
  // E_qgdp, atd: row 1's c00516(1,1) is 0, so c00523(1) opens column 1 last.
  cases.push_back({at("s01541").set(1, 2).coef(516, {2, 2}, {0, 2, 3, 4}).coef(523, {2}, {5, 6}).layout(132, 158, 2),
                   {"row s01541 1 2 : 2 40400000 1 40a00000", "row s01541 2 2 : 1 40000000 2 41200000",
                    "count s01541 76 106 40800000"}});
  // E_pe1, peb (merging rows): T1 puts 3 * 0.5 on M34(1) = 2, T2 misses
  // (M36(1) = 1 is not M4(1) = 2), T3 gives (2 - 1 * 0.5) times 2 and -1:
  // 3 opens column 1 and -1.5 cancels column 2, which stays in the row as
  // +0.0 and is not stored.
  cases.push_back({at("s01219").set(1, 1).set(5, 1).set(6, 2).set(9, 1).set(17, 1).set(18, 1).subset(4, 9, 6, {2})
                       .subset(34, 17, 6, {2}).subset(36, 18, 6, {1}).coef(72, {1, 1}, {0.5f}).coef(77, {1, 1}, {0.5f})
                       .coef(80, {2, 1, 1}, {2, -1}).coef(143, {1, 1, 1}, {3}).coef(315, {1, 1, 1}, {2})
                       .coef(316, {1, 1, 1}, {1}).layout(92, 9, 2),
                   {"row s01219 1 2 : 2 00000000 1 40400000", "count s01219 42 4 3f800000"}});
  // E_del_taxriu, afall: A = c00415 - c00416 * c00072 and B = c00074 - 1 in
  // binary32. Row 1: 3 * (1/3 rounded) is 1 in binary32, so A = 0 (in
  // binary64 it would be -2^-25 and k = 2 would give 1e30 * 2^-25); k = 1 is
  // -(5 * 0) - 2 - 0.5, k = 2 is -0.0 and dropped, kept with kzc. Row 2:
  // A = 3, B = -1: -3 + 1 + 1 on column 3, -6 + 0.25 + 0.5 on column 4.
  auto afall = [&](bool kzc) {
    case_text c = at("s01348").set(1, 2).set(2, 2).set(5, 1).coef(55, {2, 1, 2}, {0.5f, 0, 1, 0.5f})
                      .coef(56, {2, 1, 2}, {2, 0, 1, 0.25f}).coef(72, {1, 2}, {1.0f / 3.0f, 0.5f}).coef(74, {1, 2}, {2, 0})
                      .coef(76, {2, 1, 2}, {5, 1e30f, 1, 2}).coef(415, {1, 2}, {1, 4}).coef(416, {1, 2}, {3, 2})
                      .layout(112, 87, 4);
    if (kzc) c.line("flag kzc 1");
    return c;
  };
  cases.push_back({afall(false),
                   {"row s01348 1 1 : 1 c0200000", "row s01348 2 2 : 3 bf800000 4 c0a80000", "count s01348 59 49 40400000"}});
  cases.push_back({afall(true), {"row s01348 1 2 : 1 c0200000 2 80000000", "row s01348 2 2 : 3 bf800000 4 c0a80000",
                                 "count s01348 59 49 40800000"}});
  for (const worked& w : cases) {
    const std::string name = w.c.str().substr(17, 6);
    SCOPED_TRACE(name);
    std::vector<std::string> want = {"fxresult 1", "routine " + name + " ier 0 nzdz 0 nndz 0"};
    want.insert(want.end(), w.rows.begin(), w.rows.end());
    EXPECT_THAT(result(w.c), ElementsAreArray(want));
  }
}

}  // namespace
