// Decision after the scan of a pivot-reuse attempt. The give-up paths put
// the triplet arrays back into one column-sorted matrix with consistent
// column starts, whichever matrix goes to the analysis.
#include "solver/steps/pivot_reuse_decision.h"

#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/lu/sparse_lu.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/steps/new_submatrices.h"
#include "solver/steps/pivot_modify.h"
#include "solver/steps/step_common.h"

namespace {

using i32 = std::int32_t;
constexpr char kPivotReuseDecisionName[] = "NGSIM3CL";

using step_common::debug_on;
using step_common::int_text;
using step_common::say_and_check;
using step_common::stop;
using step_common::stop_on_error;

// The block lines need debug switch 153 and at least one entry inside a block. The table in
// fvinc5::ikeep1 has a stride of three: with nblock 24 and mblock 25, block 1 has its order at 27
// and its kind at 28, negative for triangular.
void report(i32 numdiagblocks, i32 nblock, i32 mblock, rt::farray_view<i32, 1> newfoundindiagblock,
            i32 numnewabovediag, i32 numnewindiag, i32 numnewbelowdiag, rt::text_ref errmes) {
  say_and_check(kPivotReuseDecisionName, errmes, "Are ", int_text(numnewabovediag),
                " \"new\" entries above the diagonal blocks.");
  say_and_check(kPivotReuseDecisionName, errmes, "Are ", int_text(numnewindiag),
                " \"new\" entries in the diagonal blocks.");
  say_and_check(kPivotReuseDecisionName, errmes, "Are ", int_text(numnewbelowdiag),
                " \"new\" entries below the diagonal blocks.");
  if (numnewindiag <= 0 || !debug_on(153)) return;
  i32 count = 0, total = 0;
  for (i32 k = 1; k <= numdiagblocks; ++k) {
    if (newfoundindiagblock(k) <= 0) continue;
    const i32 order = fvinc5::ikeep1(nblock + 3 * k);
    const bool triangular = fvinc5::ikeep1(mblock + 3 * k) < 0;
    say_and_check(kPivotReuseDecisionName, errmes, "[Found ", int_text(newfoundindiagblock(k)), " \"new\" entries in ",
                  triangular ? "originally triangular" : "non-triangular", " block number ", int_text(k), " size ",
                  m_str::str_from_re(static_cast<float>(order)).chars(), "]");
    // Triangular blocks get their own line above but stay out of the closing summary, so count and
    // total cover the non-triangular ones alone.
    if (!triangular) ++count, total += order;
  }
  say_and_check(kPivotReuseDecisionName, errmes, "Found \"new\" entries in ", int_text(count),
                " non-triangluar blocks of total size ", int_text(total));
}

// Writes the column number into eqcol at every position of each column.
void columns_from_starts(i32 n) {
  // Needs n+1 starts, as column n ends just before colptr(n+1). Starts 1, 3, 5, 6, 7 give eqcol 1,
  // 1, 2, 2, 3, 4; an empty column writes nothing.
  for (i32 j = 1; j <= n; ++j)
    for (i32 k = fvinc5::colptr(j); k < fvinc5::colptr(j + 1); ++k) ngmnz::eqcol(k) = j;
}

}  // namespace

