#include "solver/steps/pivot_reuse.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/lu/dense_solve_fixture.h"
#include "solver/steps/lhs_memory.h"
#include "solver/lu/sparse_lu.h"
#include "solver/steps/step_analysis.h"
#include "solver/steps/step_factorise.h"
#include "solver/steps/step_lu_analysis.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/lu/ngmnz.h"
#include "solver/output/output_model_fixture.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runstate/cplog1.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"

namespace {

using i32 = std::int32_t;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// A small model shaped like a linearised economic model: three variables
// x, y, z over REG (m elements) and their equations E_x, E_y, E_z over REG.
// LHS rows 1..m are E_x, m+1..2m E_y, 2m+1..3m E_z; columns likewise x, y, z.
// x is a ring (one irreducible block); y(r) depends on x(r); z is a chain
// that depends on y: the block form has a full block and triangular ones.
constexpr i32 kM = 8;
constexpr i32 kReuseN = 3 * kM;
constexpr i32 kMmi = 7;  // short records: patterns span several of them

struct reuse_entry {
  i32 row, col;
};
bool operator<(const reuse_entry& a, const reuse_entry& b) { return a.col != b.col ? a.col < b.col : a.row < b.row; }
bool operator==(const reuse_entry& a, const reuse_entry& b) { return a.row == b.row && a.col == b.col; }

std::vector<reuse_entry> base_pattern() {
  std::vector<reuse_entry> v;
  for (i32 r = 1; r <= kM; ++r) {
    v.push_back({r, r});
    v.push_back({r, r % kM + 1});
    v.push_back({kM + r, kM + r});
    v.push_back({kM + r, r});
    v.push_back({2 * kM + r, 2 * kM + r});
    v.push_back({2 * kM + r, kM + r});
    if (r > 1) v.push_back({2 * kM + r, 2 * kM + r - 1});
  }
  return v;
}

// Values that change from step to step, the diagonal dominant.
float value(i32 step, const reuse_entry& e) {
  const float base = e.row == e.col ? 8.0F + static_cast<float>(e.row % 5) : 1.0F + 0.25F * static_cast<float>((e.row + 2 * e.col) % 4);
  return base * (1.0F + 0.03F * static_cast<float>(step * ((e.row + e.col) % 3 + 1)));
}

void install_model(rt::text_ref errmes) {
  output_model_fixture::output_model m;
  using set = kx_testing::aux_model::set;
  m.tables.sets = {set{.stnam = "REG", .stszub = kM, .stadd = 1, .stlb = "Regions", .stelst = 'k', .sttp = 'n',
                       .stpostsim = 'n'}};
  m.sizes = {kM};
  for (i32 e = 1; e <= kM; ++e) m.elements.push_back("r" + std::to_string(e));
  m.ssmpst = {1};
  using variable = kx_testing::aux_model::variable;
  for (const char* name : {"x", "y", "z"})
    m.tables.variables.push_back(
        variable{.vcnam = name, .vcstat = 'c', .sets = {1}, .vclb = "Unknowns", .vcvpqtype = 'n', .vctp = 'c'});
  m.ncp = {kM, kM, kM};
  using equation = kx_testing::aux_model::equation;
  for (const char* name : {"E_x", "E_y", "E_z"})
    m.tables.equations.push_back(
        equation{.eqnam = name, .eqlb = "Equations", .eqstat = 'c', .sets = {1}, .eqpgch = 'y', .eqnsubmat = 2});
  m.neq = {kM, kM, kM};
  m.install(errmes);

  fvinc1::reset_condensed_tables();
  fvinc1::allcvc(3, errmes);
  fvinc1::numcvc = 3;
  const char* names[] = {"x", "y", "z"};
  for (i32 v = 1; v <= 3; ++v) {
    fvinc1::cvcnam(v) = names[v - 1];
    fvinc1::cvcncp(v) = kM;
    fvinc1::endcmp(v) = kM;
    fvinc1::excmp(v) = 0;
    fvinc1::cvctp(v) = 'c';
  }
  fvinc1::allcvs(3, errmes);
  for (i32 v = 1; v <= 3; ++v) fvinc1::cvcnin(v) = 1, fvinc1::cvcstn(v) = 1;
  fvinc1::totrow = kReuseN;
  fvinc1::totcol = kReuseN;
}

// The settings of one step and what ngsim3 answered.
struct step_options {
  i32 kstepa = 2, ksint = 1, ksinta = 1;
  bool keepadding = false, rupiv = true, canupv = true, usedlu = false, pvfail = false, transpose = false;
  const char* setting = "yes";
  std::function<void()> before;  // runs just before the decision
};
struct step_answer {
  bool nd48a = false, modify = false, allabove = false;
  i32 lhsnz = 0;
};

// The position class of (row, column) against a kept factorisation.
struct block_form {
  std::vector<i32> keep;  // KEEP from position 1
  std::string cls(i32 r, i32 c) const {
    i32 pc = 0;
    for (i32 j = 1; j <= kReuseN; ++j)
      if (at(kReuseN + j) == c) pc = j;
    const i32 pr = at(r);
    i32 first = 1;
    for (i32 b = 1;; ++b) {
      const i32 order = at(6 * kReuseN + 3 * b);
      if (pr < first + order) {
        if (pc < first) return "below";
        if (pc >= first + order) return "above";
        return "in";
      }
      first += order;
    }
  }
  bool triangular_row(i32 r) const {
    i32 first = 1;
    const i32 pr = at(r);
    for (i32 b = 1;; ++b) {
      const i32 order = at(6 * kReuseN + 3 * b);
      if (pr < first + order) return at(6 * kReuseN + 1 + 3 * b) < 0;
      first += order;
    }
  }
  i32 block_of_row(i32 r) const {
    i32 first = 1;
    const i32 pr = at(r);
    for (i32 b = 1;; ++b) {
      first += at(6 * kReuseN + 3 * b);
      if (pr < first) return b;
    }
  }
  i32 permuted_row(i32 r) const { return at(r); }
  i32 permuted_col(i32 c) const {
    for (i32 j = 1; j <= kReuseN; ++j)
      if (at(kReuseN + j) == c) return j;
    return 0;
  }
  i32 at(i32 k) const { return keep[static_cast<std::size_t>(k - 1)]; }
};

class PivotReuseSequence : public ::testing::Test {
 protected:
  PivotReuseSequence() {
    ngdebg::debg.fill(0);
    ngnzbg = {};
    ngpiv2lh2 = {};
    ng48or = {};
    ngstmnz = {};
    cplog1 = {};
    ngmemwf::nzshm = 0;
    ngpf1 = {};
    ngpf1.uma28 = 0.1F;
    install_model(errmes_.ref());
    ma48i(cntl_.data(), icntl_.data());
    fvinc5::dkeep1 = 10 * kReuseN + 10;
    fvinc5::ikeep1 = rt::farray<i32, 1>(fvinc5::dkeep1);
    fvinc5::iww = rt::farray<i32, 1>(9 * kReuseN);
    fvinc5::colptr = rt::farray<i32, 1>(kReuseN + 1);
    fvinc5::simrw = rt::farray<float, 1>(4 * kReuseN);
    ngmnz::reset();
    ngmnz::allmnz2("p", 3000, 3000, 3000, errmes_.ref());
    pwkun_ = run_.new_unit();
    rt::open_spec spec{.name = "pivots.pwk", .status = rt::open_status::replace,
                       .access = rt::access_mode::sequential, .form = rt::form_kind::unformatted};
    EXPECT_TRUE(rt::open_unit(pwkun_, spec).ok());
    lhsath_ = "????";
    pivath_ = "????";
  }
  ~PivotReuseSequence() override { ngmnz::reset(); }
  void TearDown() override {
    if (HasFailure()) std::cerr << run_.out() << run_.err();
  }

