// The by-blocks factorisation phase of the step solver. The pivot work file
// is the run's own; the counts written to it are checked against the arrays
// first, so that a later step never reads a section it could not hold.
#include "solver/steps/step_factorise.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "solver/base/dates.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/base/words.h"
#include "solver/steps/lhs_checks.h"
#include "solver/steps/lhs_names.h"
#include "solver/steps/lhs_memory.h"
#include "solver/steps/lu_solve.h"
#include "solver/steps/pivot_file_records.h"
#include "solver/lu/lu_refactor_check.h"
#include "solver/lu/sparse_lu.h"
#include "solver/lu/sparse_lu_changed.h"
#include "solver/steps/step_common.h"
#include "solver/steps/step_stored_lu.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/model/memory_phases.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/lu/ngmnz.h"
#include "solver/print/column_output.h"
#include "solver/runctl/arith_problems.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/thread_use.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"

using i32 = std::int32_t;


std::int32_t ngsim_factorise_job(bool nd48a, bool debug53, bool modifypivotinfo, bool modifypivotinfoallabove,
                                 bool use48orig) {
  if (nd48a || debug53) return 1;
  if (modifypivotinfo && !modifypivotinfoallabove) {
    kx_output::kx_to_out_1('t', 0, " [Calling MA48B with JOB=1 - partial reuse of pivots]");
    return use48orig ? 1 : 81;
  }
  kx_output::kx_to_out_1('t', 0, " (Calculating the LU decomposition reusing pivots.)");
  return 2;
}

void ngsim_values_for_save(std::int32_t totrow, std::int32_t lhnzor, std::int32_t mmnz,
                           rt::farray_view<float, 1> eqcoef, rt::farray_view<std::int32_t, 1> eqcol,
                           rt::text_ref errmes) {
  const auto len = static_cast<std::int64_t>(eqcoef.extent(1));
  const std::int64_t top = static_cast<std::int64_t>(totrow) + lhnzor;
  bool fits = totrow >= 0 && lhnzor >= 0 && 2 * static_cast<std::int64_t>(lhnzor) <= mmnz && top <= len &&
              eqcol.extent(1) >= totrow;
  for (i32 k = 1; fits && k <= totrow; ++k) fits = eqcol(k) >= 1 && eqcol(k) <= len;
  if (!fits) {
    errmes = "E-MMNZ,LHNZOR problem";
    termination::error_stop("NGSIM", errmes.view(), termination::prog_err_id);
    return;
  }
  if (lhnzor > 0) {
    // The two ranges overlap when totrow < lhnzor: moving from the top down
    // carries every value over once.
    float* a = &eqcoef(1);
    std::copy_backward(a, a + lhnzor, a + top);
  }
  for (i32 k = 1; k <= totrow; ++k) eqcoef(eqcol(k)) = eqcoef(lhnzor + k);
}

void ngsim_factorise_needs_room(std::int32_t info4, std::int32_t mmnz, std::int32_t mmnz1, std::int32_t mmnz2,
                                bool debug107, rt::text_ref errmes) {
  nwnz.nwmnz = info4;
  nwnz.nwmnz1 = info4;
  if (info4 <= mmnz1 && info4 <= mmnz && info4 <= mmnz2) {
    errmes = "E-NWMNZ,NWMNZ1,MMNZ2 problem MA48";
    termination::error_stop("NGSIM", errmes.view(), termination::prog_err_id);
    return;
  }
  zbnz2.minnz = std::max(zbnz2.minnz, nwnz.nwmnz);
  zbnz2.minnz1 = std::max(zbnz2.minnz1, nwnz.nwmnz1);
  if (debug107) kx_output::kx_to_out_1('t', 0, " [NGSIM. Need to increase MMNZ etc found in MA48B.]");
}

