// The by-blocks step solver end to end: the hand-built systems and the tiny
// model, solved through the equation-system driver with "KestranLU = no"
// (and again with "M28 = yes"), give what the own LU path gives; a
// structurally singular LHS at the first step is modified when the Command
// file asks for it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "solver/har/classic_reads.h"
#include "solver/har/close_new_files.h"
#include "solver/lu/sparse_lu.h"
#include "solver/steps/step_systems_fixture.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/runstate/run_commons.h"
#include "solver/sim/tiny_model_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using step_systems_fixture::i32;
using step_systems_fixture::kFive;
using step_systems_fixture::kSix;
using step_systems_fixture::kThree;
using step_systems_fixture::pass_options;
using step_systems_fixture::system;
using step_systems_fixture::Systems;
using tiny_model_fixture::tiny_model;

// The step solvers compared: the own LU path, and the by-blocks path with
// either kernel family.
struct path {
  const char* name;
  bool usekxlu, use48;
};
const path kByBlocks{"KestranLU = no", false, true};
const path kOlderKernels{"KestranLU = no, M28 = yes", false, false};

// Equal within a relative 1E-5 of the largest value of the solutions
// compared (`big`, default: of `want`). Components that come out of a
// cancellation carry the single-precision error of the larger ones, so the
// bound is normwise rather than entry by entry.
void expect_same(const std::vector<float>& want, const std::vector<float>& got, const std::string& what,
                 float big = 0.0F) {
  ASSERT_EQ(want.size(), got.size()) << what;
  for (float w : want) big = std::max(big, std::fabs(w));
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_NEAR(got[i], want[i], 1e-5F * big) << what << " entry " << i + 1;
}
float largest(const std::vector<std::vector<float>>& columns) {
  float big = 0.0F;
  for (const auto& c : columns)
    for (float v : c) big = std::max(big, std::fabs(v));
  return big;
}

class NgsimSystems : public Systems {
 protected:
  ~NgsimSystems() override {
    orsng = {};
    fvinc1::method = "";
  }
  // Column `col` of cumcol, or of the multi-step solution `k` (k > 0).
  static std::vector<float> solution(i32 n, i32 col, i32 k = 0) {
    std::vector<float> v;
    for (i32 i = 1; i <= n; ++i) v.push_back(k == 0 ? fvinc5::cumcol(i, col) : fvinc5::mstsol(i, col, k));
    return v;
  }
  // The texts of `header` on the Solution file of the last pass.
  std::vector<std::string> solution_texts(const char* header) {
    if (!closed_) clnwhf(ngun1.slnun, "keep", errmes.ref());
    closed_ = true;
    const i32 un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, run.path("pass" + std::to_string(passes) + ".sl4"), "old", "header", ok, errmes.ref());
    EXPECT_TRUE(ok);
    rt::farray<rt::ftext<128>, 1> v(10);
    rt::ftext<70> ln;
    i32 ns = 0, chl = 0;
    getcvn(un, header, v, 10, 1, ns, chl, ln.ref(), errmes.ref());
    clseq(un, "keep", errmes.ref());
    std::vector<std::string> out;
    for (i32 k = 1; k <= ns; ++k) out.emplace_back(v(k).trimmed());
    return out;
  }
  bool closed_ = false;
};

TEST_F(NgsimSystems, OnePassGivesTheOwnLuSolution) {
  struct Case {
    const char* name;
    const system* sys;
    pass_options o;
  };
  const Case cases[] = {
      {"plain", &kThree, {}},
      {"shock side formed by the intake", &kThree, {.fmrhsc = true}},
      {"scaled", &kFive, {.scaleq = true}},
      {"transposed", &kSix, {.transpose = true}},
      {"transposed and scaled", &kFive, {.fmrhsc = true, .scaleq = true, .transpose = true}},
      {"subtotals", &kFive, {.nsubto = 2}},
  };
  for (const Case& c : cases) {
    pass_options own = c.o;
    ASSERT_EQ(pass(*c.sys, own), -1) << c.name << ": " << errmes.trimmed();
    const i32 ncol = 1 + c.o.nsubto;
    std::vector<std::vector<float>> want;
    for (i32 col = 1; col <= ncol; ++col) want.push_back(solution(c.sys->n(), col));
    for (const path& p : {kByBlocks, kOlderKernels}) {
      const std::string what = std::string(c.name) + ", " + p.name;
      SCOPED_TRACE(what);
      run.clear();
      pass_options o = c.o;
      o.usekxlu = p.usekxlu;
      o.use48 = p.use48;
      ASSERT_EQ(pass(*c.sys, o), -1) << errmes.trimmed();
      EXPECT_THAT(run.out(), HasSubstr("(Calculating the LU decomposition.)"));
      for (i32 col = 1; col <= ncol; ++col)
        expect_same(want[col - 1], solution(c.sys->n(), col), what + ", column " + std::to_string(col),
                    largest(want));
    }
  }
}