  // One step as the step solver runs it on the by-blocks path: the LHS
  // sorted by column, the pivot-reuse decision, then an analysis (its pivots
  // saved after the header the decision wrote), a read of the kept pivots,
  // or the modified pivots saved; then the factorisation and the solve,
  // which must agree with a dense solve of the step's matrix.
  step_answer step(i32 number, std::vector<reuse_entry> lhs, const step_options& o = {}) {
    std::stable_sort(lhs.begin(), lhs.end());
    step_answer a;
    bool pvfail = o.pvfail;
    for (;;) {
      load(number, lhs);
      a.lhsnz = static_cast<i32>(lhs.size());
      bool use48ajob2 = false;
      if (o.before) o.before();
      ngsim3(o.rupiv, o.canupv, pvfail, o.usedlu, false, o.kstepa, o.ksint, o.ksinta, 1, a.lhsnz, lhsnzpivot_,
             lhsnz1_, 7, kMmi, pwkun_, a.nd48a, lhsath_.ref(), o.keepadding, o.transpose, pivath_.trimmed(), a.modify,
             a.allabove, use48ajob2, o.setting, errmes_.ref());
      const i32 nz = a.lhsnz;
      // The triplets hold the matrix the step factorises: the same matrix
      // as the step's, kept positions without an entry carrying 0.
      if (a.nd48a) {
        std::map<std::pair<i32, i32>, float> held;
        for (i32 q = 1; q <= nz; ++q) {
          EXPECT_FALSE(held.count({ngmnz::eqrow(q), ngmnz::eqcol(q)})) << q;
          held[{ngmnz::eqrow(q), ngmnz::eqcol(q)}] = ngmnz::eqcoef(q);
        }
        for (auto& e : lhs) EXPECT_EQ(held[std::pair(e.row, e.col)], value(number, e));
        for (auto& [pos, v] : held)
          if (std::find(lhs.begin(), lhs.end(), reuse_entry{pos.first, pos.second}) == lhs.end()) {
            EXPECT_EQ(v, 0.0F);
          }
      }
      if (!through_phases_) {
        if (a.nd48a) {
          analyse(nz, o);
        } else if (!a.modify) {
          i32 nk = 0, nb = 0, s = 0;
          ngsim5a(pwkun_, kReuseN, nz, false, pivath_.trimmed(), false, nk, nb, s, errmes_.ref());
        } else if (o.rupiv) {
          save_pivots(o.kstepa, nz);
        }
        factorise_and_check(number, nz, lhs);
        return a;
      }
      // The step solver's own analysis and factorisation phases; a failed
      // reuse sends the step back to the decision.
      ngpf1.rupiv = o.rupiv;
      ngrun1::kmstsl = 1;
      ma48_analysis an;
      an.totrow = an.mmnrow = kReuseN;
      an.lhsnz = nz;
      an.nsint = 1;
      an.pwkun = pwkun_;
      an.kstepa = o.kstepa;
      an.mmi = kMmi;
      std::copy(cntl_.begin(), cntl_.end(), an.cntl.begin());
      std::copy(icntl_.begin(), icntl_.end(), an.icntl.begin());
      an.nd48a = a.nd48a;
      an.modifypivotinfo = a.modify;
      an.use48ajob2 = use48ajob2;
      an.pivath = pivath_.view();
      lu_test_state test;
      bool uselu = false, reuslu = false;
      EXPECT_EQ(ngsim_analyse(true, test, an, uselu, reuslu, errmes_.ref()), analysis_next::factorise);
      pivath_ = an.pivath.view();  // set when the analysis saved the pivots itself
      if (an.nd48a) kept_.keep.assign(fvinc5::ikeep1.begin(), fvinc5::ikeep1.end());
      factorise_inputs in{.caller = "ng", .lhnzor = nz, .modifypivotinfoallabove = a.allabove};
      const auto next = ngsim_factorise(an, in, lhsnzpivot_, pivath_.ref(), pvfail, errmes_.ref());
      if (next == factorise_next::reuse_failed) {
        ++failed_reuses_;
        continue;
      }
      EXPECT_EQ(next, factorise_next::statistics) << "step " << number;
      if (a.modify) kept_.keep.assign(fvinc5::ikeep1.begin(), fvinc5::ikeep1.end());
      solve_and_check(number, lhs, an.cntl.data(), an.icntl.data());
      return a;
    }
  }

