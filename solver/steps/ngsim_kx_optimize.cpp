// The search for LU settings: times the analysis and factorisation of the
// step's left-hand side for five column filter thresholds, then, with the
// fastest, for five pivot search depths, and recommends the settings.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "solver/base/clock.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/runstate/m_ma50flo.h"
#include "solver/lu/ma48mod.h"
#include "solver/lu/sparse_lu_changed.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/steps/ngsim_kx.h"
#include "solver/steps/ngsim_kx_internal.h"
#include "solver/steps/step_common.h"

namespace ngsim_kx {

namespace {

// The search tries these in index order, and kEpsColTxt must keep the same order: the winning
// index picks the number from here and the printed text from there.
constexpr std::array<float, 5> kTestEpsCol{0.005F, 0.01F, 0.02F, 0.05F, 0.1F};
constexpr std::array<const char*, 5> kEpsColTxt{"0.005", "0.01 ", "0.02 ", "0.05 ", "0.1  "};
constexpr std::array<std::int32_t, 5> kTestDepth{32, 64, 128, 256, 512};

using step_common::say;

// Used for printing; trials are compared in raw ticks. A clock without a usable rate prints zero
// times and the search still works. At 1000 ticks a second, 10 ticks give about 0.01.
float seconds(std::int64_t ticks, std::int64_t rate) {
  return rate > 0 ? static_cast<float>(ticks) / static_cast<float>(rate) : 0.0F;
}

// The LHS as handed in, put back before every trial.
struct saved_lhs {
  rt::farray<std::int32_t, 1> row, col;
  rt::farray<float, 1> val;
  // Number of entries to put back; zero makes restore do nothing, though the arrays still have one
  // element.
  std::int32_t n = 0;

