#include "solver/steps/step_factorise.h"

#include <cblas.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/steps/lhs_memory.h"
#include "solver/lu/lu_backward_error_test_support.h"
#include "solver/lu/lu_paths.h"
#include "solver/lu/lu_refinement.h"
#include "solver/lu/matrix_market.h"
#include "solver/lu/sparse_lu.h"
#include "solver/steps/step_analysis.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/model/nbngcom1.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngsim_kx_test_model.h"

namespace {

using i32 = std::int32_t;
using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr i32 kFactoriseN = 4;
// A full block on rows/columns 1-2 and a triangular part on 3-4.
struct entry {
  i32 row, col;
  float val;
};
const std::vector<entry> kLhs = {{1, 1, 2}, {2, 1, 1}, {3, 1, 1}, {1, 2, 1}, {2, 2, 3}, {3, 3, 4}, {4, 3, 1}, {4, 4, 5}};
const i32 kFactoriseNe = static_cast<i32>(kLhs.size());
const std::vector<float> kFactoriseX = {1, -2, 3, 0.5F};

class StepFactoriseTest : public ::testing::Test {
 protected:
  StepFactoriseTest() {
    ngdebg::debg.fill(0);
    ngnzbg = {};
    zbnz2 = {};
    nwnz = {};
    ngpiv2lh2 = {};
    ng48or = {};
    ngstmnz = {};
    ngpf1 = {};
    ngpf1.rupiv = true;
    ngpf1.mmi = 7;  // three values a record: several records per array
    ngpf1.mmr = 7;
    ngmemwf::nzshm = 0;
    ngrun1::kmstsl = 1;
    fvinc5::dkeep1 = 10 * kFactoriseN + 10;
    fvinc5::ikeep1 = rt::farray<i32, 1>(fvinc5::dkeep1);
    fvinc5::iww = rt::farray<i32, 1>(9 * kFactoriseN);
    fvinc5::simrw = rt::farray<float, 1>(5 * kFactoriseN);
    fvinc5::colptr = rt::farray<i32, 1>(kFactoriseN + 1);
    fvinc5::dscal = kFactoriseN;
    fvinc5::rscal = rt::farray<float, 1>(kFactoriseN);
    fvinc5::cscal = rt::farray<float, 1>(kFactoriseN);
    for (i32 i = 1; i <= kFactoriseN; ++i) {
      fvinc5::rscal(i) = 1.0F + static_cast<float>(i);
      fvinc5::cscal(i) = 0.5F * static_cast<float>(i);
    }
    ma48i(a_.cntl.data(), a_.icntl.data());
    a_.totrow = a_.mmnrow = kFactoriseN;
    a_.nsint = 1;
    a_.mmi = ngpf1.mmi;
    pwkun_ = run_.new_unit();
    rt::open_spec spec{.name = "pivots.pwk", .status = rt::open_status::replace,
                       .access = rt::access_mode::sequential, .form = rt::form_kind::unformatted};
    EXPECT_TRUE(rt::open_unit(pwkun_, spec).ok());
    a_.pwkun = pwkun_;
    size_arrays(200);
  }
  void TearDown() override {
    if (HasFailure())
      for (const auto& l : lines()) std::cerr << l << "\n";
  }
  ~StepFactoriseTest() override {
    ngmnz::reset();
    ngpf1 = {};
    ngdebg::debg.fill(0);
  }