  void load(i32 number, const std::vector<reuse_entry>& lhs) {
    i32 k = 0;
    for (i32 c = 1; c <= kReuseN; ++c) {
      fvinc5::colptr(c) = k + 1;
      for (auto& e : lhs)
        if (e.col == c) {
          ++k;
          ngmnz::eqrow(k) = e.row, ngmnz::eqcol(k) = e.col, ngmnz::eqcoef(k) = value(number, e);
        }
    }
    fvinc5::colptr(kReuseN + 1) = k + 1;
  }

  void solve_and_check(i32 number, const std::vector<reuse_entry>& lhs, float* cntl, i32* icntl) {
    std::vector<float> rhs(kReuseN), x(kReuseN), err(3), w(4 * kReuseN);
    std::vector<i32> iw(kReuseN), info(12);
    for (i32 i = 0; i < kReuseN; ++i) rhs[i] = static_cast<float>(i % 7 + 1);
    ma48c(kReuseN, kReuseN, false, 1, ngmnz::mmnz48, &ngmnz::eqcoef(1), &ngmnz::eqrow(1), &fvinc5::ikeep1(1), cntl,
          icntl, rhs.data(), x.data(), err.data(), w.data(), iw.data(), info.data());
    expect_dense_solution(number, lhs, x);
  }

  void expect_dense_solution(i32 number, const std::vector<reuse_entry>& lhs, const std::vector<float>& x) {
    kx_testing::dense_matrix d(kReuseN, std::vector<double>(kReuseN, 0.0));
    for (auto& e : lhs) d[e.row - 1][e.col - 1] = value(number, e);
    std::vector<double> b(kReuseN);
    for (i32 i = 0; i < kReuseN; ++i) b[i] = i % 7 + 1;
    const auto ref = kx_testing::dense_solve(d, b);
    for (i32 i = 0; i < kReuseN; ++i)
      EXPECT_NEAR(x[i], ref[i], 1e-5 * std::max(1.0, std::fabs(ref[i]))) << "step " << number << " row " << i + 1;
  }

  void analyse(i32 nz, const step_options& o) {
    const std::vector<float> values(&ngmnz::eqcoef(1), &ngmnz::eqcoef(1) + nz);
    i32 job = 1, nwmnz = 0, nwmnz1 = 0, luno = 0, nb = 0, nkeep1 = 0, minnz = 0, minnz1 = 0, minnz2 = 0, info3 = 0;
    bool realnz = false, us48a = false, ikeep1read = false;
    float rinfo = 0, x1 = 0, x2 = 0;
    std::array<i32, 12> info{};
    ngsim5(true, false, o.rupiv, kReuseN, kReuseN, nz, job, "ng", false, 1, false, pwkun_, o.kstepa, kMmi, realnz,
           us48a, nwmnz1, nwmnz, 0, 0, 0, x1, x2, 2026, 1, 0, luno, nb, nkeep1, fvinc5::dkeep1, fvinc5::ikeep1,
           pivath_.ref(), cntl_.data(), rinfo, icntl_.data(), info.data(), fvinc5::iww.data(), minnz, minnz1, minnz2,
           info3, false, false, ikeep1read, errmes_.ref());
    ASSERT_EQ(info[0], 0);
    ASSERT_FALSE(realnz);
    for (i32 q = 1; q <= nz; ++q) ngmnz::eqcoef(q) = values[static_cast<std::size_t>(q - 1)];
    // Debug option 53 makes the analysis save the pivots itself.
    if (o.rupiv && !ngdebg::debg(53)) save_pivots(o.kstepa, nz);
    kept_.keep.assign(fvinc5::ikeep1.begin(), fvinc5::ikeep1.end());
  }

  // The pivot information after the header the decision wrote.
  void save_pivots(i32 kstepa, i32 nz) {
    const bool first_step = kstepa == 1;
    const i32 nb = fvinc5::ikeep1(6 * kReuseN + 5);
    const i32 nkeep1 = 6 * kReuseN + 3 * nb + 2;
    const i32 luno = fvinc5::ikeep1(6 * kReuseN + 2) - 1;
    rt::ftext<4> seen;
    kxrew(pwkun_, errmes_.ref());
    posfil(pwkun_, first_step ? "PIV1" : "PIV2", seen.ref(), errmes_.ref());
    put4("MA48");
    wr1i1b(pwkun_, luno, {ngmnz::eqrow.data(), static_cast<std::size_t>(luno)}, 1, luno, kMmi, "    ",
           errmes_.ref());
    wr1i1b(pwkun_, nz, {ngmnz::eqcol.data(), static_cast<std::size_t>(nz)}, 1, nz, kMmi, "    ",
           errmes_.ref());
    put4(first_step ? "IKP1" : "IKP2");
    wr1i1b(pwkun_, nkeep1, {fvinc5::ikeep1.data(), static_cast<std::size_t>(nkeep1)}, 1, nkeep1, kMmi,
           "    ", errmes_.ref());
    if (first_step) put4("LH2 ");
    pivath_ = first_step ? "PIV1" : "PIV2";
    ngpiv2lh2.piv2lh2valid = !first_step;
    kept_.keep.assign(fvinc5::ikeep1.begin(), fvinc5::ikeep1.end());
  }
  void put4(std::string_view tag) { ASSERT_TRUE(rt::write_record(pwkun_, rt::as_record_bytes(tag)).ok()); }

