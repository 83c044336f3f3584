// Fitting new entries into kept pivots: the kept pattern and the stored
// arrangement grow in place, each moved once from the last column down, so
// that every move goes to a higher position that has already been read.
#include "solver/steps/pivot_modify.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "solver/base/dates.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/steps/step_analysis.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/print/column_output.h"
#include "solver/runctl/dialogue.h"
#include "solver/steps/step_common.h"

namespace {

using i32 = std::int32_t;
using i64 = std::int64_t;
namespace ap = alloc_protocol;
constexpr std::string_view kPivotModifyRoutine = "NGSIM3M";
// A kept-pattern size that singles out one traced case (debug switch 35).
constexpr i32 kTracedCase = 3563170;

using step_common::debug_on_from_one;
using step_common::num;
using step_common::say;
using step_common::stop;

}  // namespace

// Places a permuted column against the diagonal block of a permuted row. Behind blockskipiww lie
// four stretches of iww, each totrow long and indexed by permuted row: first column of the block,
// last column, block number and block size. For a row whose block spans columns 2 to 4, column 1
// is "below", column 3 is "in" and column 5 is "above". Number and size stay -1 unless the answer
// is "in".
void ngsim3pm2(i32 permutedrow, i32 permutedcol, i32 totrow, i32 blockskipiww, rt::text_ref posstring,
               i32& diagblocknumber, i32& diagblocksize, rt::text_ref /*errmes*/) {
  auto& iww = fvinc5::iww;
  diagblocknumber = -1;
  diagblocksize = -1;
  // The stored first column may carry a minus sign, which has to be dropped before columns are
  // compared.
  const i32 first = std::abs(iww(blockskipiww + permutedrow));
  const i32 last = iww(blockskipiww + totrow + permutedrow);
  if (permutedcol < first) {
    posstring = "below";
  } else if (permutedcol > last) {
    posstring = "above";
  } else {
    posstring = "in";
    diagblocknumber = iww(blockskipiww + 2 * totrow + permutedrow);
    diagblocksize = iww(blockskipiww + 3 * totrow + permutedrow);
  }
}