namespace {

constexpr std::string_view kStepFactoriseRoutine = "NGSIM";

using step_common::debug_on_from_one;
using step_common::first;
using step_common::say;
using step_common::stop;

// The start of the factorisation's clock.
struct clock_start {
  float cpu = 0.0F;
  i32 year = 0, day = 0, seconds = 0;
};

void time_report(const clock_start& t, std::string_view cpu_text, std::string_view elapsed_text,
                 rt::text_ref errmes) {
  if (!ngpf1.rcpu) return;
  float now = 0.0F;
  kxcpu(now, errmes);
  kx_output::kx_to_out_3('t', 0, cpu_text, m_str::str_from_re(now - t.cpu, "F12.2"), " seconds.]");
  kxrelaps(elapsed_text, " ", " ", " ", t.year, t.day, t.seconds, errmes);
}

// The pivot information of a successful factorisation, for later steps:
// the rows and columns of the factors, the keep array and, under automatic
// accuracy at the run's first step, the factor values and scaling factors.
void write_factorised_pivot_info(ma48_analysis& a, const factorise_inputs& in, rt::text_ref pivath,
                                 rt::text_ref errmes) {
  const i32 un = a.pwkun, n = a.totrow;
  const bool first_step = a.kstepa == 1;
  const bool rupiv = ngpf1.rupiv;
  const i32 nfact = a.info[3];
  const std::int64_t nbpos = 6LL * n + 5;
  auto& ikeep1 = fvinc5::ikeep1;
  const std::int64_t keeplen = std::min<std::int64_t>(ikeep1.size(), fvinc5::dkeep1);
  if (nbpos > keeplen) stop(kStepFactoriseRoutine, "E-NumDiagBlocks problem", termination::prog_err_id, errmes);
  const i32 nb = ikeep1(nbpos);
  if (nb > n || nb < 0) stop(kStepFactoriseRoutine, "E-NumDiagBlocks problem", termination::prog_err_id, errmes);
  const i32 nkeep1 = 6 * n + 3 * nb + 2;
  if (nkeep1 > keeplen) stop(kStepFactoriseRoutine, "E-NumDiagBlocks problem", termination::prog_err_id, errmes);
  // The factors lie in the first INFO(4) places; the columns are the map of
  // the step's entries. Under debug 53 (always JOB 1, no factors needed) a
  // section holds the analysed pattern's rows only, as the analysis's own
  // writer leaves it and as the reader then checks.
  if (nfact < 1 || nfact > ngmnz::mmnz48 || a.lhsnz < 0 || a.lhsnz > ngmnz::mmnz2)
    stop(kStepFactoriseRoutine, "E-MMNZ,LHNZOR problem", termination::prog_err_id, errmes);
  const i32 nrows = debug_on_from_one(53) ? ikeep1(6LL * n + 2) - 1 : nfact;
  if (nrows < 0 || nrows > ngmnz::mmnz48 || (debug_on_from_one(53) && nrows > a.lhsnz))
    stop(kStepFactoriseRoutine, "E-ROWKP problem", termination::prog_err_id, errmes);

  if (a.modifypivotinfo) say(" [ModifyPivotInfo is true. Writing pivot info in NGSIM.]");
  kxrew(un, errmes);
  if (rupiv) {
    rt::ftext<4> seen;
    posfil(un, first_step ? "PIV1" : "PIV2", seen, errmes);
  } else {
    pivot_file_put4(kStepFactoriseRoutine, un, "PIV1", errmes);
  }
  pivot_file_put4(kStepFactoriseRoutine, un, "MA48", errmes);
  const i32 firstrow = ngmnz::eqrow(1);
  wr1i1b(un, ngmnz::mmnz48, first(ngmnz::eqrow, ngmnz::mmnz48), 1, nrows, a.mmi, "    ", errmes);
  if (ngmnz::eqrow(1) != firstrow) {
    kx_output::kx_to_out_3('t', 0,
                           R"(\\n %% An internal error has occurred. This seems to\\n  be caused by a compiler bug.\\n  We suggest that you rerun this again, not reusing\\n  pivots. [That is, put ")",
                           "NRP = YES ;", R"(" in your Command file.])");
    say(R"(\\n If the rerun crashes again, please notify the Kestran developers.\\n)");
    stop(kStepFactoriseRoutine, R"(E-Try "NRP = YES ;")", termination::user_err_id, errmes);
  }
  wr1i1b(un, ngmnz::mmnz2, first(ngmnz::eqcol, ngmnz::mmnz2), 1, a.lhsnz, a.mmi, "    ", errmes);
  pivot_file_put4(kStepFactoriseRoutine, un, first_step || !rupiv ? "IKP1" : "IKP2", errmes);
  wr1i1b(un, static_cast<i32>(keeplen), first(ikeep1, keeplen), 1, nkeep1, a.mmi, "    ", errmes);
  a.numdiagblocks = nb;
  a.nkeep1 = nkeep1;
  if (a.autacc && first_step && ngrun1::kmstsl == 1 && !in.rustp1) {
    const i32 mmr = ngpf1.mmr;
    wr1r1b(un, ngmnz::mmnz48, first(ngmnz::eqcoef, ngmnz::mmnz48), 1, nfact, mmr, "    ", errmes);
    if (in.scaleq) {
      if (n > fvinc5::dscal || n > fvinc5::rscal.size() || n > fvinc5::cscal.size())
        stop(kStepFactoriseRoutine, "E-DSCAL problem", termination::prog_err_id, errmes);
      wr1r1b(un, fvinc5::dscal, first(fvinc5::rscal, n), 1, n, mmr, "    ", errmes);
      wr1r1b(un, fvinc5::dscal, first(fvinc5::cscal, n), 1, n, mmr, "    ", errmes);
    }
  }
  if (first_step) {
    pivath = "PIV1";
    pivot_file_put4(kStepFactoriseRoutine, un, "LH2 ", errmes);
    ngpiv2lh2.piv2lh2valid = false;
  } else {
    pivath = "PIV2";
    ngpiv2lh2.piv2lh2valid = true;
  }
}