  void factorise_and_check(i32 number, i32 nz, const std::vector<reuse_entry>& lhs) {
    const i32 la = ngmnz::mmnz48;
    std::vector<float> a(static_cast<std::size_t>(la), 0.0F);
    std::vector<i32> irn(static_cast<std::size_t>(la)), jcn(static_cast<std::size_t>(nz));
    for (i32 q = 1; q <= nz; ++q) a[q - 1] = ngmnz::eqcoef(q), jcn[q - 1] = ngmnz::eqcol(q);
    for (i32 q = 1; q <= la; ++q) irn[q - 1] = ngmnz::eqrow(q);
    std::vector<i32> keep(fvinc5::ikeep1.begin(), fvinc5::ikeep1.end());
    std::vector<float> w(6 * kReuseN + 8);
    std::vector<i32> iw(6 * kReuseN + 8), info(12);
    float rinfo = 0;
    ma48b(kReuseN, kReuseN, nz, 1, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl_.data(), icntl_.data(),
          w.data(), iw.data(), info.data(), rinfo);
    ASSERT_EQ(info[0], 0) << "step " << number;
    std::vector<float> rhs(kReuseN), x(kReuseN), err(3);
    for (i32 i = 0; i < kReuseN; ++i) rhs[i] = static_cast<float>(i % 7 + 1);
    ma48c(kReuseN, kReuseN, false, 1, la, a.data(), irn.data(), keep.data(), cntl_.data(), icntl_.data(), rhs.data(),
          x.data(), err.data(), w.data(), iw.data(), info.data());
    expect_dense_solution(number, lhs, x);
  }

  // Free positions of a class against the kept factorisation.
  std::vector<reuse_entry> free_places(const std::vector<reuse_entry>& lhs, const std::string& want,
                                       bool (*also)(const block_form&, const reuse_entry&) = nullptr) const {
    std::vector<reuse_entry> v;
    for (i32 c = 1; c <= kReuseN; ++c)
      for (i32 r = 1; r <= kReuseN; ++r)
        if (std::find(lhs.begin(), lhs.end(), reuse_entry{r, c}) == lhs.end() && kept_.cls(r, c) == want &&
            (!also || also(kept_, {r, c})))
          v.push_back({r, c});
    return v;
  }
  // The terminal lines without their leading carriage-control blank.
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    for (auto& l : run_.out_lines()) v.push_back(l.empty() ? l : l.substr(1));
    return v;
  }
  bool said(const std::string& s) const {
    for (auto& l : run_.out_lines())
      if (l.find(s) != std::string::npos) return true;
    return false;
  }
  void forget_output() { run_.clear(); }

  kx_testing::file_run run_;
  rt::errmes_t errmes_;
  rt::ftext<4> lhsath_, pivath_;
  std::array<float, 5> cntl_{};
  std::array<i32, 9> icntl_{};
  i32 pwkun_ = 0, lhsnzpivot_ = 0, lhsnz1_ = 0, failed_reuses_ = 0;
  bool through_phases_ = false;  // the step solver's analysis and factorisation phases
  block_form kept_;
};

bool full_block(const block_form& f, const reuse_entry& e) { return !f.triangular_row(e.row) && e.row != e.col; }
bool under_triangular_diagonal(const block_form& f, const reuse_entry& e) {
  return f.triangular_row(e.row) && f.permuted_row(e.row) > f.permuted_col(e.col);
}

// The scripted sequence, with the step solver's analysis and factorisation
// phases or with the kernels called directly.
class PivotReuseScript : public PivotReuseSequence, public ::testing::WithParamInterface<bool> {
 protected:
  void run_script();
};

TEST_P(PivotReuseScript, ScriptedStepsKeepModifyOrGiveUpThePivots) {
  through_phases_ = GetParam();
  run_script();
  EXPECT_EQ(failed_reuses_, 0);
}
INSTANTIATE_TEST_SUITE_P(Paths, PivotReuseScript, ::testing::Values(false, true));

