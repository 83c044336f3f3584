// The analysis call of the by-blocks step solver and the pivot work file of
// that path. The file is the run's own, but every count read from it is
// checked against the arrays it fills before anything is stored.
#include "solver/steps/step_analysis.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>

#include "solver/base/dates.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/steps/lu_solve.h"
#include "solver/steps/lhs_memory.h"
#include "solver/steps/pivot_file_records.h"
#include "solver/lu/sparse_lu.h"
#include "solver/lu/sparse_lu_changed.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/model/memory_phases.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/arith_problems.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/steps/lu_step_state.h"
#include "solver/steps/step_common.h"
#include "solver/runstate/thread_use.h"

namespace {

using i32 = std::int32_t;

using step_common::debug_on;
using step_common::first;
using step_common::mmdebg;
using step_common::say;
using step_common::stop;

// Positions the file for writing a section: after its header when the
// pivot-reuse decision has written the header behind the kept pattern
// ("LH1 " or "LH2 " section), which must survive; otherwise a first-step
// section starts the file and a later-step section follows the first-step
// section's closing "LH2 ".
void start_section(i32 un, bool first_step, rt::text_ref errmes) {
  kxrew(un, errmes);
  rt::ftext<4> seen;
  bool found = false;
  psfils(un, first_step ? "PIV1" : "PIV2", seen, found, errmes);
  if (found) return;
  if (!first_step) {
    psfils(un, "LH2 ", seen, found, errmes);
    // Without an "LH2 " record there is no first-step section to stand behind, so the later-step
    // section then starts the file itself.
    if (!found) kxrew(un, errmes);
  }
  pivot_file_put4("NGSIM5", un, first_step ? "PIV1" : "PIV2", errmes);
}

// Derives the lengths of the row and KEEP parts from KEEP itself and checks them before the file
// is touched, so a stop here leaves the old section as it was. Sets pivath to the section written,
// which ngsim5a later needs to find it again.
void write_pivot_info(i32 un, i32 totrow, i32 lhsnz, i32 kstepa, i32 mmi, i32& luno, i32& numdiagblocks,
                      i32& nkeep1, i32 dkeep1, rt::farray_view<i32, 1> ikeep1, rt::text_ref pivath,
                      rt::text_ref errmes) {
  const bool first_step = kstepa == 1;
  // One-based places in KEEP, behind 6 * totrow leading values. With totrow = 10, rowpos is 62 and
  // nbpos is 65; the higher one is tested against both the view and dkeep1 before either is read.
  const std::int64_t rowpos = 6LL * totrow + 2, nbpos = 6LL * totrow + 5;
  if (nbpos > ikeep1.size() || nbpos > dkeep1) stop("NGSIM5", "E-NunDiagBlocks problem", termination::prog_err_id, errmes);
  // KEEP holds a position one past the last row number to save, hence the minus one. The count
  // can't exceed lhsnz or the declared length of eqrow, from which that many values are written
  // below.
  luno = ikeep1(rowpos) - 1;
  if (lhsnz < luno || luno < 0 || luno > ngmnz::mmnz) stop("NGSIM5", "E-ROWKP problem", termination::prog_err_id, errmes);
  const i32 nb = ikeep1(nbpos);
  if (totrow < nb || nb < 0) stop("NGSIM5", "E-NunDiagBlocks problem", termination::prog_err_id, errmes);
  numdiagblocks = nb;
  // Each diagonal block adds three values: totrow = 10 with 4 blocks gives 60 + 12 + 2 = 74.
  // ngsim5a recomputes this sum and stops if the count on file differs, so the two formulas must
  // change together.
  nkeep1 = 6 * totrow + 3 * nb + 2;
  if (nkeep1 > ikeep1.size() || nkeep1 > dkeep1) stop("NGSIM5", "E-NunDiagBlocks problem", termination::prog_err_id, errmes);

  start_section(un, first_step, errmes);
  pivot_file_put4("NGSIM5", un, "MA48", errmes);
  wr1i1b(un, ngmnz::mmnz, first(ngmnz::eqrow, ngmnz::mmnz), 1, luno, mmi, "    ", errmes);
  // The column part has lhsnz values while the row part has only luno. ngsim5a compares this count
  // with the current lhsnz to notice a pattern of another size.
  wr1i1b(un, ngmnz::mmnz2, first(ngmnz::eqcol, ngmnz::mmnz2), 1, lhsnz, mmi, "    ", errmes);
  // The reader looks for the KEEP header; without it the section could not
  // be read back.
  pivot_file_put4("NGSIM5", un, first_step ? "IKP1" : "IKP2", errmes);
  wr1i1b(un, dkeep1, std::span<const i32>(ikeep1.data(), static_cast<std::size_t>(dkeep1)), 1, nkeep1, mmi, "    ",
         errmes);
  // The closing "LH2 " is what start_section looks for when it places a later-step section. The
  // flag goes false whenever the first-step section is rewritten, and true again only once a
  // later-step section is complete.
  if (first_step) {
    pivath = "PIV1";
    pivot_file_put4("NGSIM5", un, "LH2 ", errmes);
    ngpiv2lh2.piv2lh2valid = false;
  } else {
    pivath = "PIV2";
    ngpiv2lh2.piv2lh2valid = true;
  }
}

}  // namespace