// Opens the copy of the step's LHS that the preparation of a reuse kept;
// false (with errmes set) when it cannot be opened.
bool reopen_olh(i32& un, rt::text_ref errmes) {
  kxunit("new", un, errmes);
  bool ok = false;
  opflpn(un, "ngxxx.olh", "wro", "unformatted", ok, errmes);
  if (!ok) {
    kxunit("end", un, errmes);
    errmes = "E-OLH not reopened";
  }
  return ok;
}

void delete_olh(i32 un, rt::text_ref errmes) {
  clseq(un, "delete", errmes);
  kxunit("end", un, errmes);
}

// Debug check after a restore: the copy kept before the reuse is read into
// the places behind the restored LHS and compared with it.
void check_restored_lhs(i32 n, i32 lhsnzpivot, i32& lhsnz, rt::text_ref errmes) {
  i32 un = 0;
  if (!reopen_olh(un, errmes)) return;
  auto& tfilpb = kxbas1_variables::state.tfilpb;
  const i32 room = std::max(0, ngmnz::mmnz48 - lhsnzpivot);
  std::span<float> vals(ngmnz::eqcoef.data() + lhsnzpivot, static_cast<std::size_t>(room));
  std::span<i32> rows(ngmnz::eqrow.data() + lhsnzpivot, static_cast<std::size_t>(room));
  std::vector<i32> starts(static_cast<std::size_t>(n) + 1, 0);
  i32 n1 = 0, n2 = 0, n3 = 0;
  r1r1bd(un, room, "MMNZ48", vals, 1, n1, "    ", tfilpb, errmes);
  r1i1bd(un, room, "MMNZ48", rows, 1, n2, "    ", tfilpb, errmes);
  if (n2 != n1) stop(kStepFactoriseRoutine, "n2 is not equal n1", termination::prog_err_id, errmes);
  r1i1bd(un, n, "TOTROW", std::span<i32>(starts.data(), static_cast<std::size_t>(n)), 1, n3, "    ", tfilpb,
         errmes);
  if (n3 != n) stop(kStepFactoriseRoutine, "totrow is not equal n2", termination::prog_err_id, errmes);
  starts[static_cast<std::size_t>(n)] = n1 + 1;
  if (debug_on_from_one(32)) {
    const i32 shown = std::min(lhsnzpivot, 6000);
    say("DEBG(32) output from NGSIM");
    say("EQCOEF:");
    kxtoar('t', 0, ngmnz::mmnz1, ngmnz::eqcoef, 1, shown, 1, errmes);
    say("EQROW:");
    kxtoai('t', 0, ngmnz::mmnz, ngmnz::eqrow, 1, shown, 1, errmes);
    say("COLPTR:");
    kxtoai('t', 0, static_cast<i32>(fvinc5::colptr.size()), fvinc5::colptr, 1, n + 1, 1, errmes);
    say("End of DEBG(32) output from NGSIM");
  }
  delete_olh(un, errmes);
  ngsim_check_restored_lhs(lhsnzpivot, rt::farray_view<i32, 1>(starts.data(), n + 1), lhsnz, errmes);
}