  // The step's arrays for an LHS of order n (the fixture's own is 4).
  void size_for(i32 n, i32 cap) {
    fvinc5::dkeep1 = 10 * n + 10;
    fvinc5::ikeep1 = rt::farray<i32, 1>(fvinc5::dkeep1);
    fvinc5::iww = rt::farray<i32, 1>(9 * n);
    fvinc5::simrw = rt::farray<float, 1>(5 * n);
    fvinc5::colptr = rt::farray<i32, 1>(n + 1);
    a_.totrow = a_.mmnrow = n;
    size_arrays(cap);
  }
  void size_arrays(i32 cap) {
    ngmnz::reset();
    ngmnz::allmnz2("p", cap, cap, cap, errmes_.ref());
  }
  // The step's LHS in the triplets, in the kept order.
  void load(const std::vector<entry>& lhs) {
    lhs_ = lhs;
    for (i32 k = 1; k <= static_cast<i32>(lhs.size()); ++k) {
      ngmnz::eqcoef(k) = lhs[k - 1].val;
      ngmnz::eqrow(k) = lhs[k - 1].row;
      ngmnz::eqcol(k) = lhs[k - 1].col;
    }
    a_.lhsnz = static_cast<i32>(lhs.size());
  }
  void put(std::string_view tag) { ASSERT_TRUE(rt::write_record(pwkun_, rt::as_record_bytes(tag)).ok()); }
  std::string get4() {
    std::array<std::byte, 4> b{};
    EXPECT_TRUE(rt::read_record(pwkun_, b).ok());
    std::string s(4, ' ');
    std::memcpy(s.data(), b.data(), 4);
    return s;
  }
  // What the pattern writer leaves before a first-step factorisation.
  void start_first_section() {
    ASSERT_TRUE(rt::rewind_unit(pwkun_).ok());
    put("LH1 ");
    put("PIV1");
  }
  // ... and before a later step's: its pattern behind "LH2 ", then "PIV2".
  void start_later_section() {
    rt::ftext<4> seen;
    kxrew(pwkun_, errmes_.ref());
    posfil(pwkun_, "LH2 ", seen, errmes_.ref());
    put("PIV2");
  }

  // The analysis of this step (ngsim5, as the step solver calls it).
  void analyse(i32 kstepa, std::string_view caller = "ng") {
    a_.nd48a = true;
    a_.kstepa = kstepa;
    bool ikeep1read = false;
    ngsim5(true, false, ngpf1.rupiv, a_.totrow, a_.totrow, a_.lhsnz, a_.job, caller, false, 1, a_.autacc, pwkun_,
           kstepa, a_.mmi, a_.realnz, a_.us48a, nwnz.nwmnz1, nwnz.nwmnz, 0, 0, 0, a_.times.xxx1, a_.xxx2, 2026, 1, 0,
           a_.luno, a_.numdiagblocks, a_.nkeep1, fvinc5::dkeep1, fvinc5::ikeep1, a_.pivath.ref(), a_.cntl.data(),
           a_.rinfo, a_.icntl.data(), a_.info.data(), fvinc5::iww.data(), zbnz2.minnz, zbnz2.minnz1, zbnz2.minnz2,
           a_.info3, false, false, ikeep1read, errmes_.ref());
  }
  // A later step reusing the kept pivots: the pivot information comes back
  // from the file (ngsim5 without analysis).
  void reuse(i32 kstepa) {
    a_.nd48a = false;
    a_.kstepa = kstepa;
    bool ikeep1read = false;
    ngsim5(false, false, true, a_.totrow, a_.totrow, a_.lhsnz, a_.job, "ng", false, 1, false, pwkun_, kstepa,
           a_.mmi, a_.realnz, a_.us48a, nwnz.nwmnz1, nwnz.nwmnz, 0, 0, 0, a_.times.xxx1, a_.xxx2, 2026, 1, 0, a_.luno,
           a_.numdiagblocks, a_.nkeep1, fvinc5::dkeep1, fvinc5::ikeep1, pivath_.ref(), a_.cntl.data(), a_.rinfo,
           a_.icntl.data(), a_.info.data(), fvinc5::iww.data(), zbnz2.minnz, zbnz2.minnz1, zbnz2.minnz2, a_.info3,
           false, false, ikeep1read, errmes_.ref());
  }

  factorise_next factorise(std::string_view caller = "ng") {
    factorise_inputs in{.caller = caller, .lhnzor = a_.lhsnz, .modifypivotinfoallabove = allabove_,
                        .rustp1 = rustp1_, .scaleq = scaleq_};
    return ngsim_factorise(a_, in, lhsnzpivot_, pivath_.ref(), pvfail_, errmes_.ref());
  }