void PivotReuseScript::run_script() {
  auto lhs = base_pattern();
  const i32 l0 = static_cast<i32>(lhs.size());

  // First step of the run: no attempt, a full analysis; the pattern heads
  // the file's first section.
  auto a = step(1, lhs, {.kstepa = 1});
  EXPECT_TRUE(a.nd48a);
  EXPECT_EQ(lhsath_.trimmed(), "LH1");
  EXPECT_EQ(lhsnzpivot_, l0);
  EXPECT_EQ(lhsnz1_, l0);
  ASSERT_FALSE(free_places(lhs, "above").empty());
  ASSERT_FALSE(free_places(lhs, "below").empty());
  ASSERT_FALSE(free_places(lhs, "in", full_block).empty());
  ASSERT_FALSE(free_places(lhs, "in", under_triangular_diagonal).empty());

  // Same pattern, new values: the kept pivots serve as they are.
  forget_output();
  a = step(2, lhs);
  EXPECT_FALSE(a.nd48a);
  EXPECT_FALSE(a.modify);
  EXPECT_EQ(a.lhsnz, l0);
  EXPECT_EQ(pivath_.trimmed(), "PIV1");

  // One entry missing this step: still the kept pivots, its place holds 0.
  auto fewer = lhs;
  fewer.erase(std::find(fewer.begin(), fewer.end(), reuse_entry{kM + 3, 3}));
  a = step(3, fewer);
  EXPECT_FALSE(a.nd48a);
  EXPECT_EQ(a.lhsnz, l0);

  // A new entry above the blocks: the kept pivots take it ("6600").
  const reuse_entry above = free_places(lhs, "above").front();
  lhs.push_back(above);
  forget_output();
  a = step(4, lhs);
  EXPECT_FALSE(a.nd48a);
  EXPECT_TRUE(a.modify);
  EXPECT_TRUE(a.allabove);
  EXPECT_EQ(a.lhsnz, l0 + 1);
  EXPECT_EQ(lhsnzpivot_, l0 + 1);
  EXPECT_EQ(lhsath_.trimmed(), "LH2");
  EXPECT_TRUE(said("Are 1 \"new\" entries above the diagonal blocks."));

  // The enlarged pattern is now the kept one: the next step reuses it.
  a = step(5, lhs);
  EXPECT_FALSE(a.nd48a);
  EXPECT_FALSE(a.modify);
  EXPECT_EQ(pivath_.trimmed(), "PIV2");

  // A new entry inside a full diagonal block: modified again ("6600").
  const reuse_entry inside = free_places(lhs, "in", full_block).front();
  lhs.push_back(inside);
  a = step(6, lhs);
  EXPECT_FALSE(a.nd48a);
  EXPECT_TRUE(a.modify);
  EXPECT_FALSE(a.allabove);
  EXPECT_EQ(lhsnzpivot_, l0 + 2);
  a = step(7, lhs);
  EXPECT_FALSE(a.nd48a);

  // A new entry below the blocks: given up ("6499"), this step's own
  // matrix is analysed and becomes the kept pattern.
  const reuse_entry below = free_places(lhs, "below").front();
  lhs.push_back(below);
  forget_output();
  a = step(8, lhs);
  EXPECT_TRUE(a.nd48a);
  EXPECT_FALSE(a.modify);
  EXPECT_EQ(a.lhsnz, l0 + 3);
  EXPECT_EQ(lhsnzpivot_, l0 + 3);
  EXPECT_TRUE(said("(Unable to reuse pivots - more LHS entries this time)"));
  a = step(9, lhs);
  EXPECT_FALSE(a.nd48a);

  // Below the diagonal of a triangular block: the block would stop being
  // triangular, so the pivots are given up with the block named.
  const auto tri = free_places(lhs, "in", under_triangular_diagonal);
  ASSERT_FALSE(tri.empty());
  const i32 b = kept_.block_of_row(tri.front().row);
  lhs.push_back(tri.front());
  forget_output();
  a = step(10, lhs);
  EXPECT_TRUE(a.nd48a);
  EXPECT_TRUE(said("block number " + std::to_string(b) + " would be no longer triangular.]"));
  EXPECT_TRUE(said("[TopicID:kxd9.5.4]"));
}

TEST_F(PivotReuseSequence, KeepingNewEntriesEnlargesTheKeptPattern) {
  auto lhs = base_pattern();
  const i32 l0 = static_cast<i32>(lhs.size());
  step(1, lhs, {.kstepa = 1, .keepadding = true});

  // A new entry below the blocks while an old one is missing: the union of
  // the kept pattern and the new entry is analysed and kept.
  auto next = lhs;
  next.erase(std::find(next.begin(), next.end(), reuse_entry{kM + 2, 2}));
  const reuse_entry below = free_places(lhs, "below").front();
  next.push_back(below);
  forget_output();
  auto a = step(2, next, {.keepadding = true});
  EXPECT_TRUE(a.nd48a);
  EXPECT_EQ(a.lhsnz, l0 + 1);
  EXPECT_EQ(lhsnzpivot_, l0 + 1);
  EXPECT_THAT(lines(), Contains(" (Increased number of entries on left hand side"));
  EXPECT_THAT(lines(), Contains("    from " + std::to_string(l0) + " to " + std::to_string(l0 + 1) +
                                " to assist in reusing pivots.)"));
  // The old entry comes back: it is in the kept pattern.
  lhs.push_back(below);
  a = step(3, lhs, {.keepadding = true});
  EXPECT_FALSE(a.nd48a);

  // First step of the next subinterval: only the first section's pattern
  // is enlarged, and the step is analysed anyway.
  lhsath_ = "LH1 ";
  pivath_ = "PIV1";
  lhsnzpivot_ = lhsnz1_;
  const reuse_entry more = free_places(lhs, "above").front();
  lhs.push_back(more);
  const step_options first_of_second{.kstepa = 1, .ksint = 2, .ksinta = 2, .keepadding = true};
  a = step(4, lhs, first_of_second);
  EXPECT_TRUE(a.nd48a);
  EXPECT_FALSE(a.modify);
  EXPECT_EQ(lhsath_.trimmed(), "LH1");
  EXPECT_EQ(lhsnz1_, l0 + 2);
  // With nothing new the kept pattern itself is analysed (column numbers
  // rebuilt), and it is still what later steps reuse.
  lhsnzpivot_ = lhsnz1_;
  a = step(5, lhs, first_of_second);
  EXPECT_TRUE(a.nd48a);
  EXPECT_EQ(a.lhsnz, l0 + 2);
  a = step(6, lhs, {.keepadding = true});
  EXPECT_FALSE(a.nd48a);
}