TEST_F(NgsimSystems, ThreeSolutionsAtTheFirstStepAsTheOwnLuPath) {
  ASSERT_EQ(pass(kThree, {.nmstsl = 3}), -1) << errmes.trimmed();
  std::vector<std::vector<float>> want;
  for (i32 k = 1; k <= 3; ++k) want.push_back(solution(3, 1, k));
  for (const path& p : {kByBlocks, kOlderKernels}) {
    SCOPED_TRACE(p.name);
    ASSERT_EQ(pass(kThree, {.nmstsl = 3, .usekxlu = p.usekxlu, .use48 = p.use48}), -1) << errmes.trimmed();
    for (i32 k = 1; k <= 3; ++k) expect_same(want[k - 1], solution(3, 1, k), "solution " + std::to_string(k));
  }
}

TEST_F(NgsimSystems, LaterPassesWithKeptPivotsAsTheOwnLuPath) {
  // Two passes of a two-step solution; the second has new values on the
  // same pattern.
  system second = kSix;
  for (auto& r : second.a) {
    for (double& v : r) v *= 1.0 + 0.1 * v;
  }
  std::vector<std::vector<float>> want;
  auto two_passes = [&](const pass_options& o, bool record) {
    set_up(kSix, o);
    ngpf1.rupiv = true;
    // The by-blocks path keeps the pivots of a step in the pivot work file.
    if (!o.usekxlu) ngun1.pwkun = open_file(o.use48 ? "run48.pwk" : "run28.pwk");
    ngrun1::nstep = 2, ngrun1::npassa = 2;
    ASSERT_EQ(next_pass(kSix, 1), -1) << errmes.trimmed();
    std::vector<float> first = solution(6, 1);
    run.clear();
    ASSERT_EQ(next_pass(second, 2), -1) << errmes.trimmed();
    std::vector<float> last = solution(6, 1);
    // The by-blocks kernels keep the first pass's pivots; the older ones,
    // without a copy of the LHS to fall back on, analyse again.
    if (!o.usekxlu) {
      EXPECT_EQ(run.out().find("(Calculating the LU decomposition reusing pivots.)") != std::string::npos, o.use48);
    }
    if (record) {
      want = {first, last};
    } else {
      expect_same(want[0], first, "pass 1");
      expect_same(want[1], last, "pass 2");
    }
  };
  two_passes({}, true);
  for (const path& p : {kByBlocks, kOlderKernels}) {
    SCOPED_TRACE(p.name);
    two_passes({.usekxlu = p.usekxlu, .use48 = p.use48}, false);
  }
}

