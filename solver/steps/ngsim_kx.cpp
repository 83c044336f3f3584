// One pass of the own-LU step solver: where the left-hand side comes from,
// the right-hand sides, the LHS in column order with its checks, transpose
// and scaling, the analysis (which may keep the previous pivot sequence),
// the factorisation and the solve; around that the reuse of saved factors,
// the redo with larger nonzero arrays, the reports of singular matrices,
// timings, the warning about passes that disagree, Newton corrections and
// the shocks of the passes after the first.
#include "solver/cmtext/cmquery.h"
#include "solver/steps/ngsim_kx.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "solver/base/checks.h"
#include "solver/base/dates.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/warning_count.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/steps/lhs_checks.h"
#include "solver/steps/lu_solve.h"
#include "solver/runstate/m_ma50flo.h"
#include "solver/lu/ma48mod.h"
#include "solver/lu/sparse_lu.h"
#include "solver/lu/sparse_lu_changed.h"
#include "solver/runstate/thread_use.h"
#include "solver/steps/equation_scaling.h"
#include "solver/steps/step_lhs_forming.h"
#include "solver/steps/step_lu_analysis.h"
#include "solver/steps/step_common.h"
#include "solver/steps/step_rhs.h"
#include "solver/manref/kxmanref.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc_closure.h"
#include "solver/model/memory_phases.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/print/empty_rows_report.h"
#include "solver/model/equations_file.h"
#include "solver/runctl/arith_problems.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/cplog4.h"
#include "solver/steps/lu_step_state.h"
#include "solver/steps/step_driver.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngsim_kx_internal.h"
#include "solver/runstate/run_commons.h"
#include "solver/steps/shock_steps.h"