TEST_F(PivotReuseSequence, WholeSubmatricesOfNewEntriesJoinTheKeptPattern) {
  namespace t = nbngcom1;
  // E_x holds x twice (a whole block is added); E_y and E_z as written.
  t::eqnsubmat(1) = 1;
  t::eqoccinfo = rt::farray<i32, 1>(15);
  const std::array<i32, 15> occ = {1, 2, 1, 2, 1, 3, 1, 1, 4, 3, 2, 5, 2, 1, 7};
  for (i32 k = 1; k <= 15; ++k) t::eqoccinfo(k) = occ[k - 1];
  t::vcoccinfo = rt::farray<i32, 1>(8);
  t::vcoccsinfo = rt::farray<i32, 1>(8);
  for (i32 k = 1; k <= 8; ++k) t::vcoccinfo(k) = 1, t::vcoccsinfo(k) = 1;
  fvinc5::lhsmap = rt::farray<i32, 1>(kReuseN);
  for (i32 k = 1; k <= kReuseN; ++k) fvinc5::lhsmap(k) = k;
  ngdebg::debg(149) = 1;

  auto lhs = base_pattern();
  const i32 l0 = static_cast<i32>(lhs.size());
  const step_options o{.keepadding = true, .setting = "no"};
  step(1, lhs, {.kstepa = 1, .keepadding = true, .setting = "no"});
  // Two new entries in one submatrix: it is widened once.
  lhs.push_back({1, 5});
  lhs.push_back({6, 3});
  forget_output();
  auto a = step(2, lhs, o);
  EXPECT_TRUE(a.nd48a);
  // The x block of E_x was 2 entries a row; now it is full.
  EXPECT_EQ(a.lhsnz, l0 - 2 * kM + kM * kM);
  const auto out = lines();
  EXPECT_EQ(std::count(out.begin(), out.end(), "[New submatrix is of size 8 by 8.]"), 1);
  EXPECT_THAT(lines(), Contains(" [Eq: E_x. Var: x.]"));
  EXPECT_THAT(lines(), Contains("[NOCC=2 so not SpecialCase.]"));
  // Any other entry of that block is now kept.
  lhs.push_back({7, 2});
  a = step(3, lhs, o);
  EXPECT_FALSE(a.nd48a);
}

// Cases in which no attempt is made: a full analysis, the pattern saved only
// while pivots are reused.
TEST_F(PivotReuseSequence, StepsThatDoNotTry) {
  struct no_try {
    const char* what;
    step_options o;
    bool complementarity = false;
  };
  const no_try cases[] = {
      {"restart after a reallocation", {.canupv = false}},
      {"a reuse failed in this step", {.pvfail = true}},
      {"second step after factors from an LU file", {.kstepa = 2, .ksint = 1, .usedlu = true}},
      {"first step without keeping new entries", {.kstepa = 1, .ksint = 2, .ksinta = 2}},
      {"first step of the first subinterval", {.kstepa = 1, .ksinta = 1, .keepadding = true}},
      {"first step in a complementarity run", {.kstepa = 1, .ksint = 2, .ksinta = 2, .keepadding = true}, true},
      {"pivots not reused", {.rupiv = false}},
  };
  const auto lhs = base_pattern();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cplog1 = {};
    step(1, lhs, {.kstepa = 1});
    auto next = lhs;
    next.push_back(free_places(lhs, "above").front());  // would be fitted in, were it tried
    lhsnzpivot_ = 0;
    cplog1.cpdoap = c.complementarity;
    forget_output();
    const auto a = step(2, next, c.o);
    EXPECT_TRUE(a.nd48a);
    EXPECT_FALSE(a.modify);
    EXPECT_EQ(a.lhsnz, static_cast<i32>(next.size()));
    EXPECT_THAT(lines(), Not(Contains(HasSubstr("Unable to reuse"))));
    // Only while pivots are reused is the step's pattern kept.
    EXPECT_EQ(lhsnzpivot_, c.o.rupiv ? a.lhsnz : 0);
  }
  // The control: the same second step after an LU file in a later
  // subinterval does try, and fits the entry in.
  step(1, lhs, {.kstepa = 1});
  auto next = lhs;
  next.push_back(free_places(lhs, "above").front());
  const auto a = step(2, next, {.kstepa = 2, .ksint = 2, .usedlu = true});
  EXPECT_FALSE(a.nd48a);
  EXPECT_TRUE(a.modify);
}

TEST_F(PivotReuseSequence, SettingsThatRefuseTheModification) {
  auto lhs = base_pattern();
  const i32 l0 = static_cast<i32>(lhs.size());
  step(1, lhs, {.kstepa = 1});
  const reuse_entry inside = free_places(lhs, "in", full_block).front();
  const reuse_entry above = free_places(lhs, "above").front();

  // "no": more entries than kept, nothing is scanned.
  auto next = lhs;
  next.push_back(above);
  forget_output();
  auto a = step(2, next, {.setting = "no"});
  EXPECT_TRUE(a.nd48a);
  EXPECT_EQ(a.lhsnz, l0 + 1);
  EXPECT_EQ(lhsnzpivot_, l0 + 1);
  EXPECT_THAT(lines(), Contains("(Unable to reuse pivots - more LHS entries this time)"));
  EXPECT_THAT(lines(), Not(Contains(HasSubstr("\"new\" entries"))));

  // "above": an entry inside a block ends the scan and gives the pivots
  // up; one above is fitted in.
  next.push_back(inside);
  forget_output();
  a = step(3, next, {.setting = "above"});
  EXPECT_TRUE(a.nd48a);
  EXPECT_THAT(lines(), Not(Contains(HasSubstr("\"new\" entries"))));
  next.push_back(free_places(next, "above").front());
  a = step(4, next, {.setting = "above"});
  EXPECT_FALSE(a.nd48a);
  EXPECT_TRUE(a.modify);
  EXPECT_TRUE(a.allabove);
  // Nonzero arrays that share memory allow only entries above too.
  next.push_back(free_places(next, "in", full_block).front());
  ngmemwf::nzshm = 1;
  a = step(5, next);
  EXPECT_TRUE(a.nd48a);
  EXPECT_FALSE(a.modify);
}