  // Solves with the factors and checks A x = b for the loaded LHS.
  void expect_solves() {
    std::vector<float> b(kFactoriseN, 0.0F), x(kFactoriseN, 0.0F), err(3), w(4 * kFactoriseN);
    std::vector<i32> iw(2 * kFactoriseN);
    for (const auto& e : lhs_) b[e.row - 1] += e.val * kFactoriseX[e.col - 1];
    std::array<i32, 10> info{};
    ma48c(kFactoriseN, kFactoriseN, false, 1, ngmnz::mmnz48, ngmnz::eqcoef.data(), ngmnz::eqrow.data(),
          fvinc5::ikeep1.data(), a_.cntl.data(), a_.icntl.data(), b.data(), x.data(), err.data(), w.data(), iw.data(),
          info.data());
    for (i32 i = 0; i < kFactoriseN; ++i) EXPECT_NEAR(x[i], kFactoriseX[i], 1e-5) << i;
  }

  std::vector<i32> keep() const { return {&fvinc5::ikeep1(1), &fvinc5::ikeep1(1) + a_.nkeep1}; }
  std::vector<i32> rows(i32 n) const { return {&ngmnz::eqrow(1), &ngmnz::eqrow(1) + n}; }
  std::vector<i32> cols(i32 n) const { return {&ngmnz::eqcol(1), &ngmnz::eqcol(1) + n}; }
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    for (auto& l : run_.out_lines()) v.push_back(l.empty() ? l : l.substr(1));
    return v;
  }

  std::ptrdiff_t count(const std::string& line) const {
    const auto v = lines();
    return std::count(v.begin(), v.end(), line);
  }

  kx_testing::file_run run_;
  rt::errmes_t errmes_;
  ma48_analysis a_;
  i32 pwkun_ = 0, lhsnzpivot_ = kFactoriseNe;
  bool pvfail_ = false, allabove_ = false, rustp1_ = false, scaleq_ = false;
  rt::ftext<4> pivath_;
  std::vector<entry> lhs_;
};

// ---- Fresh factorisation and the pivot information it leaves ----------------

TEST_F(StepFactoriseTest, FreshFactorisationWritesPivotInfoThatReadsBack) {
  ngpf1.rcpu = true;
  ngdebg::debg(38) = 1;  // pretends failures of reuses only
  start_first_section();
  load(kLhs);
  analyse(1);
  ASSERT_EQ(a_.info[0], 0);
  ASSERT_EQ(factorise(), factorise_next::statistics);
  expect_solves();
  EXPECT_EQ(a_.job, 1);
  EXPECT_THAT(lines(), Contains(" [Calling MA48BG.]"));
  EXPECT_THAT(lines(), Not(Contains(" (Calculating the LU decomposition reusing pivots.)")));
  EXPECT_THAT(lines(), Contains(HasSubstr("  [CPU time for MA48B is ")));
  EXPECT_THAT(lines(), Not(Contains(HasSubstr("DEBG(38)"))));
  EXPECT_EQ(zbnz2.minnz, std::max(a_.info[2], a_.info[3]));
  EXPECT_EQ(pivath_.trimmed(), "PIV1");
  EXPECT_FALSE(ngpiv2lh2.piv2lh2valid);
  EXPECT_EQ(a_.nkeep1, 6 * kFactoriseN + 3 * a_.numdiagblocks + 2);

  // The section reads back as the next step's reuse reads it, and ends with
  // the start of the later steps' section.
  const i32 nfact = a_.info[3];
  const auto keep1 = keep();
  const auto rows1 = rows(nfact);
  const auto cols1 = cols(kFactoriseNe);
  fvinc5::ikeep1.fill(0);
  ngmnz::eqrow.fill(0);
  ngmnz::eqcol.fill(0);
  i32 nk = 0, nb = 0, sz = 0;
  ngsim5a(pwkun_, kFactoriseN, kFactoriseNe, false, "PIV1", false, nk, nb, sz, errmes_.ref());
  EXPECT_EQ(sz, nfact);
  EXPECT_EQ(nk, a_.nkeep1);
  EXPECT_EQ(nb, a_.numdiagblocks);
  EXPECT_EQ(keep(), keep1);
  EXPECT_EQ(rows(nfact), rows1);
  EXPECT_EQ(cols(kFactoriseNe), cols1);
  EXPECT_EQ(get4(), "LH2 ");
}

