// Lays out the triplet arrays for comparing a step's LHS with the kept
// pattern. Everything taken from the pivot work file is checked against the
// arrays it fills or indexes before it is used: the file is written by the
// run itself, but a mismatch must end in a clear stop, not a stray write.
#include "solver/steps/pivot_reuse_prepare.h"

#include <algorithm>
#include <span>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/steps/step_analysis.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/print/column_output.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/named_settings.h"
#include "solver/steps/step_common.h"

namespace {

using i32 = std::int32_t;
constexpr char kPivotReusePrepareName[] = "NGSIM3PR";

using step_common::debug_on;
using step_common::first;
using step_common::say;
using step_common::stop;

// Saves the step's own LHS (values, rows, column starts) so that a failed
// refactorisation can fall back to it.
void save_old_lhs(i32 lhsnzorig, i32 n, rt::text_ref errmes) {
  i32 mmrlr = 0, mmrli = 0;
  kxbnf1("mmrlr", mmrlr, errmes);
  kxbnf1("mmrli", mmrli, errmes);
  i32 un = 0;
  kxunit("new", un, errmes);
  bool ok = false;
  opflpn(un, "ngxxx.olh", "new", "unformatted", ok, errmes);
  if (!ok) stop(kPivotReusePrepareName, "E-OLH not open", termination::user_err_id, errmes);
  wr1r1b(un, ngmnz::mmnz1, first(ngmnz::eqcoef, ngmnz::mmnz1), 1, lhsnzorig, mmrlr, "    ", errmes);
  wr1i1b(un, ngmnz::mmnz, first(ngmnz::eqrow, ngmnz::mmnz), 1, lhsnzorig, mmrli, "    ", errmes);
  wr1i1b(un, n, first(fvinc5::colptr, n), 1, n, mmrli, "    ", errmes);
  if (debug_on(32)) {
    const i32 shown = std::min(lhsnzorig, 6000);
    say("DEBG(32) output from NGSIM3");
    say("EQCOEF:");
    kxtoar('t', 0, ngmnz::mmnz1, ngmnz::eqcoef, 1, shown, 1, errmes);
    say("EQROW:");
    kxtoai('t', 0, ngmnz::mmnz, ngmnz::eqrow, 1, shown, 1, errmes);
    say("COLPTR:");
    kxtoai('t', 0, n, fvinc5::colptr, 1, n, 1, errmes);
    say("End of DEBG(32) output from NGSIM3");
  }
  clseq(un, "keep", errmes);
  kxunit("end", un, errmes);
}

// Inverse column permutation and the block table of the kept factorisation
// (offsets as in the caller's header).
void build_block_table(i32 n, i32 numdiagblocks, i32 nblock, i32 mblock, i32 blockskipiww, rt::text_ref errmes) {
  auto& ikeep1 = fvinc5::ikeep1;
  auto& iww = fvinc5::iww;
  if (iww.size() < 6LL * n + 1 || ikeep1.size() < 2LL * n || ikeep1.size() < mblock + 3LL * numdiagblocks)
    stop(kPivotReusePrepareName, "E-ColsBefore problem", termination::prog_err_id, errmes);
  for (i32 i = 1; i <= n; ++i) {
    const i32 c = ikeep1(n + i);
    if (c < 1 || c > n) stop(kPivotReusePrepareName, "E-Column permutation problem", termination::prog_err_id, errmes);
    iww(n + 1 + c) = i;
  }
  std::int64_t before = 0;
  for (i32 k = 1; k <= numdiagblocks; ++k) {
    const i32 s = ikeep1(nblock + 3 * k);
    // An order that would run past N is caught here, before the writes.
    if (s < 0 || before + s > n) stop(kPivotReusePrepareName, "E-ColsBefore problem", termination::prog_err_id, errmes);
    const bool triangular = ikeep1(mblock + 3 * k) < 0;
    const i32 c = static_cast<i32>(before);
    for (i32 p = c + 1; p <= c + s; ++p) {
      iww(blockskipiww + p) = triangular ? -(c + 1) : c + 1;
      iww(blockskipiww + n + p) = c + s;
      iww(blockskipiww + 2 * n + p) = k;
      iww(blockskipiww + 3 * n + p) = s;
    }
    before += s;
  }
  if (before != n) stop(kPivotReusePrepareName, "E-ColsBefore problem", termination::prog_err_id, errmes);
}

}  // namespace