// The assembled LHS back from what the failed factorisation left: the
// entries in their places with the analysis's row numbers, mapped back by
// the keep array and sorted by columns.
void restore_lhs(i32 n, i32 lhsnzpivot, rt::text_ref errmes) {
  if (fvinc5::colptr.size() < n + 1 || lhsnzpivot < 0 || lhsnzpivot > ngmnz::mmnz48 ||
      lhsnzpivot > ngmnz::mmnz2)
    stop(kStepFactoriseRoutine, "E-Arrays too small to restore the LHS", termination::prog_err_id, errmes);
  ngolhs(ngmnz::minmmnz, lhsnzpivot, n, ngmnz::eqrow, ngmnz::eqcol, fvinc5::dkeep1, fvinc5::ikeep1, errmes);
  for (i32 k = 1; k <= lhsnzpivot; ++k)
    if (ngmnz::eqcol(k) < 1 || ngmnz::eqcol(k) > n)
      stop(kStepFactoriseRoutine, "E-Arrays too small to restore the LHS", termination::prog_err_id, errmes);
  // The factors hold each column's entries in the order of the factorised
  // rows; the step analyses afresh what a fresh pass analyses, a matrix in
  // column order with the rows ascending in each column (as the passes hand
  // their entries over): by rows first, then by columns, both stable.
  mc20a(n, lhsnzpivot, ngmnz::eqcoef.data(), ngmnz::eqcol.data(), fvinc5::colptr.data(), ngmnz::eqrow.data(), 0);
  fvinc5::colptr(n + 1) = lhsnzpivot + 1;
  for (i32 i = 1; i <= n; ++i)
    for (i32 k = fvinc5::colptr(i); k < fvinc5::colptr(i + 1); ++k) ngmnz::eqrow(k) = i;
  mc20a(n, lhsnzpivot, ngmnz::eqcoef.data(), ngmnz::eqrow.data(), fvinc5::colptr.data(), ngmnz::eqcol.data(), 0);
  fvinc5::colptr(n + 1) = lhsnzpivot + 1;
  for (i32 j = 1; j <= n; ++j)
    for (i32 k = fvinc5::colptr(j); k < fvinc5::colptr(j + 1); ++k) ngmnz::eqcol(k) = j;
}

}  // namespace

void ngsim_list_block_pivots(std::int32_t totrow, bool ludecomposetranspose, std::int32_t block, std::int32_t first,
                             std::int32_t size, rt::text_ref errmes) {
  namespace t = nbngcom1;
  for (i32 k = 1; k <= size; ++k) {
    const i32 p = first + k - 1;
    if (p < 1 || p > totrow || p > fvinc5::iww.size() || totrow + p > fvinc5::ikeep1.size())
      stop(kStepFactoriseRoutine, "E-NumDiagBlocks problem", termination::prog_err_id, errmes);
    i32 row = fvinc5::iww(p), col = fvinc5::ikeep1(totrow + p);
    if (ludecomposetranspose) std::swap(row, col);
    const std::string var = lhs_column_text(col, errmes);
    const std::string varname = lhs_name_part(var, 15);
    bool found = false;
    i32 pos = 0;
    gicfd(varname, fvinc1::mmncvc, fvinc1::cvcnam, 1, fvinc1::numcvc, found, pos, errmes);
    if (!found) stop(kStepFactoriseRoutine, "E-Unknown CVC variable", termination::prog_err_id, errmes);
    gicfd(varname, t::mmnvc, t::vcnam, 1, t::numvc, found, pos, errmes);
    if (!found) stop(kStepFactoriseRoutine, "E-Unknown variable", termination::prog_err_id, errmes);
    const std::string eq = lhs_row_text(row, errmes);
    gicfd(lhs_name_part(eq, 20), t::mmneq, t::eqnam, 1, t::numeq, found, pos, errmes);
    if (!found) stop(kStepFactoriseRoutine, "E-Unknown equation block", termination::prog_err_id, errmes);
    const std::string line = "Block " + std::to_string(block) + ", pivot number " + std::to_string(k) + ". Eq: " +
                             eq + ", Var: " + var;
    say(line);
  }
}