TEST_F(PivotReuseSequence, ShortArraysGiveTheAttemptUp) {
  auto lhs = base_pattern();
  const i32 l0 = static_cast<i32>(lhs.size());
  step(1, lhs, {.kstepa = 1});
  const auto above = free_places(lhs, "above");
  auto next = lhs;
  next.push_back(above[0]);
  next.push_back(above[1]);
  const i32 own = l0 + 2;

  // Room for the arrangement but for one new entry only: the pivots are
  // given up quietly and the step's matrix is analysed as it came.
  const auto shrink = [](i32 cap) {
    return [cap] {
      // Contents are reloaded by the step; only the capacities matter.
      std::vector<std::array<i32, 2>> rc;
      std::vector<float> v;
      for (i32 k = 1; k <= fvinc5::colptr(kReuseN + 1) - 1; ++k)
        rc.push_back({ngmnz::eqrow(k), ngmnz::eqcol(k)}), v.push_back(ngmnz::eqcoef(k));
      rt::errmes_t e;
      ngmnz::allmnz2("d", cap, cap, cap, e.ref());
      for (std::size_t k = 0; k < rc.size(); ++k)
        ngmnz::eqrow(static_cast<i32>(k) + 1) = rc[k][0], ngmnz::eqcol(static_cast<i32>(k) + 1) = rc[k][1],
                                          ngmnz::eqcoef(static_cast<i32>(k) + 1) = v[k];
    };
  };
  forget_output();
  auto a = step(2, next, {.before = shrink(own + l0 + 1)});
  EXPECT_TRUE(a.nd48a);
  EXPECT_FALSE(a.modify);
  EXPECT_EQ(a.lhsnz, own);
  EXPECT_THAT(lines(), Contains("Are 2 \"new\" entries above the diagonal blocks."));
  EXPECT_THAT(lines(), Contains("(Unable to reuse pivots - more LHS entries this time)"));
  // The arrays are grown for what the kernels need.
  EXPECT_GE(ngmnz::minmmnz, 2 * own + kReuseN);
  EXPECT_THAT(lines(),
              Contains(HasSubstr(" [Need to increase MinMMNZ to at least " + std::to_string(2 * own + kReuseN))));

  // Too little room for the arrangement itself: nothing is moved.
  step(3, lhs);
  forget_output();
  a = step(4, next, {.before = shrink(own + l0 - 1)});
  EXPECT_TRUE(a.nd48a);
  EXPECT_EQ(a.lhsnz, own);
  EXPECT_THAT(lines(), Contains("(Unable to reuse pivots - MMNZ too small)"));
}

TEST_F(PivotReuseSequence, NewEntryReportsNameTheUntransposedEquationAndVariable) {
  auto lhs = base_pattern();
  step(1, lhs, {.kstepa = 1, .transpose = true});
  ngdebg::debg(147) = 1;
  ngdebg::debg(3) = 1;
  // Stored transposed, row 3 is x("r3") and column kM+5 is E_y("r5").
  const reuse_entry e{3, kM + 5};
  ASSERT_EQ(std::find(lhs.begin(), lhs.end(), e), lhs.end());
  lhs.push_back(e);
  forget_output();
  step(2, lhs, {.transpose = true});
  const std::string text = run_.out();
  EXPECT_THAT(text, HasSubstr(" in row 3, col " + std::to_string(kM + 5) + " (unpermuted LHS).]"));
  EXPECT_THAT(text, HasSubstr(" [Eq: E_y(\"r5\"). Var: x(\"r3\").]"));
  EXPECT_THAT(text, HasSubstr(" This entry would be in row "));
  EXPECT_THAT(text, HasSubstr("Increasing NumberNewEntries to 1"));
  EXPECT_THAT(text, HasSubstr("Total CPU time for "));
}

TEST_F(PivotReuseSequence, AnEntryOutsideItsColumnStopsTheRun) {
  const auto lhs = base_pattern();
  step(1, lhs, {.kstepa = 1});
  const int code =
      kx_testing::exit_code_of([&] { step(2, lhs, {.before = [] { ngmnz::eqcol(4) = ngmnz::eqcol(4) + 1; }}); });
  EXPECT_GT(code, 0);
  EXPECT_EQ(errmes_.trimmed(), "E-COL/CurrentCol problem");
  EXPECT_THAT(lines(), Contains(HasSubstr(", CurrentCol=")));
}

TEST_F(PivotReuseSequence, PivotsSavedByTheAnalysisLeaveTheKeptPatternInPlace) {
  // With debug option 53 the analysis writes the pivots behind the header
  // the decision wrote; the first section's pattern before it stays. The
  // factorisation phase saves modified pivots in the same form.
  ngdebg::debg(53) = 1;
  through_phases_ = true;
  auto lhs = base_pattern();
  auto a = step(1, lhs, {.kstepa = 1});
  EXPECT_TRUE(a.nd48a);
  a = step(2, lhs);
  EXPECT_FALSE(a.nd48a);
  lhs.push_back(free_places(lhs, "above").front());
  a = step(3, lhs);
  EXPECT_TRUE(a.modify);
  a = step(4, lhs);
  EXPECT_FALSE(a.nd48a);
  EXPECT_FALSE(a.modify);
  lhs.push_back(free_places(lhs, "below").front());
  a = step(5, lhs);
  EXPECT_TRUE(a.nd48a);
  a = step(6, lhs);
  EXPECT_FALSE(a.nd48a);
  EXPECT_EQ(pivath_.trimmed(), "PIV2");
  EXPECT_EQ(failed_reuses_, 0);
}