TEST_F(StepFactoriseTest, WhatIsWrittenDependsOnTheStep) {
  struct Case {
    const char* name;
    i32 kstepa;
    bool rupiv, autacc, rustp1, scaleq, modify, debug53;
    bool written;
    const char* keephead;
    i32 reals;  // arrays of reals after the keep array
    const char* pivath;
  };
  const std::vector<Case> cases = {
      {"later step", 2, true, false, false, false, false, false, true, "IKP2", 0, "PIV2"},
      {"later step, modified pivots", 2, true, false, false, false, true, false, true, "IKP2", 0, "PIV2"},
      {"automatic accuracy, first step", 1, false, true, false, false, false, false, true, "IKP1", 1, "PIV1"},
      {"... with scaling", 1, true, true, false, true, false, false, true, "IKP1", 3, "PIV1"},
      {"... restart of the first step", 1, true, true, true, true, false, false, true, "IKP1", 0, "PIV1"},
      {"no reuse, no automatic accuracy", 1, false, false, false, false, false, false, false, "", 0, ""},
      {"debug 53", 2, true, false, false, false, false, true, false, "", 0, ""},
      {"debug 53, modified kept pivots", 2, true, false, false, false, true, true, true, "IKP2", 0, "PIV2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ngpf1.rupiv = true;
    ngdebg::debg.fill(0);
    start_first_section();
    load(kLhs);
    analyse(1);
    ASSERT_EQ(factorise(), factorise_next::statistics);
    if (c.kstepa > 1) start_later_section();
    // The step under test.
    ngpf1.rupiv = c.rupiv;
    ngdebg::debg(53) = c.debug53 ? 1 : 0;
    a_.autacc = c.autacc;
    rustp1_ = c.rustp1;
    scaleq_ = c.scaleq;
    pivath_ = "????";
    if (c.kstepa == 1) {
      ASSERT_TRUE(rt::rewind_unit(pwkun_).ok());
      if (c.rupiv) start_first_section();
    }
    load(kLhs);
    analyse(c.kstepa);
    ngdebg::debg(53) = c.debug53 ? 1 : 0;
    a_.modifypivotinfo = c.modify;
    // Under debug 53 a modified sequence comes without an analysis.
    if (c.debug53 && c.modify) a_.nd48a = false;
    const bool piv2 = ngpiv2lh2.piv2lh2valid;
    const auto announced = count(" [ModifyPivotInfo is true. Writing pivot info in NGSIM.]");
    ASSERT_EQ(factorise(), factorise_next::statistics);
    expect_solves();
    EXPECT_EQ(count(" [ModifyPivotInfo is true. Writing pivot info in NGSIM.]") - announced, c.modify ? 1 : 0);
    a_.modifypivotinfo = false;
    a_.autacc = false;
    if (!c.written) {
      EXPECT_EQ(pivath_.trimmed(), "????");
      if (!c.debug53) {
        EXPECT_EQ(ngpiv2lh2.piv2lh2valid, piv2);
      }
      continue;
    }
    EXPECT_EQ(pivath_.trimmed(), c.pivath);
    EXPECT_EQ(ngpiv2lh2.piv2lh2valid, c.kstepa > 1);
    // Read the section back record by record.
    const i32 nfact = a_.info[3];
    std::vector<float> factors(&ngmnz::eqcoef(1), &ngmnz::eqcoef(1) + nfact);
    rt::ftext<4> seen;
    kxrew(pwkun_, errmes_.ref());
    posfil(pwkun_, c.pivath, seen, errmes_.ref());
    EXPECT_EQ(get4(), "MA48");
    auto& tfilpb = kxbas1_variables::state.tfilpb;
    std::vector<i32> ints(300);
    std::vector<float> reals(300);
    i32 n = 0;
    r1i1bd(pwkun_, 300, "X", ints, 1, n, "    ", tfilpb, errmes_.ref());
    // Under debug 53 the rows of the analysed pattern only, which the
    // reader checks against the keep array.
    EXPECT_EQ(n, c.debug53 ? fvinc5::ikeep1(6 * kFactoriseN + 2) - 1 : nfact);
    r1i1bd(pwkun_, 300, "X", ints, 1, n, "    ", tfilpb, errmes_.ref());
    EXPECT_EQ(n, kFactoriseNe);
    EXPECT_EQ(get4(), c.keephead);
    r1i1bd(pwkun_, 300, "X", ints, 1, n, "    ", tfilpb, errmes_.ref());
    EXPECT_EQ(n, a_.nkeep1);
    if (c.reals > 0) {
      r1r1bd(pwkun_, 300, "X", reals, 1, n, "    ", tfilpb, errmes_.ref());
      ASSERT_EQ(n, nfact);
      EXPECT_THAT(std::vector<float>(reals.begin(), reals.begin() + n), ElementsAreArray(factors));
    }
    if (c.reals > 1) {
      r1r1bd(pwkun_, 300, "X", reals, 1, n, "    ", tfilpb, errmes_.ref());
      EXPECT_EQ(n, kFactoriseN);
      EXPECT_EQ(reals[0], fvinc5::rscal(1));
      r1r1bd(pwkun_, 300, "X", reals, 1, n, "    ", tfilpb, errmes_.ref());
      EXPECT_EQ(n, kFactoriseN);
      EXPECT_EQ(reals[kFactoriseN - 1], fvinc5::cscal(kFactoriseN));
    }
    if (c.kstepa == 1) {
      EXPECT_EQ(get4(), "LH2 ");
    }
    if (c.debug53) {
      i32 nk = 0, nb = 0, sz = 0;
      ngsim5a(pwkun_, kFactoriseN, kFactoriseNe, false, c.pivath, false, nk, nb, sz, errmes_.ref());
      EXPECT_EQ(nk, a_.nkeep1);
    }
  }
}

// ---- Reuse of kept pivots ---------------------------------------------------

TEST_F(StepFactoriseTest, ReuseOfKeptPivotsSucceeds) {
  start_first_section();
  load(kLhs);
  analyse(1);
  ASSERT_EQ(factorise(), factorise_next::statistics);
  const auto keep1 = keep();

  // The next step: other values on the kept pattern, pivots from the file.
  ngdebg::debg(3) = 1;
  std::vector<entry> next = kLhs;
  for (auto& e : next) e.val *= 1.5F;
  next[1].val = -2.0F;
  load(next);
  fvinc5::ikeep1.fill(0);
  reuse(2);
  ASSERT_EQ(factorise(), factorise_next::statistics);
  EXPECT_EQ(a_.job, 2);
  expect_solves();
  EXPECT_FALSE(pvfail_);
  EXPECT_THAT(lines(), Contains(" (Calculating the LU decomposition reusing pivots.)"));
  EXPECT_THAT(lines(), Contains("(Reusing pivots successful in MA48B.)"));
  // A plain reuse leaves the kept pivot information alone.
  EXPECT_EQ(pivath_.trimmed(), "PIV1");
  EXPECT_THAT(lines(), Not(Contains(HasSubstr("ModifyPivotInfo"))));
}

TEST_F(StepFactoriseTest, UnsuccessfulReuseRestoresTheLhsForAFreshAnalysis) {
  struct Case {
    const char* name;
    float val33;  // the new value on the diagonal of the triangular part
    bool debug38;
    i32 info1;
  };
  const std::vector<Case> cases = {
      {"zero on a triangular diagonal", 0.0F, false, -7},
      {"debug 38 pretends a failure", 7.0F, true, -7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ngdebg::debg.fill(0);
    pvfail_ = false;
    start_first_section();
    load(kLhs);
    analyse(1);
    ASSERT_EQ(factorise(), factorise_next::statistics);

    std::vector<entry> next = kLhs;
    next[5].val = c.val33;  // entry (3,3)
    next[0].val = 6.0F;
    load(next);
    reuse(2);
    ngdebg::debg(38) = c.debug38 ? 1 : 0;
    const auto pretended = count(" DEBG(38). Pretending reuse in MA48B failed. Setting INFO(1)=-7.");
    ASSERT_EQ(factorise(), factorise_next::reuse_failed);
    EXPECT_TRUE(pvfail_);
    EXPECT_EQ(a_.lhsnz, lhsnzpivot_);
    EXPECT_THAT(lines(), Contains(" (For information only - reusing pivots unsuccessful. INFO(1) = " +
                                  std::to_string(c.info1) + ".)"));
    EXPECT_EQ(count(" DEBG(38). Pretending reuse in MA48B failed. Setting INFO(1)=-7.") - pretended,
              c.debug38 ? 1 : 0);
    // The step's own LHS, sorted by columns, with its column starts.
    const std::vector<i32> starts = {1, 4, 6, 8, 9};
    EXPECT_EQ(std::vector<i32>(&fvinc5::colptr(1), &fvinc5::colptr(1) + kFactoriseN + 1), starts);
    for (i32 j = 1; j <= kFactoriseN; ++j) {
      std::vector<std::pair<i32, float>> got, want;
      for (i32 k = starts[j - 1]; k < starts[j]; ++k) {
        EXPECT_EQ(ngmnz::eqcol(k), j);
        got.emplace_back(ngmnz::eqrow(k), ngmnz::eqcoef(k));
      }
      for (const auto& e : next)
        if (e.col == j) want.emplace_back(e.row, e.val);
      std::sort(got.begin(), got.end());
      std::sort(want.begin(), want.end());
      EXPECT_EQ(got, want) << "column " << j;
    }
    if (c.debug38) {
      // The fresh analysis of the restored LHS factorises it.
      ngdebg::debg(38) = 0;
      lhs_ = next;
      start_later_section();
      analyse(2);
      ASSERT_EQ(factorise(), factorise_next::statistics);
      expect_solves();
      EXPECT_EQ(pivath_.trimmed(), "PIV2");
    }
  }
}

// ---- Kept pivots that the new values have made unstable ------------------------

// The refactorisation keeps every pivot and fails only on one at most
// CNTL(4); values that make kept pivots small beside their columns still give
// factors, whose refined solve then misses by orders of magnitude. The phase
// checks the factors and treats such a reuse as unsuccessful, so the step is
// analysed afresh and solves accurately; kept pivots that still serve (small
// changes) are kept.
TEST_F(StepFactoriseTest, KeptPivotsMadeUnstableByNewValuesAreAnalysedAfresh) {
  std::string dir = KX_TESTDATA_DIR;
  dir = dir.substr(0, dir.rfind("/steps/testdata")) + "/lu/testdata";
  const triplet_matrix t = read_matrix_market(dir + "/cge_small_seed2.mtx");
  const i32 ne = t.ne();
  size_for(t.n, 8 * ne);
  ngpf1.mmi = a_.mmi = 4096;
  auto lhs_with = [&](const std::vector<float>& values) {
    std::vector<entry> lhs(static_cast<std::size_t>(ne));
    for (i32 k = 0; k < ne; ++k) lhs[k] = {t.row[k], t.col[k], values[k]};
    return lhs;
  };
  // The driver's solve (a solve, refinement with residuals in double) of
  // the loaded LHS for b = (1 + i mod 7): its normwise backward error.
  auto backward_error = [&]() {
    const auto n = static_cast<std::size_t>(t.n);
    std::vector<double> b(n), rowsum(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) b[i] = 1.0 + static_cast<double>(i % 7);
    std::vector<float> rhs(n), x(n), w(4 * n);
    std::vector<i32> iw(n);
    auto solve = [&](const std::vector<float>& bf, std::vector<float>& xf) {
      std::copy(bf.begin(), bf.end(), rhs.begin());
      std::array<i32, 12> info{};
      float err[3] = {};
      ma48c(t.n, t.n, false, 1, ngmnz::mmnz48, ngmnz::eqcoef.data(), ngmnz::eqrow.data(), fvinc5::ikeep1.data(),
            a_.cntl.data(), a_.icntl.data(), rhs.data(), xf.data(), err, w.data(), iw.data(), info.data());
    };
    auto residual = [&](const std::vector<double>& y, std::vector<double>& r) {
      r = b;
      for (const auto& e : lhs_) r[e.row - 1] -= static_cast<double>(e.val) * y[e.col - 1];
    };
    solve(std::vector<float>(b.begin(), b.end()), x);
    std::vector<double> y(x.begin(), x.end()), r;
    lu_refine_in_double(y, r, solve, residual);
    for (const auto& e : lhs_) rowsum[e.row - 1] += std::fabs(e.val);
    return normwise_backward_error(rowsum, r, y, b);
  };
  const std::string unsuccessful = " (For information only - reusing pivots unsuccessful. INFO(1) = -7.)";
  struct Case {
    const char* name;
    double spread;  // every value scaled by a seeded factor within this share
    bool kept;
  };
  const int threads = openblas_get_num_threads();
  openblas_set_num_threads(1);
  lhsnzpivot_ = ne;
  start_first_section();
  load(lhs_with(t.val));
  analyse(1);
  ASSERT_EQ(factorise(), factorise_next::statistics);
  // Later steps reuse these pivots (a plain reuse leaves them on the file).
  for (const Case& c : {Case{"values within 1 %", 0.01, true}, Case{"values within 100 %", 1.0, false}}) {
    SCOPED_TRACE(c.name);
    const std::vector<entry> next = lhs_with(lu_paths::moved_values(t, 1, c.spread));
    load(next);
    reuse(2);
    const auto failures = count(unsuccessful);
    if (c.kept) {
      ASSERT_EQ(factorise(), factorise_next::statistics);
      EXPECT_EQ(a_.job, 2);
      EXPECT_FALSE(pvfail_);
    } else {
      ASSERT_EQ(factorise(), factorise_next::reuse_failed);
      EXPECT_TRUE(pvfail_);
      EXPECT_EQ(count(unsuccessful) - failures, 1);
      // The restored LHS analysed afresh.
      lhs_ = next;
      start_later_section();
      analyse(2);
      ASSERT_EQ(factorise(), factorise_next::statistics);
      EXPECT_EQ(a_.job, 1);
    }
    EXPECT_LT(backward_error(), 1e-15);
  }
  openblas_set_num_threads(threads);
}

// ---- Lack of room and other failures ------------------------------------------

TEST_F(StepFactoriseTest, TooSmallArraysGoToTheMemoryGrowth) {
  // The analysis ran out of room: no factorisation, and the values stay
  // where the save finds them.
  load(kLhs);
  a_.realnz = true;
  a_.nd48a = true;
  ASSERT_EQ(factorise(), factorise_next::memory_growth);
  EXPECT_THAT(lines(), Not(Contains(" [Calling MA48BG.]")));
  for (i32 k = 1; k <= kFactoriseNe; ++k) EXPECT_EQ(ngmnz::eqcoef(k), kLhs[k - 1].val) << k;
  // ... unless the arrays cannot hold the entries twice.
  size_arrays(2 * kFactoriseNe - 1);
  load(kLhs);
  EXPECT_GT(kx_testing::exit_code_of([&] { factorise(); }), 0);
  EXPECT_EQ(errmes_.trimmed(), "E-MMNZ,LHNZOR problem");
  a_.realnz = false;

  // The unchanged kernel cannot grow the arrays: a factorisation after an
  // analysis asks for more room.
  ng48or.use48orig = true;
  ngpf1.rupiv = false;
  const std::vector<entry> full = {{1, 1, 4}, {2, 1, 1}, {3, 1, 1}, {4, 1, 1}, {1, 2, 1}, {2, 2, 4},
                                   {3, 2, 1}, {4, 2, 1}, {1, 3, 1}, {2, 3, 1}, {3, 3, 4}, {4, 3, 1},
                                   {1, 4, 1}, {2, 4, 1}, {3, 4, 1}, {4, 4, 4}};
  i32 cap = 2 * static_cast<i32>(full.size());
  ngdebg::debg(107) = 1;
  int redo = 0;
  bool grown = false;
  for (; redo < 5; ++redo) {
    size_arrays(cap);
    load(full);
    analyse(1);
    if (a_.realnz) {
      cap = std::max(nwnz.nwmnz, nwnz.nwmnz1);
      continue;
    }
    const factorise_next next = factorise();
    if (next == factorise_next::statistics) break;
    ASSERT_EQ(next, factorise_next::memory_growth);
    grown = true;
    EXPECT_GT(nwnz.nwmnz, cap);
    EXPECT_EQ(nwnz.nwmnz1, nwnz.nwmnz);
    EXPECT_GE(zbnz2.minnz, nwnz.nwmnz);
    EXPECT_THAT(lines(), Contains(" [NGSIM. Need to increase MMNZ etc found in MA48B.]"));
    cap = nwnz.nwmnz;
  }
  EXPECT_TRUE(grown);
  EXPECT_THAT(lines(), Contains(" [Calling MA48B.]"));
  expect_solves();
}

TEST_F(StepFactoriseTest, OtherFailuresAreDiagnosedForTheProgramsOnly) {
  // Numerically singular with full structural rank.
  const std::vector<entry> singular = {{1, 1, 1}, {2, 1, 1}, {1, 2, 1}, {2, 2, 1}, {3, 3, 1}, {4, 4, 1}};
  ngpf1.rupiv = false;
  load(singular);
  analyse(1, "xx");
  ASSERT_EQ(factorise("xx"), factorise_next::statistics);
  EXPECT_NE(a_.info[0], 0);
  EXPECT_THAT(lines(), Not(Contains(HasSubstr("numerically singular"))));

  load(singular);
  analyse(1, "xx");
  const int code = kx_testing::exit_code_of([&] { factorise("ng"); });
  EXPECT_GT(code, 0);
  EXPECT_EQ(errmes_.trimmed(), "E-LHS numerically singular");
  EXPECT_THAT(lines(), Contains(HasSubstr("%% The LHS matrix is numerically singular in this multi-step")));
}

TEST_F(StepFactoriseTest, InconsistentKeepArrayStopsTheWriter) {
  start_first_section();
  load(kLhs);
  analyse(1);
  // The keep array would not fit the declared length a later step reads
  // it into.
  fvinc5::dkeep1 = 6 * kFactoriseN + 5;
  const int code = kx_testing::exit_code_of([&] { factorise(); });
  EXPECT_GT(code, 0);
  EXPECT_EQ(errmes_.trimmed(), "E-NumDiagBlocks problem");
}

// ---- The pivot listing of the block report ------------------------------------

TEST_F(StepFactoriseTest, BlockPivotsAreListedByEquationAndVariable) {
  ngsim_kx_testing::install_model(kFactoriseN, errmes_.ref());
  // Permuted positions 2 and 3: pivot rows 4 and 1, pivot columns 2 and 3.
  fvinc5::iww(2) = 4;
  fvinc5::iww(3) = 1;
  fvinc5::ikeep1(kFactoriseN + 2) = 2;
  fvinc5::ikeep1(kFactoriseN + 3) = 3;
  ngsim_list_block_pivots(kFactoriseN, false, 2, 2, 2, errmes_.ref());
  EXPECT_THAT(lines(), Contains(R"(Block 2, pivot number 1. Eq: E_x("r4"), Var: x("r2"))"));
  EXPECT_THAT(lines(), Contains(R"(Block 2, pivot number 2. Eq: E_x("r1"), Var: x("r3"))"));
  ngsim_list_block_pivots(kFactoriseN, true, 2, 2, 1, errmes_.ref());
  EXPECT_THAT(lines(), Contains(R"(Block 2, pivot number 1. Eq: E_x("r2"), Var: x("r4"))"));

  // A condensed variable that is not among the model's variables.
  nbngcom1::vcnam(1) = "y";
  EXPECT_GT(kx_testing::exit_code_of([&] { ngsim_list_block_pivots(kFactoriseN, false, 1, 2, 1, errmes_.ref()); }), 0);
  EXPECT_EQ(errmes_.trimmed(), "E-Unknown variable");
}

}  // namespace