void ngsim3pr(bool checknewpermutedpos, bool checkallnewpos, bool rcpu, bool& localcanreusepivots, i32 lhsnz,
              bool& lhsnzorigset, i32& lhsnzorig, i32 lhsnzpivot, i32 totrow, i32 pwkun, i32 copyskippos,
              std::string_view lhsath, std::string_view pivath, bool& ikeep1read, i32& numdiagblocks, i32& nkeep1,
              i32& iptrl, i32& iptru, i32& iptrd, i32& iptro, i32& nblock, i32& mblock, i32& blockskipiww,
              rt::text_ref gotostring, rt::text_ref errmes) {
  kx_callinfo::scope ci(kPivotReusePrepareName);
  gotostring = " ";
  localcanreusepivots = true;
  lhsnzorig = lhsnz;
  lhsnzorigset = true;
  const i32 n = totrow;

  if (debug_on(54)) save_old_lhs(lhsnzorig, n, errmes);

  // Room for the kept pattern below the step's own entries; too little is
  // no error, the caller analyses the unchanged matrix instead.
  if (static_cast<std::int64_t>(ngmnz::mmnz48) < static_cast<std::int64_t>(lhsnzorig) + copyskippos) {
    say("(Unable to reuse pivots - MMNZ too small)");
    gotostring = "6499";
    return;
  }
  if (ngmnz::eqcol.size() < static_cast<std::int64_t>(lhsnzorig) + copyskippos || fvinc5::colptr.size() < n + 1 ||
      fvinc5::iww.size() < n + 1 || lhsnzpivot < 0 || lhsnzpivot > ngmnz::mmnz48)
    stop(kPivotReusePrepareName, "E-Unexpected array sizes", termination::prog_err_id, errmes);

  // Top down, so that an overlap of old and new positions is safe.
  for (i32 k = lhsnzorig; k >= 1; --k) {
    ngmnz::eqcoef(k + copyskippos) = ngmnz::eqcoef(k);
    ngmnz::eqrow(k + copyskippos) = ngmnz::eqrow(k);
    ngmnz::eqcol(k + copyskippos) = ngmnz::eqcol(k);
  }
  for (i32 j = 1; j <= n; ++j) fvinc5::iww(j) = fvinc5::colptr(j);
  fvinc5::iww(n + 1) = lhsnzorig + 1;

  auto& tfilpb = kxbas1_variables::state.tfilpb;
  rt::ftext<4> seen;
  kxrew(pwkun, errmes);
  posfil(pwkun, lhsath, seen, errmes);
  i32 n1 = 0;
  rd1i1b(pwkun, lhsnzpivot, first(ngmnz::eqrow, lhsnzpivot), 1, n1, "    ", tfilpb, errmes);
  if (n1 != lhsnzpivot) stop(kPivotReusePrepareName, "lhsnzPivot /= n1", termination::user_err_id, errmes);
  rd1i1b(pwkun, n, first(fvinc5::colptr, n), 1, n1, "    ", tfilpb, errmes);
  if (n1 != n) stop(kPivotReusePrepareName, "totrow /= n1", termination::user_err_id, errmes);
  fvinc5::colptr(n + 1) = lhsnzpivot + 1;
  for (i32 k = 1; k <= copyskippos; ++k) ngmnz::eqcoef(k) = 0.0F;

  if (checknewpermutedpos || checkallnewpos) {
    if (ikeep1read)
      stop(kPivotReusePrepareName, "E-IKEEP1Read should never be true here", termination::prog_err_id, errmes);
    i32 sizeeqrowread = 0;
    ngsim5a(pwkun, n, lhsnzpivot, rcpu, pivath, true, nkeep1, numdiagblocks, sizeeqrowread, errmes);
    ikeep1read = true;
    blockskipiww = 2 * n + 1;
    iptrl = 2 * n;
    iptru = 3 * n;
    iptrd = 4 * n;
    iptro = 5 * n + 1;
    nblock = 6 * n;
    mblock = 6 * n + 1;
    build_block_table(n, numdiagblocks, nblock, mblock, blockskipiww, errmes);
  }
}