TEST_F(PivotReuseSequence, WithTheSwitchATriangularBlockTakesAnEntryUnderItsDiagonal) {
  auto lhs = base_pattern();
  step(1, lhs, {.kstepa = 1});
  const auto tri = free_places(lhs, "in", under_triangular_diagonal);
  ASSERT_FALSE(tri.empty());
  lhs.push_back(tri.front());
  ngdebg::debg(169) = 1;
  forget_output();
  const auto a = step(2, lhs);
  EXPECT_FALSE(a.nd48a);
  EXPECT_TRUE(a.modify);
  EXPECT_FALSE(a.allabove);
  EXPECT_FALSE(said("would be no longer triangular.]"));
}

TEST_F(PivotReuseSequence, ADamagedKeptPatternStopsTheRun) {
  auto lhs = base_pattern();
  std::stable_sort(lhs.begin(), lhs.end());
  const i32 l0 = static_cast<i32>(lhs.size());
  step(1, lhs, {.kstepa = 1});
  // The first section again, with one row number beyond the order.
  std::vector<i32> rows, starts(kReuseN, 0);
  for (auto& e : lhs) rows.push_back(e.row);
  for (i32 c = kReuseN, k = l0; c >= 1; --c) {
    for (auto& e : lhs) k -= e.col == c ? 1 : 0;
    starts[c - 1] = k + 1;
  }
  rows[5] = kReuseN + 1;
  kxrew(pwkun_, errmes_.ref());
  put4("LH1 ");
  wr1i1b(pwkun_, l0, rows, 1, l0, kMmi, "    ", errmes_.ref());
  wr1i1b(pwkun_, kReuseN, starts, 1, kReuseN, kMmi, "    ", errmes_.ref());
  put4("PIV1");
  save_pivots(1, l0);
  const int code = kx_testing::exit_code_of([&] { step(2, lhs); });
  EXPECT_GT(code, 0);
  EXPECT_EQ(errmes_.trimmed(), "E-Kept LHS pattern on the pivot work file is damaged");
}

TEST(PivotReuseClass, ClassifiesAndCountsOneNewEntry) {
  // N = 4: permuted order 1..4 with rows and columns swapped in pairs,
  // blocks {1,2} (full) and {3,4} (triangular).
  constexpr i32 n = 4, skip = 2 * n + 1;
  kx_testing::fresh_run run;
  fvinc5::ikeep1 = rt::farray<i32, 1>(10 * n);
  fvinc5::iww = rt::farray<i32, 1>(9 * n);
  const i32 rowperm[] = {2, 1, 4, 3}, colat[] = {2, 1, 4, 3};
  for (i32 i = 1; i <= n; ++i) fvinc5::ikeep1(i) = rowperm[i - 1], fvinc5::ikeep1(n + i) = colat[i - 1];
  for (i32 p = 1; p <= n; ++p) {
    const bool second = p > 2;
    fvinc5::iww(skip + p) = second ? -3 : 1;
    fvinc5::iww(skip + n + p) = second ? 4 : 2;
    fvinc5::iww(skip + 2 * n + p) = second ? 2 : 1;
    fvinc5::iww(skip + 3 * n + p) = 2;
  }
  struct one {
    i32 row, permcol;
    const char* cls;
    const char* words;  // what debug option 147 says of it
  };
  const one cases[] = {
      {3, 1, "below", " This entry would be below diagonal blocks in permuted matrix."},
      {1, 4, "above", " This entry would be above diagonal blocks in permuted matrix."},
      {1, 1, "in", " This entry would be in (below diagonal) diagonal blocks in permuted matrix."},
      {2, 2, "in", " This entry would be in (above diagonal) diagonal blocks in permuted matrix."},
      {3, 4, "in", " This entry would be in (on diag in triangular) diagonal blocks in permuted matrix."},
      {3, 3, "in", " This entry would be in (below diag in triangular) diagonal blocks in permuted matrix."},
  };
  ngdebg::debg.fill(0);
  ngdebg::debg(147) = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.permcol));
    run.clear();
    rt::farray<i32, 1> incol(n), indiag(n), offdiag(n), inblock(2);
    i32 above = 0, in = 0, below = 0;
    rt::ftext<20> pos;
    rt::errmes_t errmes;
    ngsim3pm1(c.row, c.permcol, n, skip, pos.ref(), above, in, below, incol, indiag, offdiag, 2, inblock,
              errmes.ref());
    const std::string cls(c.cls);
    EXPECT_EQ(pos.trimmed(), cls);
    EXPECT_EQ(incol(colat[c.permcol - 1]), 1);
    EXPECT_EQ(below, cls == "below" ? 1 : 0);
    EXPECT_EQ(above, cls == "above" ? 1 : 0);
    EXPECT_EQ(offdiag(c.permcol), cls == "above" ? 1 : 0);
    EXPECT_EQ(in, cls == "in" ? 1 : 0);
    EXPECT_EQ(indiag(c.permcol), cls == "in" ? 1 : 0);
    const i32 block = rowperm[c.row - 1] > 2 ? 2 : 1;
    EXPECT_EQ(inblock(block), cls == "in" ? 1 : 0);
    std::vector<std::string> said;
    for (auto& l : run.out_lines()) said.push_back(l.empty() ? l : l.substr(1));
    EXPECT_THAT(said, Contains(c.words));
    EXPECT_THAT(said, Contains(" This entry would be in row " + std::to_string(rowperm[c.row - 1]) +
                                          " and col " + std::to_string(c.permcol) + " of permuted matrix."));
    if (cls == "in") {
      EXPECT_THAT(said, Contains(" This is diagonal block number " + std::to_string(block) + ", of size 2."));
    }
  }
  ngdebg::debg.fill(0);
}

}  // namespace