// Puts the new entries in one at a time and brings colptr, the stored column starts and the
// positions in eqcol up to date after each, so that the next entry finds correct column ends.
// Every insertion shifts long stretches of the arrays, which makes this slow for many entries.
// Without switch 90 or 108 it returns at once; with 90 no entry is put in.
void ngsim3mi(i32 iptrd, i32 iptro, i32 mblock, i32 blockskipiww, i32 numbernewentries, i32& lhsnzpivot, i32 totrow,
              i32 eqcolskipforeqrow, rt::farray_view<float, 1> neweqcoef, rt::farray_view<i32, 1> neweqrow,
              rt::farray_view<i32, 1> neweqcol, rt::farray_view<i32, 1> newpermutedeqcol, rt::text_ref errmes) {
  constexpr std::string_view rn = "NGSIM3MI";
  const bool check_only = debug_on_from_one(90);
  if (!debug_on_from_one(108) && !check_only) return;
  auto& eqcoef = ngmnz::eqcoef;
  auto& eqrow = ngmnz::eqrow;
  auto& eqcol = ngmnz::eqcol;
  auto& colptr = fvinc5::colptr;
  auto& ikeep1 = fvinc5::ikeep1;
  auto& iww = fvinc5::iww;
  const i32 n = totrow, l = lhsnzpivot, es = eqcolskipforeqrow;
  const auto fail = [&](std::string_view message) {
    hand_back(errmes, message);
    termination::fatal_stop(rn, errmes.view(), termination::prog_err_id);
  };
  say("NGSIM3MI. LhsnzPivot=" + num(l));
  i32 last_to_use = numbernewentries;
  if (debug_on_from_one(35) && l == kTracedCase) {
    say("Input LastNewOneToUse");
    kxinnt(last_to_use, errmes);
    say("LastNewOneToUse=" + num(last_to_use));
  }
  i32 inserted = 0;
  for (i32 k = 1; k <= numbernewentries; ++k) {
    if (k == last_to_use + 1) {
      say(" [Exiting from KNewEntry loop]");
      break;
    }
    // The number of entries held before this insertion: with l = 100 and k = 3 it is 102, and the
    // arrays grow to 103.
    const i32 c = l + k - 1;
    const float val = neweqcoef(k);
    const i32 row = neweqrow(k), col = neweqcol(k), pc = newpermutedeqcol(k), pr = ikeep1(row);
    // One past the column's last entry, so the new entry becomes the last of its column.
    const i32 q = colptr(col + 1);
    if (!check_only) {
      // Rows of the kept pattern lie in eqcol from es + 1 on, stored positions below that. Running
      // downwards reads each value before its place is overwritten.
      for (i32 i = es + c; i >= es + q; --i) eqcol(i + 1) = eqcol(i);
      eqcol(es + q) = row;
      for (i32 j = col + 1; j <= n + 1; ++j) ++colptr(j);
    }
    const bool inside = pc <= iww(blockskipiww + n + pr);
    i32 t = 0;
    if (inside) {
      // The start of the next stored column is the place just behind column pc, so the diagonal
      // entry and the others of that column stay where they are.
      t = ikeep1(iptrd + pc + 1);
      if (pc < pr) {
        const i32 b = iww(blockskipiww + 2 * n + pr);
        // A negative mark stands for a triangular block. An entry left of the diagonal ends that
        // state, and the mark takes the block's order, held one place before it.
        if (ikeep1(mblock + 3 * b) < 0) {
          // Marked with its order, as the fast insertion marks it.
          ikeep1(mblock + 3 * b) = ikeep1(mblock + 3 * b - 1);
          say("Block number " + num(b) + " no longer triangular [1]");
        }
      } else if (pc == pr && debug_on_from_one(152)) {
        say("KNewEntry=" + num(k) + ", NewPermutedRow=" + num(pr));
        fail("E-new entry on diagonal in permuted matrix [1]");
      }
    } else {
      if (pc <= pr) fail("E-Expect entry above diag blocks");
      t = ikeep1(iptro + pc + 1);
    }
    if (!check_only) {
      for (i32 i = c; i >= q; --i) eqcoef(i + 1) = eqcoef(i);
      eqcoef(q) = val;
      for (i32 i = c; i >= t; --i) eqrow(i + 1) = eqrow(i);
      eqrow(t) = pr;
      if (inside) {
        for (i32 j = pc + 1; j <= n + 1; ++j) ++ikeep1(iptrd + j);
        // The part above the blocks is stored behind the blocks, so an entry inside a block moves
        // all of its column starts up by one, the first included.
        for (i32 j = 1; j <= n + 1; ++j) ++ikeep1(iptro + j);
      } else {
        for (i32 j = pc + 1; j <= n + 1; ++j) ++ikeep1(iptro + j);
      }
      for (i32 i = c; i >= q; --i) eqcol(i + 1) = eqcol(i);
      // Stored entries from t on have moved up one, so positions that point there follow. With
      // eqcol = 1, 3, 2, q = 3 and t = 2, the shift gives 1, 3, 2, 2, this loop 1, 4, 3, 3, and
      // the last assignment 1, 4, 2, 3.
      for (i32 i = 1; i <= c + 1; ++i)
        if (eqcol(i) >= t) ++eqcol(i);
      eqcol(q) = t;
    }
    ++inserted;
  }
  if (!check_only) lhsnzpivot = l + inserted;
}