// Either analyses (nd48a) or, unless modifypivotinfo is set, reads saved pivots. A shortage of
// memory returns early with realnz set, before the timing, the pivot file and the nzshm resizing;
// the caller must test realnz before using the factors' data.
void ngsim5(bool nd48a, bool rcpu, bool rupiv, i32 totrow, i32 /*mmnrow*/, i32 lhsnz, i32& job,
            std::string_view caller, bool nzshm, i32 nsint, bool autacc, i32 pwkun, i32 kstepa, i32 mmi,
            bool& realnz, bool& us48a, i32& nwmnz1, i32& nwmnz, i32 iflag, i32 minicn, i32 minirn, float& xxx1,
            float& xxx2, i32 startyearno1, i32 startdayno1, i32 startsecondsno1, i32& luno, i32& numdiagblocks,
            i32& nkeep1, i32 dkeep1, rt::farray_view<i32, 1> ikeep1, rt::text_ref pivath, float* cntl, float& rinfo,
            i32* icntl, i32* info, i32* iww, i32& minnz, i32& minnz1, i32& minnz2, i32& info3,
            bool modifypivotinfo, bool use48ajob2, bool& ikeep1read, rt::text_ref errmes) {
  realnz = false;
  thread_use::settle(totrow, lhsnz, errmes);
  if (nd48a) {
    // The sizes in ngmnz can differ after the analysis, so the old ones are kept to tell below
    // whether a new memory report by ngtmem is due.
    const i32 mmnzorig = ngmnz::mmnz, mmnz1orig = ngmnz::mmnz1, mmnz2orig = ngmnz::mmnz2;
    ngnzbg.lhsnzbig = std::max(ngnzbg.lhsnzbig, lhsnz);
    kxaprw("before call to MA48A", " ", errmes);
    const bool orig = ng48or.use48orig;
    if (orig) {
      say(" [Calling MA48A.]");
      ma48a(totrow, totrow, lhsnz, job, ngmnz::mmnz48, ngmnz::eqcoef.data(), ngmnz::eqrow.data(),
            ngmnz::eqcol.data(), ikeep1.data(), cntl, icntl, iww, info, rinfo);
    } else {
      if (debug_on(135)) {
        say("About to call MA48AG. C/R to continue");
        rt::ftext<80> line;
        kxincs(line, errmes);
      }
      kx_output::kx_to_out_3('t', 0, " [Calling MA48AG with LHSNZ=", m_str::str_from_int(lhsnz), ".]");
      if (use48ajob2) {
        if (!ikeep1read) {
          i32 nk = 0, nb = 0, sz = 0;
          // Only KEEP is read here, because a full read would overwrite the current step's
          // triplets in eqrow and eqcol. The values land in fvinc5::ikeep1 while ma48ag is given
          // the ikeep1 argument, so the caller must pass that same array. The counts go to locals,
          // leaving the caller's nkeep1 and numdiagblocks alone, and ikeep1read prevents a second
          // read.
          ngsim5a(pwkun, totrow, lhsnz, rcpu, pivath.view(), true, nk, nb, sz, errmes);
          ikeep1read = true;
        }
        job = 2;
        say("Calling MA48AG with JOB=2");
      }
      // Tested after the JOB=2 choice, so this switch wins when both apply.
      if (debug_on(154)) {
        job = 3;
        iww[0] = 1;
        iww[1] = 1;
        iww[2] = 0;
      }
      ma48ag(totrow, totrow, lhsnz, job, ikeep1.data(), cntl, icntl, iww, info, rinfo, 400, ngdebg::debg.data(),
             ngma48a1.maxnzbeforediag, ngma48a1.maxnzbeforediagblocknumber, ngma48a1.maxnzbeforediagblocksize,
             ngma48a2.totnztriangblocks, ngma48a2.totnzoffdiagonal, errmes);
    }
    thread_use::rest();
    kxaprw("during call to MA48A", " ", errmes);
    us48a = true;
    // info is zero-based here, so info[2] is MA48's INFO(3). The maxima are raised before the
    // shortage test, so a failed analysis counts towards them too.
    info3 = info[2];
    minnz = std::max(minnz, info[2]);
    minnz1 = std::max(minnz1, info[2]);
    minnz2 = std::max(minnz2, info[2]);
    if (nzshm) {
      ngnzbg.mmnzbig = std::max(ngnzbg.mmnzbig, ngmnz::mmnz);
      ngnzbg.mmnz1big = std::max(ngnzbg.mmnz1big, ngmnz::mmnz1);
      ngnzbg.mmnz2big = std::max(ngnzbg.mmnz2big, ngmnz::mmnz2);
    }
    if (ngmnz::mmnz > mmnzorig || ngmnz::mmnz1 > mmnz1orig || ngmnz::mmnz2 > mmnz2orig)
      ngtmem(autacc, nsint, fvinc1::pgdsim, false, ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2, ngnzbg.mmnzbig,
             ngnzbg.mmnz1big, ngnzbg.mmnz2big, true, ngnzbg.lhsnzbig, mmdebg(), ngdebg::debg, errmes);

    if (debug_on(113)) {
      if (orig) {
        kx_output::kx_to_out_3('t', 0, " [There were ", m_str::str_from_int(info[1]), " compressions in MA48A.]");
      } else if (debug_on(115)) {
        kx_output::kx_to_out_5('t', 0, " [", m_str::str_from_int(info[1]), " compressions in ", "MA48AG",
                               " were suppressed by DEBG(115).]");
      } else {
        kx_output::kx_to_out_5('t', 0, " [There were ", m_str::str_from_int(info[1]), " compressions in ", "MA48AG",
                               ".]");
      }
    }

    if (info[0] == -3) {
      // Both arrays are asked to grow to the same size. If both already have it, a redo with that
      // size would gain nothing, so the run stops. With info[2] = 1000, mmnz = 800 and mmnz1 =
      // 1200 the request still goes out, since one array is short.
      nwmnz = nwmnz1 = info[2];
      if (ngmnz::mmnz1 >= info[2] && ngmnz::mmnz >= info[2])
        stop("NGSIM5", "E-NWMNZ,NWMNZ1 problem", termination::prog_err_id, errmes);
      if (debug_on(107)) say(" [NGSIM5. Need to increase MMNZ etc found in MA48A.]");
      realnz = true;
      return;
    }
    // Any nonzero code reaches zbiflg, positive ones included, but only for these two callers; for
    // others the code just stays in info.
    if (info[0] != 0 && (caller == "ng" || caller == "fv")) {
      const std::string_view name1 =
          caller == "ng" ? "MMNZ1 declared in the main program" : "MMNZ1 declared in Falvor Include file FVINC";
      zbiflg(caller, "ma48a", iflag, info, "m", ngmnz::mmnz1, name1, ngmnz::mmnz, "MMNZ", minicn, minirn, errmes);
    }

    // xxx2 is set whether or not times are reported; xxx1 must hold the caller's start time.
    kxcpu(xxx2, errmes);
    if (rcpu) {
      kx_output::kx_to_out_3('t', 0, "  [CPU time for MA48A is ", m_str::str_from_re(xxx2 - xxx1, "F12.2"),
                             " seconds.]");
      kxrelaps("  Elapsed time for MA48A is:", " ", " ", " ", startyearno1, startdayno1, startsecondsno1, errmes);
    }

    // Comes after the shortage return, so the pattern of an analysis that ran out of room is not
    // saved.
    if (rupiv && debug_on(53)) {
      write_pivot_info(pwkun, totrow, lhsnz, kstepa, mmi, luno, numdiagblocks, nkeep1, dkeep1, ikeep1, pivath,
                       errmes);
    }
  }

  if (nzshm) {
    if (ngstmnz.stmnz > 0 && ngstmnz.stmnz1 > 0) {
      ngnzbg.mmnzbig = std::max(ngnzbg.mmnzbig, ngstmnz.stmnz);
      ngnzbg.mmnz1big = std::max(ngnzbg.mmnz1big, ngstmnz.stmnz1);
    }
    // One short array is enough, and the larger of the two maxima is passed on. With mmnz = 500,
    // mmnz1 = 400 and maxima of 500 and 450, mmnz1 is short and the size passed is 500.
    const bool smaller = ngmnz::mmnz < ngnzbg.mmnzbig || ngmnz::mmnz1 < ngnzbg.mmnz1big;
    if (smaller || nd48a) {
      ngmnz::ngsvraeqcol(lhsnz, errmes);
      if (smaller) {
        bool notdone = false;
        ngmnz::ngsvramnz("NGSIM5", "fr", false, std::max(ngnzbg.mmnzbig, ngnzbg.mmnz1big), notdone, errmes);
      }
    }
  }

  // Must follow the resizing above, because the read fills eqrow and eqcol up to their current
  // declared sizes.
  if (!nd48a && !modifypivotinfo) {
    i32 sz = 0;
    ngsim5a(pwkun, totrow, lhsnz, rcpu, pivath.view(), false, nkeep1, numdiagblocks, sz, errmes);
  }
}