// Modification is tried first; when it is ruled out or fails, control falls through to the give-up
// part, which rebuilds the shared triplet arrays in place and ends with "6499".
void ngsim3cl(i32 totrow, i32& lhsnz, i32& lhsnzpivot, i32 numbernewentries, i32 /*kmstsl*/, i32 /*kstepa*/,
              i32 blockskipiww, i32 iptro, i32 iptrd, i32 pwkun, i32 nblock, i32 mblock, i32 numdiagblocks,
              rt::farray_view<i32, 1> newfoundindiagblock, bool keepaddingtorupivlhsma48, bool rcpu,
              std::string_view pivath, i32 nkeep1, i32 lhsnzorig, bool checkallnewpos, i32 maxnewsubmat,
              i32 numnewsubmat, rt::farray_view<i32, 1> newsubmatcvcno, rt::farray_view<i32, 1> newsubmateqno,
              bool rupivaddsubmatfornewentry, bool& storedsubmatentriesok, bool ludecomposetranspose,
              bool storednewentriesok, bool maymodifypivotinfo, bool nomodifyasblocknolongertriang,
              bool modifypivotinfoonlyifallabove, bool checknewpermutedpos, bool islastlhsentry,
              bool& modifypivotinfo, bool& modifypivotinfoallabove, i32 numnewabovediag, i32 numnewindiag,
              i32 numnewbelowdiag, i32 maxposuse, i32 copyskippos, i32 newskipeqcoef, i32 newskipeqrow,
              i32 newskipeqcol, rt::farray_view<i32, 1> numnewincol, rt::farray_view<i32, 1> wherenewincol,
              rt::farray_view<i32, 1> wherenewinoffdiagcol, rt::farray_view<i32, 1> wherenewindiagcol,
              rt::farray_view<i32, 1> eqcoladdindiag, rt::farray_view<i32, 1> eqcoladdoffdiag,
              rt::farray_view<i32, 1> numnewindiagpermcol, rt::farray_view<i32, 1> numnewoffdiagpermcol,
              i32& eqcolskipforeqrow, rt::text_ref gotostring, rt::text_ref errmes) {
  kx_callinfo::scope ci(kPivotReuseDecisionName);
  gotostring = " ";
  const i32 n = totrow;

  if (checknewpermutedpos) {
    // The report belongs after the last LHS entry; an earlier call stops here, before any array is
    // changed.
    if (!islastlhsentry)
      stop(kPivotReuseDecisionName, "E-Expect IsLastLHSEntry to be true", termination::prog_err_id, errmes);
    report(numdiagblocks, nblock, mblock, newfoundindiagblock, numnewabovediag, numnewindiag, numnewbelowdiag,
           errmes);
  }

  bool modify = false;
  // One new entry below the blocks rules the modification out whatever the other counts: 3 above
  // and 1 below gives up. With nothing new above or inside the blocks, modify stays false too.
  if (storednewentriesok && maymodifypivotinfo && !nomodifyasblocknolongertriang && numnewbelowdiag == 0 &&
      (numnewabovediag > 0 || numnewindiag > 0)) {
    // Under this setting one entry inside a block is enough to refuse. There is no return here:
    // modify stays false and the give-up part runs after the message.
    if (modifypivotinfoonlyifallabove && numnewindiag > 0) {
      say_and_check(kPivotReuseDecisionName, errmes,
                    R"(\\n [Not reusing pivots since are "new" entries in\\n   the diagonal blocks.])");
      kxmanref::manreftt("kxd9.5.2", "[See section 5.2 of KXD-9.]", errmes);
      stop_on_error(kPivotReuseDecisionName, errmes);
    } else {
      modify = true;
      modifypivotinfo = true;
      // The outer test has ruled out entries below and found at least one elsewhere, so none
      // inside the blocks means they are all above.
      modifypivotinfoallabove = numnewindiag == 0;
    }
  }

  if (modify) {
    ngsim3m(numdiagblocks, nkeep1, pivath, rcpu, pwkun, iptrd, iptro, mblock, blockskipiww, numbernewentries,
            lhsnzpivot, numnewindiag, modifypivotinfoallabove, n, eqcoladdindiag, eqcoladdoffdiag, numnewincol,
            wherenewincol, wherenewinoffdiagcol, wherenewindiagcol, numnewindiagpermcol, numnewoffdiagpermcol,
            newskipeqcoef, newskipeqrow, newskipeqcol, eqcolskipforeqrow, gotostring, errmes);
    // Anything but "6499" counts as success; gotostring was blanked on entry, so an old value
    // cannot be mistaken for a failure.
    if (gotostring.trimmed() != "6499") {
      gotostring = "6600";
      return;
    }
    // The kept pivots could not take the new entries (no room to enlarge
    // the rows): analyse afresh instead.
    modifypivotinfo = false;
    modifypivotinfoallabove = false;
  }

  const i32 keptcount = lhsnzpivot;
  if (storednewentriesok && keepaddingtorupivlhsma48) {
    // The union: the kept pattern (this step's values, 0 where the step has
    // no entry) and the new entries behind it, sorted into column order.
    columns_from_starts(n);
    // Overwrites the step's own entries, whose values the kept part already carries. With 6 kept,
    // 2 new and bases of 11, positions 12 and 13 go to 7 and 8. Upward order tolerates overlap as
    // long as no base is below keptcount.
    for (i32 k = 1; k <= numbernewentries; ++k) {
      ngmnz::eqcoef(keptcount + k) = ngmnz::eqcoef(newskipeqcoef + k);
      ngmnz::eqrow(keptcount + k) = ngmnz::eqrow(newskipeqrow + k);
      ngmnz::eqcol(keptcount + k) = ngmnz::eqcol(newskipeqcol + k);
    }
    lhsnz = keptcount + numbernewentries;
    // The sort goes by eqcol, so the kept part had to get its column numbers from the old starts
    // before colptr is replaced here.
    mc20a(n, lhsnz, ngmnz::eqcoef.data(), ngmnz::eqrow.data(), fvinc5::colptr.data(), ngmnz::eqcol.data(), 0);
    // Must be set before columns_from_starts reads it as the end of column n; 6 + 2 entries give
    // 9.
    fvinc5::colptr(n + 1) = lhsnz + 1;
    columns_from_starts(n);
    if (rupivaddsubmatfornewentry) {
      ngsim3sm(maxnewsubmat, numnewsubmat, newsubmatcvcno, newsubmateqno, ludecomposetranspose, lhsnz, maxposuse,
               maxposuse, maxposuse, storedsubmatentriesok, errmes);
    }
  } else if (!checkallnewpos || islastlhsentry) {
    // The step's own matrix as it came.
    lhsnz = lhsnzorig;
    // With copyskippos 6 and 5 entries, positions 7 to 11 return to 1 to 5. Going upward, each
    // source is read before a later write can reach it.
    for (i32 k = 1; k <= lhsnzorig; ++k) {
      ngmnz::eqcoef(k) = ngmnz::eqcoef(copyskippos + k);
      ngmnz::eqrow(k) = ngmnz::eqrow(copyskippos + k);
      ngmnz::eqcol(k) = ngmnz::eqcol(copyskippos + k);
    }
    for (i32 j = 1; j <= n; ++j) fvinc5::colptr(j) = fvinc5::iww(j);
    // The last start too: the kept pattern's would cut the matrix short.
    fvinc5::colptr(n + 1) = lhsnzorig + 1;
  } else {
    // Reached when new entries are not kept, checkallnewpos is set and the scan has not got to the
    // last entry.
    stop(kPivotReuseDecisionName, "E-Should not get here", termination::prog_err_id, errmes);
  }

  if (keptcount < lhsnzorig)
    say_and_check(kPivotReuseDecisionName, errmes, "(Unable to reuse pivots - more LHS entries this time)");
  else
    say_and_check(kPivotReuseDecisionName, errmes, "(Unable to reuse pivots - one entry in new position)");
  gotostring = "6499";
}