  // Writes entries 1 to n and leaves whatever lies beyond them in the nonzero arrays, so the entry
  // count has to be passed separately to the analysis.
  void restore() const {
    for (std::int32_t k = 1; k <= n; ++k) {
      ngmnz::eqrow(k) = row(k);
      ngmnz::eqcol(k) = col(k);
      ngmnz::eqcoef(k) = val(k);
    }
  }
};

}  // namespace

// On return the nonzero arrays hold what the last trial left in them, because the left-hand side
// is put back at the start of a trial and not after it.
void optimize_factorization(std::int32_t lhsnz, float /*uma28*/, std::int32_t* info, std::int32_t* icntl, float* cntl,
                            rt::text_ref errmes) {
  kx_callinfo::scope ci("OPTIMIZE_FACTORIZATION");
  const std::int32_t totrow = fvinc1::totrow;

  saved_lhs saved;
  saved.n = std::max(lhsnz, 0);
  {
    const std::int64_t n = std::max(lhsnz, 1);
    if (!alloc_protocol::try_allocate(saved.row, n) || !alloc_protocol::try_allocate(saved.col, n) ||
        !alloc_protocol::try_allocate(saved.val, n))
      allocation_stop("OPTIMIZE_FACTORIZATION", errmes);
  }
  // The copy has to be taken before the first trial, since the trials work in place on these same
  // three arrays.
  for (std::int32_t k = 1; k <= saved.n; ++k) {
    saved.row(k) = ngmnz::eqrow(k);
    saved.col(k) = ngmnz::eqcol(k);
    saved.val(k) = ngmnz::eqcoef(k);
  }

  say(R"(\\n\\n================ Starting KXLUEpsColFilter test ================\\n)");
  say("    Note it is recommended to run this test with iz1=yes;");

  rt::farray<std::int32_t, 1> lindepj;
  float rinfo = 0.0F;
  const auto& clk = rt::clocks();
  const std::int64_t rate = clk.count_rate();

  // Each trial analyses afresh: an analysis of its own, with nothing kept.
  auto analyse = [&] {
    std::int32_t job = 1;
    // The previous trial may have left a dependent set allocated here.
    if (lindepj.allocated()) lindepj.deallocate();
    ma48mod::kept_analysis fresh;
    ma48mod::ma48a_clean(fresh, ma48mod::analysis_arrays::step, totrow, totrow, lhsnz, job, ngmnz::mmnz48,
                         ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, fvinc5::ikeep1, cntl, icntl, info, rinfo, lindepj);
  };
  auto factorise = [&] {
    std::int32_t job = 1;
    ma48bg(totrow, totrow, lhsnz, job, ngmnz::step(), fvinc5::ikeep1.data(), cntl, icntl,
           fvinc5::simrw.data(), fvinc5::iww.data(), info, rinfo, static_cast<std::int32_t>(ngdebg::debg.size()),
           ngdebg::debg.data(), errmes);
  };
  // One timed trial of the current settings; the analysis and the
  // factorisation ticks, and INFO(4) of the factorisation.
  struct trial {
    std::int64_t anal = 0, fact = 0;
    std::int32_t minnz = 0;
  };
  auto run_trial = [&]() {
    trial t;
    // Done before the clock is read, so the copying is not counted in the analysis time.
    saved.restore();
    std::int64_t st = clk.count();
    analyse();
    std::int64_t en = clk.count();
    t.anal = en - st;
    kx_output::kx_to_out_2('t', 0, "    Analysis time      =  ", m_str::str_from_re(seconds(t.anal, rate)));
    // Read after the analysis, so that the comparison below sees growth during the factorisation
    // alone.
    const std::int32_t mmnzorig = ngmnz::mmnz, mmnz1orig = ngmnz::mmnz1;
    st = clk.count();
    factorise();
    en = clk.count();
    if (ngmnz::mmnz > mmnzorig || ngmnz::mmnz1 > mmnz1orig) {
      // The arrays grew during the factorisation: time it again on arrays
      // that are large enough from the start.
      say(" Redoing this value with new mmnz as reallocations were performed");
      // The factorisation has overwritten the triplets, so both they and the analysis are needed
      // again. This second analysis is not timed: t.anal keeps the first one's ticks. The arrays
      // stay enlarged for the trials that follow.
      saved.restore();
      analyse();
      st = clk.count();
      factorise();
      en = clk.count();
    }
    t.fact = en - st;
    // Taken after the last factorisation, the repeated one if there was a repeat, because the
    // analysis writes to info as well.
    t.minnz = info[3];
    kx_output::kx_to_out_2('t', 0, "    Factorisation time =  ", m_str::str_from_re(seconds(t.fact, rate)));
    kx_output::kx_to_out_2('t', 0, "    Total Time         =  ", m_str::str_from_re(seconds(t.anal + t.fact, rate)));
    kx_output::kx_to_out_2('t', 0, "    Min MMNZ           =  ", m_str::str_from_int(info[3]));
    return t;
  };

  std::int64_t epsbest = std::numeric_limits<std::int64_t>::max();
  std::size_t epsbestind = 0;
  for (std::size_t i = 0; i < kTestEpsCol.size(); ++i) {
    m_ma50flo::lu_eps_col = kTestEpsCol[i];
    kx_output::kx_to_out_2('t', 0, R"(\\n Testing KXLUEpsColFilter value of )", rt::trim(kEpsColTxt[i]));
    const trial t = run_trial();
    // The strict comparison keeps the earlier value on a tie: totals of 10, 5, 5, 8 and 9 ticks
    // choose index 1, which is 0.01.
    if (t.anal + t.fact < epsbest) {
      epsbest = t.anal + t.fact;
      epsbestind = i;
    }
  }
  // The loop leaves the last threshold, 0.1, in force; the depth trials must run with the fastest
  // one instead.
  m_ma50flo::lu_eps_col = kTestEpsCol[epsbestind];

  say(R"(\\n================ Starting KXLUSearchDepth test ================\\n)");
  std::int64_t depthbest = std::numeric_limits<std::int64_t>::max();
  std::size_t depthbestind = 0;
  std::int32_t bestminnz = 0;
  for (std::size_t j = 0; j < kTestDepth.size(); ++j) {
    m_ma50flo::lu_max_search = kTestDepth[j];
    kx_output::kx_to_out_2('t', 0, R"(\\n Testing KXLUSearchDepth value of )", m_str::str_from_int(kTestDepth[j]));
    const trial t = run_trial();
    if (t.anal + t.fact < depthbest) {
      depthbest = t.anal + t.fact;
      depthbestind = j;
      // Comes from a trial that ran with the chosen threshold and this depth, so the recommended
      // size belongs to the recommended pair of settings.
      bestminnz = t.minnz;
    }
  }

  say(R"(\\n Finished all values for testing\\n)");
  say(R"(\\n Recommended input settings are:\\n)");
  kx_output::kx_to_out_3('t', 0, " KXLUSearchDepth  = ", m_str::str_from_int(kTestDepth[depthbestind]), ";");
  kx_output::kx_to_out_3('t', 0, " KXLUEpsColFilter = ", rt::trim(kEpsColTxt[epsbestind]), ";");
  kx_output::kx_to_out_3('t', 0, " start with mmnz  = ", m_str::str_from_int(bestminnz), "; ! or larger");
}

}  // namespace ngsim_kx