namespace ngsim_kx {

namespace {

namespace t = nbngcom1;
using m_str::str_from_int;
using m_str::str_from_re;

using step_common::debug_on;
using step_common::mmdebg;
using step_common::say;

// CPU time and the start of an elapsed-time measurement.
struct stamp {
  float cpu = 0.0F;
  std::int32_t y = 0, d = 0, s = 0;
  void take(rt::text_ref errmes) {
    kxcpu(cpu, errmes);
    kxielaps(y, d, s, errmes);
  }
};

void report_cpu(std::string_view lead, float seconds, std::string_view elapsed_label, const stamp& from,
                rt::text_ref errmes) {
  kx_output::kx_to_out_3('t', 0, lead, str_from_re(seconds, "F12.2"), " seconds.]");
  kxrelaps(elapsed_label, " ", " ", " ", from.y, from.d, from.s, errmes);
}


// The LHS as the submatrix routines handed it over: sorted by column and
// checked for rows and columns without entries.
void lhs_from_triplets(bool first111, std::int32_t& lhsnz, rt::text_ref errmes) {
  const std::int32_t totrow = fvinc1::totrow;
  lhsnz = ngmnz::eqnz;
  if (first111)
    kx_output::kx_to_out_3('t', 0, R"(\\n  (Total number of endogenous variables is )", str_from_int(totrow), ".)");
  kx_output::kx_to_out_3('t', 0, R"(  (Total number of nonzero entries \\n   in the left hand side matrix is )",
                         str_from_int(lhsnz), ".)");
  sort_lhs_by_column(totrow, lhsnz);
  // The row pointers handed over are the work array iww: its own length is
  // what the check must hold the rows to.
  bool rowne = false, rowaez = false, colne = false, colaez = false;
  eqrcz2(totrow, totrow, "lhs", std::min(ngmnz::mmnz1, ngmnz::mmnz2), ngmnz::mmnz, lhsnz, ngmnz::eqcoef,
         ngmnz::eqrow, ngmnz::eqcol, fvinc1::mmncvc, fvinc1::numcvc, fvinc1::cvcnam, fvinc1::cvcncp, fvinc1::endcmp,
         fvinc5::mmlist, fvinc5::endlst, true, fvinc1::mmncvc, fvinc1::cvcnin, fvinc1::dcvcsn, fvinc1::cvcstn, true,
         t::mmnst, t::numst, t::ssz, t::stelst, t::stadd, true, fvinc3::mmel, fvinc3::stel, true, t::mmneq, t::numeq,
         t::eqnam, t::eqnind, t::eqstat, true, t::deqstn, t::eqstn,
         static_cast<std::int32_t>(fvinc5::iww.size()), fvinc5::iww, fvinc5::mmncol + 1, fvinc5::colptr, rowne,
         rowaez, colne, colaez, errmes);
  if (rowne || rowaez || colne || colaez) {
    say(R"(\\n  The LHS Matrix must be singular because\\n   at least one row or column contains no entries.)");
    kxmanref::manreftt("kxd1.2.13.2", "[See section 2.13.2 of KXD-1.]", errmes);
    kxmanref::manreftt("kxd3.15.1", "[See section 15.1 of KXD-3.]", errmes);
    kxmanref::manreftt("kxd3.15.2", "[See section 15.2 of KXD-3.]", errmes);
    say("  See above for detailed information about the row(s)");
    say("  and/or column(s) which show these problems.");
    // The closure decides which columns are there: where to change it.
    say(" ");
    cm_say_closure_statements();
    ngsin1.lhsing = true;
    fail("E-One row or column of LHS Matrix has no entries", termination::user_err_id, errmes);
  }
}

// The LHS cut from the whole condensed system: the entries of the
// endogenous columns.
void lhs_from_system(std::int32_t& lhsnz, rt::text_ref errmes) {
  rt::farray<std::int32_t, 1> nendco;
  if (!alloc_protocol::try_allocate(nendco, std::max(fvinc5::mmcomp, 1))) allocation_stop(kRname, errmes);
  zbflhm("ng", fvinc1::numcvc, fvinc1::mmncvc, fvinc1::cvcncp, fvinc1::cvcnam, true, fvinc1::mmncvc, fvinc1::cvcnin,
         fvinc1::dcvcsn, fvinc1::cvcstn, true, t::mmnst, t::numst, t::ssz, t::stelst, t::stadd, true, fvinc3::mmel,
         fvinc3::stel, true, t::mmneq, t::numeq, t::eqnam, t::eqnind, t::eqstat, true, t::deqstn, t::eqstn,
         fvinc1::totrow, fvinc1::endcmp, fvinc5::mmlist, fvinc5::tndlst, fvinc5::endlst, ngmnz::mmnz1, ngmnz::eqcoef,
         ngmnz::eqcol, ngmnz::mmnz, ngmnz::eqrow, fvinc5::mmncol + 1, fvinc5::colptr, false, 0, false, lhsnz,
         fvinc5::mmcomp, nendco, static_cast<std::int32_t>(fvinc5::iww.size()), fvinc5::iww, errmes);
  if (errmes.starts_with('E')) throw stop_returned{};
}

// The sum of absolute values (in single precision) and the Euclidean norm
// (squares summed in double) of the pass's cumulative solution.
void solution_sums(float& curas, float& curnm) {
  float s = 0.0F;
  double q = 0.0;
  for (std::int32_t i = 1; i <= fvinc1::totrow; ++i) {
    const float x = fvinc5::cumcol(i, 1);
    s += std::fabs(x);
    q += static_cast<double>(x) * static_cast<double>(x);
  }
  curas = s;
  curnm = static_cast<float>(std::sqrt(q));
}

// Whether two successive passes disagree enough to suspect nonconvergence.
bool passes_disagree(float curas, float prevas) {
  const bool differ = curas < 0.5F * prevas || curas > 2.0F * prevas;
  if (!cplog1.cpdoap) return differ;
  // In the approximate complementarity run the step length may change from
  // one step to the next, and with it the sums: only steps of the same
  // length in an unchanged state are compared.
  const double len = cpdbl2.cpslen, prev = cpdbl3.cpslenpreviousstep;
  return differ && prev >= static_cast<double>(0.9999F) * len && prev <= static_cast<double>(1.0001F) * len &&
         !cplog9.cpstatechprevstep;
}

}  // namespace

void finish_pass(std::int32_t kstepa, std::string_view action, std::int32_t newtcn, std::string_view shrdhd,
                 bool autacc, double sidone, double silen, float& prevas, rt::text_ref errmes) {
  const std::int32_t kmstsl = ngrun1::kmstsl, ksint = ngrun1::ksint;
  // ---- The pass's sums and what they say.
  float curas = 0.0F, curnm = 0.0F;
  solution_sums(curas, curnm);
  if (kstepa >= 2) {
    if (action == "n") {
      kx_output::kx_to_out_5('t', 0, R"(\\n [After Newton correction number )", str_from_int(newtcn), " after ",
                             str_from_int(ngrun1::kstep), " Euler steps.]");
      kx_output::kx_to_out_5('t', 0,
                             " Sum of absolute values of endogenous variables for Newton correction is ",
                             str_from_re(curas), R"(.\\n The norm of this Newton correction vector is )",
                             str_from_re(curnm), R"(.\\n)");
    } else if (passes_disagree(curas, prevas)) {
      kx_output::kx_to_out_2('t', 0, R"(\\n %%WARNING. Variation in endogenous values between this\\n   )",
                             "and the previous pass may indicate nonconvergence of the solutions.");
      kx_output::kx_to_out_7('t', 0, " Sum of absolute values of the endogenous variables on pass ",
                             str_from_int(kstepa), " is ", str_from_re(curas), R"(\\n  while this sum was )",
                             str_from_re(prevas), " on the previous pass.");
      kxmanref::manreftt("kxd3.12.6.2", "[See section 12.6.2 of KXD-3 for more information.]", errmes);
      errmes = "W-Variation in solutions between passes";
      termination::kxwrn("in", 1, "convergence");
    }
    prevas = curas;
    return;
  }

  // ---- First pass: the shocks of the passes to come.
  prevas = curas;
  kxrew(ngun1.swkun, errmes);
  if (action == "u" || action == "c") {
    rt::ftext<4> seen;
    posfil(ngun1.swkun, shrdhd, seen, errmes);
    const std::int32_t dim = static_cast<std::int32_t>(std::min<std::int64_t>(fvinc5::mmshk, fvinc5::shock.size()));
    r1r1bd(ngun1.swkun, dim, "MMSHK", std::span<float>(fvinc5::shock.data(), static_cast<std::size_t>(dim)), 1,
           fvinc5::tshock, "    ", kxbas1_variables::state.tfilpb, errmes);
    ngpshk(ngun1.axtun, ngrun1::kstep, kstepa, ngrun1::nstep, ksint, ngrun1::nsint, fvinc1::numcvc, fvinc1::shcomp,
           fvinc1::cvctp, fvinc5::mmshk, fvinc5::tshock, fvinc5::shock, fvinc5::nmstsl, fvinc5::mstsl, kmstsl,
           fvinc1::method, fvinc1::cvcnam, autacc, sidone, silen, mmdebg(), ngdebg::debg, errmes);
    if (action == "c")
      ngnwsh("add", fvinc1::numcvc, fvinc1::cvcnam, fvinc1::shcomp, fvinc5::mmshk, fvinc5::tshock, fvinc5::shock,
             errmes);
  }
}

void ngsim_opt(ma48mod::kept_analysis& kept, std::string_view caller, bool lhrhdn, bool& use48, bool& scaleq,
               bool rustp1, std::string_view /*ssl*/, rt::text_ref sbtdes, bool ludecomposetranspose,
               std::string_view newtan, std::int32_t kstepa, std::int32_t npassa, std::int32_t& newtcn,
               std::int32_t ksinta, bool autacc, double sidone, double silen, bool rhonew, std::int32_t strhnz,
               std::int32_t /*lhsnz1*/, float& prevas, std::string_view /*keepaddingrupivcmffile*/,
               std::string_view /*modifypivotinfocmffile*/, bool /*likeserv1*/, bool /*likeserv2*/,
               rt::text_ref errmes) {
  kx_callinfo::scope ci(kRname);
  // A pass starts once the caller has dealt with any earlier error: an error
  // message still in the buffer would be taken for a failure of this pass.
  if (errmes.starts_with('E')) errmes = "";
  try {
    tsgemmcpu.totalsgemmcpu = 0.0F;
    const std::int32_t kmstsl = ngrun1::kmstsl, ksint = ngrun1::ksint;
    const bool first11 = kstepa == 1 && kmstsl == 1;
    const bool first111 = first11 && ksinta == 1;
    const std::string_view action = rt::trim(newtan);
    if (!ngpf1.rupiv) kept.forbid_reuse();
    use48 = true;
    // A redone attempt is the same pass: it counts once among the Newton
    // corrections.
    const std::int32_t newtcn_in = newtcn;

    rt::ftext<4> shrdhd;
    std::int32_t lhsnz = 0, lhnzor = 0, lhscst = 1, lhsrst = 1;
    std::array<float, 5> cntl{};
    std::array<std::int32_t, 9> icntl{};
    std::array<std::int32_t, 20> info{};
    float rinfo = 0.0F;

    ma48mod::alignment_result aligned;  // what the alignment with the kept pattern changed
    bool afresh_after_miss = false;     // analysed again: the kept pivots did not solve the pass
    for (;;) {
      // ---- Top of an attempt.
      aligned = {};
      shrdhd = cplog1.cpdoac ? "SHCI" : "SHOC";
      nwnz.nwalnz = false;
      if (first111 && nglg1.luop) check_lu_file_headers(scaleq, errmes);
      lhscst = lhsrst = 1;
      if (autacc && ksint > 1 && nglg1.luop) close_lu_file(errmes);
      ma48i(cntl.data(), icntl.data());
      cntl[2] = m_ma50flo::lutreataszero;
      newtcn = action == "n" ? newtcn_in + 1 : 0;
      if (autacc && first111) ngpiv2lh2.piv2lh2valid = false;

      if (kstepa == 1 && kmstsl > 1) {
        // Solution 1's first pass solved for this one's too.
        for (std::int32_t j = 1; j <= fvinc5::nsubto + 1; ++j)
          for (std::int32_t i = 1; i <= fvinc1::totrow; ++i) fvinc5::cumcol(i, j) = fvinc5::mstsol(i, j, kmstsl);
        break;
      }

      if (first111) incpar(fvinc1::totrow, fvinc5::mbncol, "MBNCOL", errmes);
      condensed_argument_lists(kRname, errmes);

      if (ksint == 1 && kstepa == 1 && (ngrun1::usoebc || (kmstsl == 1 && rustp1 && !rhonew)))
        read_equations_file(kRname, false, errmes);

      // ---- Heading.
      if (kstepa >= 2) {
        kx_output::kx_to_out_3('t', 0, " (There are now ", str_from_int(ngmnz::eqnz), " nonzeros in those parts of");
        say(R"(     the equations calculated for this step.)\\n)");
      }
      print_step_beginning(kstepa, npassa, ksint);

      if (rhonew && rustp1 && first11) read_triplet_work_file(strhnz, errmes);

      // ---- Right-hand sides.
      ngsim1(lhrhdn, rustp1, ngrun1::kstep, kstepa, kmstsl, fvinc5::nmstsl, fvinc5::dmstsl, fvinc5::mstsl,
             ngrun1::nstep, ksint, ngrun1::nsint, fvinc1::numcvc, fvinc1::cvctp, fvinc1::cvcnam, fvinc1::method,
             fvinc1::cvcncp, ngun1.swkun, ngun1.axtun, fvinc5::mmshk, fvinc5::mmcomp,
             action.empty() ? ' ' : action.front(), newtcn, autacc, sidone, silen, mmdebg(), ngdebg::debg,
             ngmnz::mmnz, ngmnz::mmnz1, fvinc5::mmncol, fvinc5::mbncol, fvinc1::totcol, fvinc5::mmnrow,
             fvinc1::totrow, ngmnz::eqcoef, ngmnz::eqrow, fvinc5::colptr, fvinc5::mmlist, fvinc5::tshock,
             fvinc5::shock, fvinc1::shcomp, fvinc5::tshlst, fvinc5::shlst, fvinc5::cumcol, fvinc5::mstsol,
             fvinc5::mmsbt, fvinc5::nsubto, ngun1.sbtun, fvinc1::sbcomp, fvinc5::sblist, sbtdes, fvinc5::shenv,
             errmes);

      // ---- The left-hand side.
      const bool uselu = first111 && nglg1.luop;
      const bool empty = fvinc1::totrow == 0;
      bool factors_ready = false;
      bool read_lu = false;
      if (empty) {
        // Nothing to factorise or solve: the pass's solution is empty.
        factors_ready = true;
      } else if (uselu && !ngpf1.itref && !ngpf1.wrnens) {
        read_lu = true;
      } else if (!uselu && rustp1 && first11) {
        read_pivot_work_file(scaleq, lhsnz, errmes);
        lhnzor = lhsnz;
        factors_ready = true;
      } else {
        if (lhrhdn) {
          lhs_from_triplets(first111, lhsnz, errmes);
        } else {
          lhs_from_system(lhsnz, errmes);
        }
        lhnzor = lhsnz;
        if (ludecomposetranspose) {
          for (std::int32_t k = 1; k <= lhsnz; ++k) std::swap(ngmnz::eqrow(k), ngmnz::eqcol(k));
          sort_lhs_by_column(fvinc1::totrow, lhsnz);
          say(" [Have formed transpose of LHS matrix.]");
        }
        if (scaleq)
          ngsim2(mmdebg(), ngdebg::debg, fvinc5::mmnrow, fvinc1::totrow, lhsnz, fvinc5::dsimrw, ngmnz::mmnz,
                 ngmnz::mmnz1, ngmnz::mmnz2, kstepa, kmstsl, ksinta, fvinc5::dscal, fvinc5::rscal, fvinc5::cscal,
                 ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, fvinc5::simrw, errmes);
        // Written out in the kept pattern (zeros where this pass lacks a
        // kept entry, the entries outside it left out), the entries let the
        // analysis try the kept pivots although the pattern moved. Entries
        // are left out only where the solve refines on the whole matrix and
        // the pass can be analysed again on it; a pass whose factors are
        // written to a file keeps them all (the union of the patterns).
        const bool may_leave_out = ngpf1.itref && !(first11 && (autacc || nglg1.savelu)) && !uselu;
        aligned = ma48mod::align_with_kept(kept, fvinc1::totrow, lhsnz, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol,
                                           may_leave_out);
        if (aligned.how != ma48mod::alignment::none) lhnzor = lhsnz;
        const std::int64_t twice = 2LL * lhsnz;
        if (twice > ngmnz::mmnz || twice > ngmnz::mmnz1 || twice > ngmnz::mmnz2)
          fail("E-MMNZ,1,2/LHSNZ problem", termination::prog_err_id, errmes);
        if (uselu) {
          if (!(ksint == 1 && kmstsl == 1)) fail("E-USELU should not be true", termination::prog_err_id, errmes);
          read_lu = true;
        } else {
          print_pass_heading(kstepa, npassa, ksint, sidone, silen, errmes);
          if (m_ma50flo::kxluoptimize) {
            optimize_factorization(lhsnz, ngpf1.uma28, info.data(), icntl.data(), cntl.data(), errmes);
            termination::kxstop(errmes);
          }
        }
      }

      if (read_lu) {
        if (!uselu) fail("E-USELU should not be true", termination::prog_err_id, errmes);
        // An unformed LHS has no known entry count to hold the file to.
        if (ngpf1.itref || ngpf1.wrnens) {
          lhsnz = lhnzor;
        } else {
          lhsnz = 0;
        }
        if (read_lu_file(autacc, scaleq, lhscst, lhsnz, errmes)) continue;  // redo with larger arrays
        if (!ngpf1.itref && !ngpf1.wrnens) lhnzor = lhsnz;
        factors_ready = true;
      }

      // A pass whose factors leave entries out is solved on the whole matrix;
      // where that misses, or where its factors are singular, it is analysed
      // afresh on its own entries.
      const auto own_entries_back = [&]() {
        if (aligned.left.empty()) return false;
        if (!ma48mod::restore_pass_entries(fvinc1::totrow, lhsnz, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol,
                                           &fvinc5::ikeep1(1), aligned))
          return false;
        lhnzor = lhsnz;
        aligned = {};
        afresh_after_miss = true;
        say(" (The pivots kept from an earlier pass do not solve this pass's matrix: analysing it afresh.)");
        return true;
      };
      for (;;) {
        if (!factors_ready) {
          // ---- Analysis.
          rt::farray<std::int32_t, 1> lindepj;
          std::int32_t job = 1;
          cntl[1] = ngpf1.uma28;
          stamp s0;
          s0.take(errmes);
          say(R"(\\n (Calculating the LU decomposition.))");
          kxaprw("before call to KXLU analysis", " ", errmes);
          // The factorisation below takes the trial's factors over, so the
          // trial hands them over and may leave its permuted values in the
          // arrays for it.
          const ma48mod::analysis_call call{
              .in_kept_pattern =
                  aligned.how == ma48mod::alignment::same || aligned.how == ma48mod::alignment::within,
              .factorisation_takes_over = true};
          std::optional<ma48mod::trial_takeover> trial = ma48mod::ma48a_clean(
              kept, ma48mod::analysis_arrays::step, fvinc1::totrow, fvinc1::totrow, lhsnz, job, ngmnz::mmnz48,
              ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, fvinc5::ikeep1, cntl.data(), icntl.data(), info.data(), rinfo,
              lindepj, call);
          kxaprw("during call to KXLU analysis", " ", errmes);
          // The BLAS workers a factorisation or solve of an earlier step
          // started spin until they are let go, and the process's CPU time
          // counts them: let them go after each phase that may use them, as
          // the by-blocks step solver does.
          thread_use::rest();
          float t1 = 0.0F;
          kxcpu(t1, errmes);
          if (ngpf1.rcpu)
            report_cpu("  [CPU time for KXLU analysis is ", t1 - s0.cpu, "  Elapsed time for  KXLU analysis is:", s0,
                       errmes);
          const bool diagnosed = caller == "ng" || caller == "fv";
          const std::string_view mmnz1name =
              caller == "fv" ? "MMNZ1 declared in Falvor Include file FVINC" : "MMNZ1 declared in the main program";
          if (info[0] > 0 && (info[0] & 2) != 0 && own_entries_back()) continue;
          if (info[0] != 0) {
            report_dependent_set(lindepj, ludecomposetranspose, errmes);
            if (diagnosed)
              zbiflg(caller, "ma48a", info[0], info.data(), "m", ngmnz::mmnz1, mmnz1name, ngmnz::mmnz, "MMNZ", info[3],
                     info[3], errmes);
            if (info[0] == -4) {
              print_singularity_report(info[9], fvinc1::totrow, fvinc5::ikeep1, errmes);
              return;
            }
            if (info[0] == 2) return;
          }

          // ---- Factorisation.
          stamp s2;
          s2.take(errmes);
          cntl[1] = 0.0F;
          const std::int32_t mmnzorig = ngmnz::mmnz, mmnz1orig = ngmnz::mmnz1;
          ngnzbg.lhsnzbig = std::max(ngnzbg.lhsnzbig, lhsnz);
          kxaprw("before call to MA48B", " ", errmes);
          say(" [Calling MA48BG.]");
          // Where the analysis kept every pivot its trial has factorised the
          // blocks in place, bit for bit as this factorisation would.
          ma48bg(fvinc1::totrow, fvinc1::totrow, lhsnz, job, ngmnz::step(), fvinc5::ikeep1.data(), cntl.data(),
                 icntl.data(), fvinc5::simrw.data(), fvinc5::iww.data(), info.data(), rinfo, mmdebg(),
                 ngdebg::debg.data(), errmes, &kept, std::move(trial));
          kxaprw("during call to MA48B", " ", errmes);
          thread_use::rest();
          zbnz2.minnz = std::max(zbnz2.minnz, info[3]);
          zbnz2.minnz1 = std::max(zbnz2.minnz1, info[3]);
          zbnz2.minnz2 = zbnz2.minnz1;
          if (ngmnz::mmnz > mmnzorig || ngmnz::mmnz1 > mmnz1orig)
            ngtmem(autacc, ngrun1::nsint, fvinc1::pgdsim, false, ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2,
                   ngnzbg.mmnzbig, ngnzbg.mmnz1big, ngnzbg.mmnz2big, true, ngnzbg.lhsnzbig, mmdebg(), ngdebg::debg,
                   errmes);
          if (info[0] == 2 && own_entries_back()) continue;
          if (info[0] != 0) {
            if (diagnosed)
              zbiflg(caller, "ma48b", info[0], info.data(), "m", ngmnz::mmnz1, mmnz1name, ngmnz::mmnz, "MMNZ", info[3],
                     info[3], errmes);
            if (errmes.starts_with('E')) return;
          }
          float t3 = 0.0F;
          kxcpu(t3, errmes);
          if (ngpf1.rcpu)
            report_cpu("  [CPU time for MA48B is ", t3 - s2.cpu, "  Elapsed time for MA48B is:", s2, errmes);
          kx_output::kx_to_out_3('t', 0, " (Minimum size of MMNZ and MMNZ1 to allow LU decomposition by MA48 is ",
                                 str_from_int(info[3]), ".)");
          float t4 = 0.0F;
          kxcpu(t4, errmes);
          if (ngpf1.rcpu)
            report_cpu(" [CPU time for LU decomposition is ", t4 - s0.cpu, " Elapsed time for LU decomposition is:", s0,
                       errmes);

          // ---- Keep the factors of the first pass.
          if (autacc && first11 && !debug_on(53)) write_pivot_work_file(lhsnz, info[3], scaleq, errmes);
          if (ksint == 1 && first11 && nglg1.savelu) save_lu_file(info[3], scaleq, errmes);
        }

        // ---- Solve.
        if (!empty) {
          {
            const ngs3c_own::scope own(&aligned.left, afresh_after_miss);
            ngs3c(fvinc5::mmnrow, fvinc1::totrow, fvinc5::cumcol, fvinc5::rhs, ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2,
                  ngmnz::mmnz48, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, fvinc5::ikeep1, fvinc5::dkeep1,
                  fvinc5::simrw, fvinc5::dsimrw, ngpf1.itref, ngpf1.wrnens, ksint, kstepa, lhscst, lhsrst, lhnzor,
                  fvinc5::itrefr, fvinc5::itrefy, fvinc5::itrfdr, fvinc5::itrfar, ngpf1.rcpu, mmdebg(),
                  ngdebg::debg.data(), use48, cntl.data(), icntl.data(), info.data(), 9 * fvinc5::mmnrow, fvinc5::iww,
                  ludecomposetranspose, scaleq, fvinc5::rscal, fvinc5::cscal, fvinc5::dscal, kmstsl, fvinc5::nmstsl,
                  fvinc5::mbncol, fvinc5::dmstsl, fvinc5::mstsol, fvinc1::numbvc, fvinc1::bvcncp, fvinc1::bvcnin,
                  fvinc1::dbvcsn, fvinc1::bvcstn, t::mmnst, t::ssz, caller, fvinc1::totcol, fvinc5::mmsbt,
                  fvinc5::nsubto, errmes);
          }
          thread_use::rest();
          if (errmes.starts_with('E')) return;
          if (ngs3c_own::inaccurate && own_entries_back()) continue;
          if (ngs3c_own::inaccurate)
            fail("E-Entries left out of the LHS not restored", termination::prog_err_id, errmes);
        }
        break;
      }
      break;
    }

    finish_pass(kstepa, action, newtcn, shrdhd, autacc, sidone, silen, prevas, errmes);
  } catch (const stop_returned&) {
    // The stop came back (errors of a singular LHS are the caller's to
    // handle): errmes holds the message.
  }
}

}  // namespace ngsim_kx