void ngsim3m(i32 numdiagblocks, i32 nkeep1, std::string_view pivath, bool rcpu, i32 pwkun, i32 iptrd, i32 iptro,
             i32 mblock, i32 blockskipiww, i32 numbernewentries, i32& lhsnzpivot, i32 numnewindiag,
             bool modifypivotinfoallabove, i32 totrow, rt::farray_view<i32, 1> eqcoladdindiag,
             rt::farray_view<i32, 1> eqcoladdoffdiag, rt::farray_view<i32, 1> numnewincol,
             rt::farray_view<i32, 1> wherenewincol, rt::farray_view<i32, 1> wherenewinoffdiagcol,
             rt::farray_view<i32, 1> wherenewindiagcol, rt::farray_view<i32, 1> numnewindiagpermcol,
             rt::farray_view<i32, 1> numnewoffdiagpermcol, i32 newskipeqcoef, i32 newskipeqrow, i32 newskipeqcol,
             i32& eqcolskipforeqrow, rt::text_ref gotostring, rt::text_ref errmes) {
  auto& eqcoef = ngmnz::eqcoef;
  auto& eqrow = ngmnz::eqrow;
  auto& colptr = fvinc5::colptr;
  auto& ikeep1 = fvinc5::ikeep1;
  auto& iww = fvinc5::iww;
  const i32 n = totrow;
  const i32 l = lhsnzpivot;
  const i32 m = numbernewentries;
  gotostring = " ";

  float t0 = 0.0F;
  kxcpu(t0, errmes);

  // Room first, while nothing has moved: the kept pattern and the new
  // entries need L+M places in eqcoef and eqrow, and L+M+S in eqrow when the
  // factor tail (S rows, as saved with the pivots) is carried along. When
  // eqrow cannot have that much the reuse is given up instead of moving the
  // tail past the array.
  const bool carry_tail = debug_on_from_one(34) || modifypivotinfoallabove;
  // Element 6n + 2 of KEEP is one more than the number of rows saved with the pivots, and it is
  // read here before anything is restored. With l = 100, m = 5 and 140 saved rows, carrying the
  // tail needs 145 places; without it 105 are enough.
  const i64 saved_rows = static_cast<i64>(ikeep1(6LL * n + 2)) - 1;
  const i64 need = carry_tail ? std::max<i64>(saved_rows, l) + m : static_cast<i64>(l) + m;
  if (need > std::min(ngmnz::mmnz, ngmnz::mmnz1)) {
    // The routine that enlarges the arrays takes a 32-bit size, so a larger need counts as refused
    // before the cast could overflow.
    bool refused = need > std::numeric_limits<i32>::max();
    if (!refused) {
      say("[Increasing size of EQROW to at least " + num(need) + ".]");
      ngmnz::ngsvramnz(kPivotModifyRoutine, "fr", false, static_cast<i32>(need), refused, errmes);
    }
    if (refused || need > std::min(ngmnz::mmnz, ngmnz::mmnz1)) {
      say("[Could not increase EQROW, so not modifying pivots for reuse.]");
      // The caller learns through this string that the pivots were not modified; lhsnzpivot and
      // the kept pattern still have their old values.
      gotostring = "6499";
      return;
    }
  }

  // 1. Copies of the new entries.
  std::vector<float> neweqcoef(static_cast<std::size_t>(std::max(m, 0)));
  std::vector<i32> neweqrow(neweqcoef.size()), neweqcol(neweqcoef.size()), newpermutedeqcol(neweqcoef.size());
  // The copies have to come first: eqcol may be freed in step 2, and later steps write over the
  // places in eqcoef and eqrow where the new entries lie. The permuted column is looked up in iww
  // behind its first n + 1 places.
  for (i32 k = 1; k <= m; ++k) {
    const auto s = static_cast<std::size_t>(k - 1);
    neweqcoef[s] = eqcoef(newskipeqcoef + k);
    neweqrow[s] = eqrow(newskipeqrow + k);
    neweqcol[s] = ngmnz::eqcol(newskipeqcol + k);
    newpermutedeqcol[s] = iww(n + 1 + neweqcol[s]);
  }

  // 2. eqcol holds the stored positions below ES and the kept rows above.
  const i32 es = l + m;
  eqcolskipforeqrow = es;
  // Both halves need room for the grown pattern: with l = 100 and m = 5, positions use 1 to 105
  // and rows 106 to 210. Freeing eqcol loses its contents, which steps 3 and 4 fill in again.
  if (ngmnz::eqcol.size() < 2LL * es) {
    ap::free_or_stop(kPivotModifyRoutine, ngmnz::eqcol, errmes);
    ap::allocate_or_stop(kPivotModifyRoutine, ngmnz::eqcol, 2LL * es, errmes);
    ngmnz::mmnz2 = static_cast<i32>(ngmnz::eqcol.size());
    ngmnz::minmmnz = std::min({ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2});
    say(" [Reallocated EQCOL to have size " + num(2LL * es) + ".]");
  } else if (debug_on_from_one(48)) {
    ngmnz::eqcol.fill(-120);
    say("[DEBG(48). Initialised all of EQCOL to -120.]");
  }
  auto& eqcol = ngmnz::eqcol;

  // 3. The kept pattern's rows.
  for (i32 k = 1; k <= l; ++k) eqcol(es + k) = eqrow(k);

  // 4. The stored arrangement and KEEP back from the pivot work file.
  i32 nk = nkeep1, nb = 0, s = 0;
  // Step 3 must have saved the kept rows by now, because this read puts the permuted rows of the
  // stored arrangement into eqrow. The block count on the file has to agree with the caller's.
  ngsim5a(pwkun, n, l, rcpu, pivath, false, nk, nb, s, errmes);
  if (nb != numdiagblocks) stop(kPivotModifyRoutine, "E-NumDiagBlocks2 problem", termination::prog_err_id, errmes);

  // 5.
  if (debug_on_from_one(151)) {
    for (i32 j = 1; j <= n; ++j) {
      const i32 first = eqrow(ikeep1(iptrd + j));
      if (first != j) say(" ?? First entry of col " + num(j) + " is in permuted row " + num(first));
    }
  }

  // 6.
  if (debug_on_from_one(35) && l == kTracedCase) {
    // Step 8 looks at switch 108 again, so this call already takes the slow route. carry_tail was
    // fixed earlier, so clearing switch 34 has no effect on it in this call.
    if (ngdebg::debg.size() >= 108) ngdebg::debg(108) = 1;
    say("[Have set DEBG(108) so do inefficient modification of pivots]");
    if (ngdebg::debg.size() >= 34) ngdebg::debg(34) = 0;
    say("[Have set DEBG(34)=0 so DoThis is false in NGSIM3M from now on]");
  }

  // 7. The factor tail moves up by M, from the last entry down.
  if (carry_tail && l < s) {
    // The room was worked out from KEEP before the read, whereas s comes from the pivot file, so
    // the bound is tested again with the value really used.
    if (static_cast<i64>(s) + m > ngmnz::mmnz)
      stop(kPivotModifyRoutine, "E-EQROW too small for the factor tail", termination::prog_err_id, errmes);
    // With l = 100, s = 140 and m = 5, row 140 goes to 145 first and row 101 to 106 last. This
    // frees 101 to 105 for the new entries and has to happen before either insertion writes there.
    for (i32 k = s; k > l; --k) eqrow(k + m) = eqrow(k);
  }

  // 8. The one-at-a-time twin, to cross-check the fast insertion.
  if (debug_on_from_one(108) || debug_on_from_one(90)) {
    const auto mm = static_cast<std::int64_t>(neweqcoef.size());
    ngsim3mi(iptrd, iptro, mblock, blockskipiww, m, lhsnzpivot, n, es, rt::farray_view<float, 1>(neweqcoef.data(), mm),
             rt::farray_view<i32, 1>(neweqrow.data(), mm), rt::farray_view<i32, 1>(neweqcol.data(), mm),
             rt::farray_view<i32, 1>(newpermutedeqcol.data(), mm), errmes);
  }
  if (!debug_on_from_one(108)) {
    // 9. Shifts of the stored positions by unpermuted column.
    i32 a = 0, b = numnewindiag;
    // A stored position moves by the number of new entries in front of it. With 1, 0 and 2 new
    // block entries in permuted columns 1 to 3, the shifts inside the blocks are 0, 1 and 1.
    // Shifts above the blocks start at numnewindiag, because that part is stored behind. ikeep1(n
    // + j) turns permuted column j back into the unpermuted column by which the shifts are
    // indexed.
    for (i32 j = 1; j <= n; ++j) {
      const i32 u = ikeep1(n + j);
      eqcoladdindiag(u) = a;
      eqcoladdoffdiag(u) = b;
      a += numnewindiagpermcol(j);
      b += numnewoffdiagpermcol(j);
    }

    // 10. Gaps in the kept pattern; a column's new entries come last in it.
    const i32 p_above = ikeep1(iptrd + n + 1);
    // h is the shift of the column in hand, the count of new entries in the columns before it.
    // With column starts 1, 3, 4, 6 and 1, 0, 2 new entries, column 3 moves from 4-5 to 5-6,
    // column 2 from 3 to 4, and column 1 stays, leaving gaps at 3, 7 and 8.
    i32 h = 0;
    for (i32 u = 1; u <= n - 1; ++u) h += numnewincol(u);
    for (i32 u = n; u >= 1; --u) {
      for (i32 k = colptr(u + 1) - 1; k >= colptr(u); --k) {
        eqcoef(k + h) = eqcoef(k);
        eqcol(es + k + h) = eqcol(es + k);
        const i32 v = eqcol(k);
        // Positions below the old end of the block part belong to the blocks, the others to the
        // part above. p_above is still the old bound, since the column starts in KEEP change only
        // in step 16.
        eqcol(k + h) = v + (v < p_above ? eqcoladdindiag(u) : eqcoladdoffdiag(u));
      }
      if (u > 1) h -= numnewincol(u - 1);
    }

    // 11. New column starts of the kept pattern.
    i32 before = 0;
    for (i32 u = 1; u <= n; ++u) {
      colptr(u) += before;
      before += numnewincol(u);
    }
    colptr(n + 1) += before;
    // The first free place of each gap: in the example of step 10 the starts become 1, 4, 5, 9,
    // and columns 1 and 3 get 3 and 7. Column 2 gets 5, but no new entry uses it.
    for (i32 u = 1; u <= n; ++u) wherenewincol(u) = colptr(u + 1) - numnewincol(u);

    // 12. Free slots of the stored arrangement, from the old starts.
    i32 in_before = 0, off_before = numnewindiag;
    for (i32 j = 1; j <= n; ++j) {
      // KEEP still holds the old starts here, so the new entries of earlier columns are added to
      // the old end of the column to give its first free slot.
      wherenewindiagcol(j) = ikeep1(iptrd + j + 1) + in_before;
      wherenewinoffdiagcol(j) = ikeep1(iptro + j + 1) + off_before;
      in_before += numnewindiagpermcol(j);
      off_before += numnewoffdiagpermcol(j);
    }

    // 13. The new entries into the kept pattern.
    rt::ftext<20> pos;
    i32 blk = 0, order = 0;
    for (i32 k = 1; k <= m; ++k) {
      const auto x = static_cast<std::size_t>(k - 1);
      const i32 u = neweqcol[x];
      const i32 q = wherenewincol(u);
      eqcol(es + q) = neweqrow[x];
      eqcoef(q) = neweqcoef[x];
      const i32 pc = newpermutedeqcol[x];
      ngsim3pm2(ikeep1(neweqrow[x]), pc, n, blockskipiww, pos.ref(), blk, order, errmes);
      if (pos.trimmed() == "in") {
        // Records the slot in advance; the row itself goes in during step 17. Both steps take the
        // entries in the same order and count up from the same first slots, so each position in
        // eqcol points to the right row.
        eqcol(q) = wherenewindiagcol(pc)++;
      } else if (pos.trimmed() == "above") {
        eqcol(q) = wherenewinoffdiagcol(pc)++;
      } else {
        // An entry left of its block ends here, because the stored arrangement has no place below
        // the diagonal blocks.
        stop(kPivotModifyRoutine, "E-Unexpected PosString (2): " + std::string(pos.view()), termination::prog_err_id,
             errmes);
      }
      ++wherenewincol(u);
    }

    // 14.
    for (i32 u = 1; u <= n; ++u) {
      // The next free place must have reached the start of the following column. Anything else
      // means that the counts per column did not agree with the entries, leaving a gap unfilled or
      // a neighbour overwritten.
      if (wherenewincol(u) != colptr(u + 1)) {
        say("J=" + num(u) + ", WhereNewInCol(J)=" + num(wherenewincol(u)));
        say("COLPTR(J+1)=" + num(colptr(u + 1)));
        stop(kPivotModifyRoutine, "E-WhereNewInCol problem", termination::prog_err_id, errmes);
      }
    }

    // 15. Gaps in the stored arrangement: the part above the blocks lies
    // behind the other, so it moves first.
    const auto open_gaps = [&](i32 base, i32 h0, rt::farray_view<i32, 1> counts) {
      // As in step 10, the shift starts with the last column and loses one column's count at each
      // step down; h0 is the distance by which the whole part moves. The old starts are read, so
      // this has to run before step 16.
      i32 shift = h0;
      for (i32 j = 1; j <= n - 1; ++j) shift += counts(j);
      for (i32 j = n; j >= 1; --j) {
        for (i32 k = ikeep1(base + j + 1) - 1; k >= ikeep1(base + j); --k) eqrow(k + shift) = eqrow(k);
        if (j > 1) shift -= counts(j - 1);
      }
    };
    open_gaps(iptro, numnewindiag, numnewoffdiagpermcol);
    open_gaps(iptrd, 0, numnewindiagpermcol);

    // 16. New stored column starts.
    i32 in_sum = 0, off_sum = 0;
    // The loop below starts at 2, so the first start of the part above the blocks is moved here;
    // that of the block part stays put.
    ikeep1(iptro + 1) += numnewindiag;
    for (i32 j = 2; j <= n + 1; ++j) {
      in_sum += numnewindiagpermcol(j - 1);
      off_sum += numnewoffdiagpermcol(j - 1);
      ikeep1(iptrd + j) += in_sum;
      ikeep1(iptro + j) += numnewindiag + off_sum;
    }
    for (i32 j = 1; j <= n; ++j) {
      // Step 13 used up these counters. Taking each count off the new column end gives the same
      // first slots as step 12 did from the old starts.
      wherenewindiagcol(j) = ikeep1(iptrd + j + 1) - numnewindiagpermcol(j);
      wherenewinoffdiagcol(j) = ikeep1(iptro + j + 1) - numnewoffdiagpermcol(j);
    }

    // 17. The new entries into the stored arrangement.
    for (i32 k = 1; k <= m; ++k) {
      const auto x = static_cast<std::size_t>(k - 1);
      const i32 pr = ikeep1(neweqrow[x]);
      const i32 pc = newpermutedeqcol[x];
      ngsim3pm2(pr, pc, n, blockskipiww, pos.ref(), blk, order, errmes);
      i32 slot = 0;
      if (pos.trimmed() == "in") {
        if (pr > pc) {
          const i32 b2 = iww(blockskipiww + 2 * n + pr);
          // An entry left of the diagonal in a block marked triangular stops the run unless switch
          // 169 is on. With it, the mark becomes the order of the block and the work goes on.
          if (ikeep1(mblock + 3 * b2) < 0) {
            say("Block number " + num(b2) + " no longer triangular [2]");
            ikeep1(mblock + 3 * b2) = ikeep1(mblock + 3 * b2 - 1);
            say(" [Setting number rows in packed storage to " + num(ikeep1(mblock + 3 * b2)) + ".]");
            if (!debug_on_from_one(169))
              stop(kPivotModifyRoutine, "E-Should not get here unless DEBG 169 is set", termination::prog_err_id,
                   errmes);
          }
        } else if (pr == pc && debug_on_from_one(152)) {
          say("KNewEntry=" + num(k) + ", NewPermutedRow=" + num(pr));
          stop(kPivotModifyRoutine, "E-new entry on diagonal in permuted matrix [2]", termination::prog_err_id, errmes);
        }
        slot = wherenewindiagcol(pc)++;
      } else if (pos.trimmed() == "above") {
        slot = wherenewinoffdiagcol(pc)++;
      } else {
        stop(kPivotModifyRoutine, "E-Unexpected PosString (3): " + std::string(pos.view()), termination::prog_err_id,
             errmes);
      }
      eqrow(slot) = pr;
    }

    // 18.
    for (i32 j = 1; j <= n; ++j) {
      // Both parts are tested column by column, so that a wrong count in one of them can't be
      // hidden by the total.
      if (wherenewindiagcol(j) != ikeep1(iptrd + j + 1))
        stop(kPivotModifyRoutine, "E-WhereNewInDiagCol problem", termination::prog_err_id, errmes);
      if (wherenewinoffdiagcol(j) != ikeep1(iptro + j + 1))
        stop(kPivotModifyRoutine, "E-WhereNewInOffDiagCol problem", termination::prog_err_id, errmes);
    }
    // Counted here for the fast route only; ngsim3mi updates lhsnzpivot itself for the entries it
    // inserts.
    lhsnzpivot += m;
  }

  // 19.
  const i32 lp = lhsnzpivot;
  if (debug_on_from_one(93)) {
    say("lhsnzPivot=" + num(lp) + ". New EQCOEF values are:");
    kxtoar('t', 0, static_cast<i32>(eqcoef.size()), eqcoef, 1, lp, 1, errmes);
    say("lhsnzPivot=" + num(lp) + ". New EQROW values are:");
    kxtoai('t', 0, static_cast<i32>(eqrow.size()), eqrow, 1, lp, 1, errmes);
    say("lhsnzPivot=" + num(lp) + ". New EQCOL values are:");
    kxtoai('t', 0, static_cast<i32>(eqcol.size()), eqcol, 1, lp, 1, errmes);
  }

  // 20.
  if (debug_on_from_one(94) && 2LL * lp <= ngmnz::mmnz2) {
    say("Checking new EQCOL values are a permutation");
    std::vector<i32> check(static_cast<std::size_t>(lp) + 1, 0);
    bool failed = false;
    for (i32 i = 1; i <= lp; ++i) {
      const i32 k = eqcol(i);
      if (k < 1 || k > lp) {
        say("I=" + num(i) + ". EQCOL(I) is out of range");
        stop(kPivotModifyRoutine, "E-EQCOL permutation problem 1", termination::prog_err_id, errmes);
      }
      auto& c = check[static_cast<std::size_t>(k)];
      // Zero means that nothing has mapped here yet, which works because i starts at 1. For eqcol
      // = 1, 3, 3 the third value finds c = 2 and is reported, and the list below then names 2 as
      // the number nothing maps onto.
      if (c == 0) {
        c = i;
      } else {
        say("K=" + num(k) + ", I=" + num(i));
        say("CheckEqcolPerm(K)=" + num(c));
        say("2 EQCOL values (I above and " + num(c) + ") map onto " + num(k));
        failed = true;
      }
    }
    if (failed) {
      for (i32 k = 1; k <= lp; ++k)
        if (check[static_cast<std::size_t>(k)] == 0) say("Nothing maps onto " + num(k));
      stop(kPivotModifyRoutine, "E-EQCOL is not a permutation", termination::prog_err_id, errmes);
    }
  }

  // 21.
  float t1 = 0.0F;
  // Covers the whole call from the room check on, including the read of the pivot work file, and
  // is printed only under switch 104.
  kxcpu(t1, errmes);
  if (debug_on_from_one(104))
    say("CPU for ModifyPivotInfo reordering for MA48B is " + m_str::str_from_re(t1 - t0, "F12.2").chars() +
        " seconds.");
}