bool ngsim_kept_pivots_hold(std::int32_t n, const float* cntl, const std::int32_t* icntl) {
  if (n < 1) return true;
  const i32 la = std::min<i32>({ngmnz::mmnz48, static_cast<i32>(ngmnz::eqcoef.size()),
                                static_cast<i32>(ngmnz::eqrow.size())});
  // Every kept pivot at least a tenth as large beside its column as the
  // factorisation that chose it required: the factors are stable.
  if (lu_check_kept_pivots(n, n, fvinc5::ikeep1.data(), ngmnz::eqcoef.data(), la, cntl[1] * kLuKeptPivotShare, true)
          .failing == 0)
    return true;
  // Otherwise the refined solve decides: the factors hold while the LU
  // driver's refinement reaches single-precision accuracy with them.
  return lu_probe_solve(n, fvinc5::ikeep1.data(), ngmnz::eqcoef.data(), ngmnz::eqrow.data(), la, cntl, icntl,
                        kLuRefactorTolerance)
      .accurate;
}

factorise_next ngsim_factorise(ma48_analysis& a, const factorise_inputs& in, std::int32_t lhsnzpivot,
                               rt::text_ref pivath, bool& pvfail, rt::text_ref errmes) {
  const i32 n = a.totrow;

  // The analysis ran out of room: no factorisation. The analysis leaves the
  // step's values where they were, and the save before the reallocation
  // finds them there itself; moving them here would garble them.
  if (a.realnz) {
    if (2LL * in.lhnzor > ngmnz::mmnz)
      stop(kStepFactoriseRoutine, "E-MMNZ,LHNZOR problem", termination::prog_err_id, errmes);
    return factorise_next::memory_growth;
  }

  clock_start t;
  kxcpu(t.cpu, errmes);
  kxielaps(t.year, t.day, t.seconds, errmes);
  thread_use::settle(n, a.lhsnz, errmes);
  const bool orig = ng48or.use48orig;
  a.job = ngsim_factorise_job(a.nd48a, debug_on_from_one(53), a.modifypivotinfo, in.modifypivotinfoallabove, orig);
  ngnzbg.lhsnzbig = std::max(ngnzbg.lhsnzbig, a.lhsnz);
  const i32 mmnzorig = ngmnz::mmnz, mmnz1orig = ngmnz::mmnz1;
  kxaprw("before call to MA48B", " ", errmes);
  if (orig) {
    say(" [Calling MA48B.]");
    ma48b(n, n, a.lhsnz, a.job, ngmnz::mmnz48, ngmnz::eqcoef.data(), ngmnz::eqrow.data(), ngmnz::eqcol.data(),
          fvinc5::ikeep1.data(), a.cntl.data(), a.icntl.data(), fvinc5::simrw.data(), fvinc5::iww.data(),
          a.info.data(), a.rinfo);
  } else {
    say(" [Calling MA48BG.]");
    ma48bg(n, n, a.lhsnz, a.job, ngmnz::step(), fvinc5::ikeep1.data(), a.cntl.data(), a.icntl.data(),
           fvinc5::simrw.data(), fvinc5::iww.data(), a.info.data(), a.rinfo, static_cast<i32>(ngdebg::debg.size()),
           ngdebg::debg.data(), errmes);
  }
  thread_use::rest();
  kxaprw("during call to MA48B", " ", errmes);

  // Bookkeeping, whatever the outcome.
  auto& info = a.info;
  zbnz2.minnz = std::max(zbnz2.minnz, info[3]);
  zbnz2.minnz1 = std::max(zbnz2.minnz1, info[3]);
  const bool nzshm = ngmemwf::nzshm != 0;
  if (nzshm) {
    ngnzbg.mmnzbig = std::max(ngnzbg.mmnzbig, ngmnz::mmnz);
    ngnzbg.mmnz1big = std::max(ngnzbg.mmnz1big, ngmnz::mmnz1);
  }
  if (ngmnz::mmnz > mmnzorig || ngmnz::mmnz1 > mmnz1orig)
    ngtmem(a.autacc, a.nsint, fvinc1::pgdsim, false, ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2, ngnzbg.mmnzbig,
           ngnzbg.mmnz1big, ngnzbg.mmnz2big, true, ngnzbg.lhsnzbig, static_cast<i32>(ngdebg::debg.size()),
           ngdebg::debg, errmes);
  if (info[0] == 0 && !a.nd48a && a.job == 2 && !ngsim_kept_pivots_hold(n, a.cntl.data(), a.icntl.data())) {
    // The refactorisation kept every pivot, but the new values have made
    // some of them too small for the factors to solve the step accurately:
    // the reuse is unsuccessful, as for a pivot the kernel itself finds
    // too small, and the step is analysed afresh.
    info[0] = -7;
  }
  if (debug_on_from_one(38) && info[0] == 0 && !a.nd48a) {
    info[0] = -7;
    say(R"(\\n DEBG(38). Pretending reuse in MA48B failed. Setting INFO(1)=-7.\\n)");
  }

  if (info[0] == 0) {
    if (!a.nd48a) {
      if (debug_on_from_one(3)) say("(Reusing pivots successful in MA48B.)");
      if (debug_on_from_one(54)) {
        i32 un = 0;
        if (reopen_olh(un, errmes)) delete_olh(un, errmes);
      }
    }
    // Under debug 53 the analysis writes the pivot information itself; a
    // modified sequence has no analysis, so it is written here all the same
    // (the pattern writer has already announced its section).
    const bool keep_pivots = ngpf1.rupiv || (a.autacc && a.kstepa == 1 && ngrun1::kmstsl == 1);
    if (keep_pivots && (a.nd48a || a.modifypivotinfo) && (!debug_on_from_one(53) || a.modifypivotinfo))
      write_factorised_pivot_info(a, in, pivath, errmes);
    time_report(t, "  [CPU time for MA48B is ", "  Elapsed time for MA48B is:", errmes);
    return factorise_next::statistics;
  }

  // Reusing the kept pivots failed: no error, the step is analysed afresh.
  if (ngpf1.rupiv && !a.nd48a) {
    kx_output::kx_to_out_3('t', 0, " (For information only - reusing pivots unsuccessful. INFO(1) = ",
                           m_str::str_from_int(info[0]), ".)");
    say(R"( (Although reusing pivots was unsuccessful, we can continue the\\n  simulation by recomputing the LU decomposition from scratch.))");
    if (nzshm && ngmnz::mmnz2 < zbnz2.minnz2) {
      say("  [Restoring MMNZ2 to value needed for MA48A.]");
      bool notdone = false;
      ngmnz::ngsvramnz("NGSIM", "3", false, ngnzbg.mmnz2big, notdone, errmes);
    }
    time_report(t, "  [CPU time for (unsuccessful) MA48B is ", "  Elapsed time for (unsuccessful) MA48B is",
                errmes);
    restore_lhs(n, lhsnzpivot, errmes);
    pvfail = true;
    if (debug_on_from_one(54)) check_restored_lhs(n, lhsnzpivot, a.lhsnz, errmes);
    a.lhsnz = lhsnzpivot;
    return factorise_next::reuse_failed;
  }

  if (info[0] == -3) {
    ngsim_factorise_needs_room(info[3], ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2, debug_on_from_one(107), errmes);
    return factorise_next::memory_growth;
  }

  if (in.caller == "ng" || in.caller == "fv") {
    const std::string_view name1 =
        in.caller == "ng" ? "MMNZ1 declared in the main program" : "MMNZ1 declared in Falvor Include file FVINC";
    errmes = " ";
    zbiflg(in.caller, "ma48b", info[0], info.data(), "m", ngmnz::mmnz1, name1, ngmnz::mmnz, "MMNZ", info[3],
           info[3], errmes);
    if (errmes.view().starts_with("E")) return factorise_next::error_return;
  }
  time_report(t, "  [CPU time for MA48B is ", "  Elapsed time for MA48B is:", errmes);
  return factorise_next::statistics;
}