void ngsim5a(i32 pwkun, i32 totrow, i32 lhsnz, bool rcpu, std::string_view pivath, bool justikeep1, i32& nkeep1,
             i32& numdiagblocks, i32& sizeeqrowread, rt::text_ref errmes) {
  constexpr std::string_view rn = "NGSIM5A";
  float t0 = 0.0F;
  kxcpu(t0, errmes);
  const i32 un = pwkun;
  auto& tfilpb = kxbas1_variables::state.tfilpb;
  const std::string section = std::string(pivath.substr(0, std::min<std::size_t>(pivath.size(), 4)));
  rt::ftext<4> seen;
  kxrew(un, errmes);
  posfil(un, section, seen, errmes);
  if (pivot_file_get4(rn, un, errmes) != "MA48") stop(rn, "E-THEAD should be MA48", termination::prog_err_id, errmes);

  // The section's last character selects the KEEP header, so "PIV2" leads to "IKP2". An empty
  // section gives a blank instead of calling back() on an empty string.
  const std::string keephead = std::string("IKP") + (section.empty() ? ' ' : section.back());
  i32 n2 = -1;
  if (justikeep1) {
    // Skips forward over the row and column parts. n2 stays -1, which is why the row count check
    // at the end is left out in this mode.
    posfil(un, keephead, seen, errmes);
    sizeeqrowread = -1;
  } else {
    i32 n1 = 0;
    r1i1bd(un, ngmnz::mmnz48, "MMNZ48", first(ngmnz::eqrow, ngmnz::mmnz48), 1, n2, "    ", tfilpb, errmes);
    sizeeqrowread = n2;
    r1i1bd(un, ngmnz::mmnz2, "MMNZ2", first(ngmnz::eqcol, ngmnz::mmnz2), 1, n1, "    ", tfilpb, errmes);
    if (n1 != lhsnz) stop(rn, "lhsnz /= n1", termination::user_err_id, errmes);
    if (pivot_file_get4(rn, un, errmes) != keephead)
      stop(rn, "E-THEAD should be " + keephead, termination::prog_err_id, errmes);
  }

  i32 n1 = 0;
  r1i1bd(un, fvinc5::dkeep1, "DKEEP1", first(fvinc5::ikeep1, fvinc5::dkeep1), 1, n1, "    ", tfilpb, errmes);
  const std::int64_t nbpos = 6LL * totrow + 5;
  // The block count is part of the data just read, so the data must reach its place first;
  // otherwise a value left from earlier would be used. With totrow = 10 at least 65 values are
  // needed.
  if (n1 <= 6LL * totrow + 4) stop(rn, "E-N1 problem", termination::prog_err_id, errmes);
  const std::int64_t nb = fvinc5::ikeep1(nbpos);
  // Worked out in 64 bits because nb comes from the file and has not been checked yet; a wild
  // value then fails the comparison instead of overflowing.
  const std::int64_t nk = 6LL * totrow + 3 * nb + 2;
  if (nk != n1) stop(rn, "nkeep1 /= n1", termination::user_err_id, errmes);
  nkeep1 = n1;
  numdiagblocks = static_cast<i32>(nb);
  if (debug_on(53) && !justikeep1 && fvinc5::ikeep1(6LL * totrow + 2) - 1 != n2)
    stop(rn, "ikeep1(6*totrow+2)-1 /= n2", termination::user_err_id, errmes);

  if (debug_on(3)) {
    kx_output::kx_to_out_3('t', 0, R"(\\n (Pivot info read from ')", rt::trim(section), "', ready for MA48B.)");
    if (rcpu) {
      float t1 = 0.0F;
      kxcpu(t1, errmes);
      kx_output::kx_to_out_3('t', 0, R"(\\n  [CPU time for reading pivot info for MA48B is )",
                             m_str::str_from_re(t1 - t0, "F12.2"), " seconds.]");
    }
  }
}