// Nonzero arrays too small for the step: they grow (in the driver, and in
// the changed by-blocks kernels) and the step gives the same solution (the
// shocked columns' entries among the triplets, or the shock side formed by
// the intake; transposed and scaled).
TEST_F(NgsimSystems, TinyCapacitiesGrowAndGiveTheSameSolution) {
  struct Case {
    const char* name;
    const system* sys;
    pass_options o;
  };
  const Case cases[] = {
      {"shocked columns among the triplets", &kSix, {.capacity = 30}},
      {"shock side formed by the intake", &kSix, {.fmrhsc = true, .capacity = 14}},
      {"transposed and scaled", &kFive, {.scaleq = true, .transpose = true, .capacity = 22}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(pass(*c.sys, c.o), -1) << c.name << ": " << errmes.trimmed();
    const std::vector<float> want = solution(c.sys->n(), 1);
    for (const path& p : {kByBlocks, kOlderKernels}) {
      const std::string what = std::string(c.name) + ", " + p.name;
      SCOPED_TRACE(what);
      run.clear();
      pass_options o = c.o;
      o.usekxlu = p.usekxlu;
      o.use48 = p.use48;
      ASSERT_EQ(pass(*c.sys, o), -1) << errmes.trimmed();
      EXPECT_THAT(run.out(), HasSubstr("extra reallocations of MMNZ,MMNZ1"));
      expect_same(want, solution(c.sys->n(), 1), what);
    }
  }
}

// The unchanged by-blocks kernels cannot grow the arrays themselves: the
// factorisation asks for more room, the LHS is saved, the arrays grow and
// the step is redone from the carried-over LHS.
TEST_F(NgsimSystems, UnchangedKernelsRedoTheStepInLargerArrays) {
  struct Case {
    const char* name;
    const system* sys;
    pass_options o;
  };
  const Case cases[] = {
      {"shocked columns among the triplets", &kFive, {.capacity = 26}},
      {"transposed and scaled", &kFive, {.scaleq = true, .transpose = true, .capacity = 26}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(pass(*c.sys, c.o), -1) << errmes.trimmed();
    const std::vector<float> want = solution(c.sys->n(), 1);
    run.clear();
    pass_options o = c.o;
    o.usekxlu = false;
    ng48or.use48orig = true;
    // The saved LHS goes to the E2K work file, open as a run has it.
    e2wk.e2kop = true;
    const int code = pass(*c.sys, o);
    ng48or.use48orig = false;
    ASSERT_EQ(code, -1) << errmes.trimmed();
    EXPECT_THAT(run.out(), HasSubstr("(Redoing simulation with MMNZ allocation number "));
    expect_same(want, solution(c.sys->n(), 1), c.name);
  }
}

// Structural rank 2 of 3: rows 2 and 3 have their only entries in column 1.
const system kRankTwoSystem{{{0, 1, 1}, {1, 0, 0}, {1, 0, 0}}, {1, 1, 1}, {0, 0, 0}, 1.0, 0.0};

TEST_F(NgsimSystems, StructurallySingularFirstStepIsModifiedWhenAsked) {
  set_up(kRankTwoSystem, {.usekxlu = false});
  orsng.stsgse = true;
  fvinc1::method = "gragg";
  ASSERT_EQ(kx_testing::exit_code_of([&] {
              intake(kRankTwoSystem);
              i32 newtcn = 0, strhnz = 0, lhsnz1 = 0;
              float prevas = 0;
              bool scaleq = false;
              ngeqb(kept, "ng", 'u', newtcn, true, "", 1, 1, 1, false, 0.0, 1.0, scaleq, false, false, strhnz, false, false,
                    false, false, false, false, false, lhsnz1, prevas, "", "", false, false, "systems 1.0",
                    errmes.ref());
            }),
            -1)
      << errmes.trimmed();
  EXPECT_THAT(run.out(), HasSubstr("Have modified the 1 equations above"));
  EXPECT_THAT(run.out(), HasSubstr("Note that program will only do one step and then stop."));
  EXPECT_TRUE(orsng.orsing);
  EXPECT_EQ(fvinc1::method.trimmed(), "euler");
  EXPECT_EQ(fvinc5::nmstsl, 1);
  EXPECT_EQ(ngrun1::nsint, 1);
  // Row 3 now holds x("r3") at zero change; rows 1 and 2 are solved as they
  // stand: x1 = -1 from row 2, x2 + x3 = -1 from row 1.
  EXPECT_NEAR(fvinc5::cumcol(3, 1), 0.0F, 1e-6F);
  EXPECT_NEAR(fvinc5::cumcol(1, 1), -1.0F, 1e-6F);
  EXPECT_NEAR(fvinc5::cumcol(2, 1), -1.0F, 1e-6F);
  EXPECT_THAT(solution_texts("STSE"), ElementsAre(R"~(E_x("r3"))~"));
  EXPECT_THAT(solution_texts("STSV"), ElementsAre(R"~(x("r3"))~"));
}

// Under "LU decompose transpose = yes" the equation is repaired, not the
// transposed matrix's row: the same equation and variable are named and the
// same solution comes out as without the transpose.
TEST_F(NgsimSystems, StructurallySingularTransposedLhsIsRepairedAsTheLhs) {
  // Rows 1 and 2 meet only x1; x4 only in row 4, which x2 also needs.
  const system uneven{{{1, 0, 0, 0}, {2, 0, 0, 0}, {0, 3, 5, 0}, {0, 4, 0, 6}}, {1, 1, 1, 1}, {0, 0, 0, 0}, 1.0, 0.0};
  for (bool transpose : {false, true}) {
    SCOPED_TRACE(transpose ? "transposed" : "as formed");
    set_up(uneven, {.transpose = transpose, .usekxlu = false});
    closed_ = false;
    orsng = {.orsing = false, .stsgse = true};
    ASSERT_EQ(kx_testing::exit_code_of([&] {
                intake(uneven);
                i32 newtcn = 0, strhnz = 0, lhsnz1 = 0;
                float prevas = 0;
                bool scaleq = false;
                ngeqb(kept, "ng", 'u', newtcn, true, "", 1, 1, 1, false, 0.0, 1.0, scaleq, false, false, strhnz, false,
                      false, false, false, false, transpose, false, lhsnz1, prevas, "", "", false, false,
                      "systems 1.0", errmes.ref());
              }),
              -1)
        << errmes.trimmed();
    // E_x("r2") now holds x("r4") at zero change.
    expect_same({-1.0F, -0.25F, -0.05F, 0.0F}, solution(4, 1), "solution");
    EXPECT_THAT(solution_texts("STSE"), ElementsAre(R"~(E_x("r2"))~"));
    EXPECT_THAT(solution_texts("STSV"), ElementsAre(R"~(x("r4"))~"));
  }
}

TEST_F(NgsimSystems, StructurallySingularWithoutTheStatementOrLaterReturnsAnError) {
  struct Case {
    const char* name;
    bool stsgse;
    i32 kstepa;
    bool advice;
  };
  const Case cases[] = {{"first step, no statement", false, 1, true}, {"second pass, statement", true, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_up(kRankTwoSystem, {.usekxlu = false});
    run.clear();
    orsng.stsgse = c.stsgse;
    ngrun1::nstep = 2, ngrun1::npassa = 2;
    // The step solver returns; the driver hands the message on.
    EXPECT_EQ(next_pass(kRankTwoSystem, c.kstepa), -1);
    EXPECT_EQ(errmes.trimmed(), "E-LHS structurally singular");
    EXPECT_THAT(run.out(), HasSubstr("Structural rank is 2. Hence rank deficiency is 1."));
    EXPECT_EQ(run.out().find("LHS Matrix is structurally singular. If you would") != std::string::npos, c.advice);
    EXPECT_THAT(run.out(), Not(HasSubstr("Have modified")));
    EXPECT_FALSE(orsng.orsing);
  }
}

// ---- The tiny model --------------------------------------------------------

struct tiny_case {
  const char* name;
  char vtype;
  std::string method;
  std::vector<i32> steps;
  i32 nsint;
};

void configure(tiny_model& r, const tiny_case& c, const path* p) {
  if (c.vtype == 'p') {
    r.vtype = 'p';
    r.shock_total = 10.0F;
    r.updates_ylev = false;
  }
  r.method = c.method;
  r.steps = c.steps;
  r.nsint = c.nsint;
  if (p != nullptr) {
    r.usekxlu = p->usekxlu;
    r.use48 = p->use48;
  }
}

TEST(NgsimTinyModel, MultiStepResultsAsTheOwnLuPath) {
  const tiny_case cases[] = {
      {"changes, euler 2 4 6", 'c', "euler", {2, 4, 6}, 1},
      {"changes, gragg 2 4 6", 'c', "gragg", {2, 4, 6}, 1},
      {"percentages, gragg 2 4 6, two subintervals", 'p', "gragg", {2, 4, 6}, 2},
  };
  for (const tiny_case& c : cases) {
    tiny_model own;
    configure(own, c, nullptr);
    own.run();
    for (const path& p : {kByBlocks, kOlderKernels}) {
      const std::string what = std::string(c.name) + ", " + p.name;
      SCOPED_TRACE(what);
      tiny_model r;
      configure(r, c, &p);
      r.run();
      EXPECT_THAT(r.out(), HasSubstr(p.use48 ? "[Calling MA48AG" : "LU decomposition by MA28A"));
      ASSERT_EQ(r.solutions.size(), own.solutions.size());
      for (std::size_t k = 0; k < own.solutions.size(); ++k)
        expect_same({own.solutions[k][0], own.solutions[k][1]}, {r.solutions[k][0], r.solutions[k][1]},
                    "solution " + std::to_string(k + 1));
      expect_same({own.result[0], own.result[1]}, {r.result[0], r.result[1]}, "extrapolated result");
      expect_same({own.data_result}, {r.data_result}, "updated data");
    }
  }
}

// Strict automatic accuracy with few Euler steps: subintervals are redone,
// and each redone attempt's first pass takes the factors its first attempt
// kept in the pivot work file.
TEST(NgsimTinyModel, RedoneSubintervalReusesTheFirstPassFactors) {
  const tiny_case c{"percentages, euler 1 2 3, automatic accuracy", 'p', "euler", {1, 2, 3}, 1};
  tiny_model own;
  configure(own, c, nullptr);
  own.autacc = true;
  own.accpc = 100.0F;
  own.run();
  tiny_model r;
  configure(r, c, &kByBlocks);
  r.autacc = true;
  r.accpc = 100.0F;
  r.run();
  EXPECT_GT(r.attempts, 1);
  EXPECT_EQ(r.attempts, own.attempts);
  EXPECT_THAT(r.out(), HasSubstr("[Calling MA48AG"));
  EXPECT_THAT(r.out(), HasSubstr("(Read LU decomposition from PWK file.)"));
  expect_same({own.result[0], own.result[1]}, {r.result[0], r.result[1]}, "extrapolated result");
}

}  // namespace
