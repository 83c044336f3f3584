/*
 * Prepares and verifies the sparse left-hand-side matrix around its LU decomposition. One routine
 * cuts the matrix down to its endogenous columns and refuses one that cannot be solved, one
 * rebuilds row and column numbers from the factorisation's keep array, and one compares two
 * matrices entry by entry. They work in place on the caller's 1-based arrays and do not call each
 * other. Failures are left in errmes, and since a stop may return, callers have to look at it.
 */
#include "solver/steps/lhs_checks.h"

#include <cstdint>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/runstate/run_commons.h"
#include "solver/model/components/opptr.h"
#include "solver/print/column_output.h"
#include "solver/print/empty_rows_report.h"
#include "solver/steps/step_common.h"

namespace {

using i32 = std::int32_t;

using step_common::say;
using step_common::stop_may_return;

m_str::str str_of(i32 i) { return m_str::str_from_int(i); }
m_str::str str_of(float x) { return m_str::str_from_re(x); }

}  // namespace

// On entry colptr covers the columns of all components of all variables, plus one closing pointer;
// on return it covers the endogenous columns only, and nz, a, irn and icn agree with it. For
// example, if columns 1 and 2 (entries 1 to 3) are dropped and column 3 (entries 4 and 5) is kept,
// those entries move to 1 and 2, colptr(1) becomes 1 and colptr(2) becomes 3.
void zbflhm(std::string_view caller, i32 nvar, i32 mmtvec, rt::farray_view<i32, 1> vectle, rt::text_array_view vnam,
            bool vcarav, i32 mmnvr2, rt::farray_view<i32, 1> vcnind, i32 dvcstn, rt::farray_view<i32, 1> vcstn,
            bool stav, i32 mmnst, i32 numst, rt::farray_view<i32, 1> ssz, rt::farray_view<char, 1> stelst,
            rt::farray_view<i32, 1> elad, bool stelav, i32 mmel, rt::text_array_view stel, bool eqav, i32 mmneq,
            i32 numeq, rt::text_array_view eqnam, rt::farray_view<i32, 1> eqnind, rt::farray_view<char, 1> eqstat,
            bool useqst, i32 deqstn, rt::farray_view<i32, 1> eqstn, i32 nequat, rt::farray_view<i32, 1> orendc,
            i32 mmaxli, i32 torndl, rt::farray_view<i32, 1> orendl, i32 llicn, rt::farray_view<float, 1> a,
            rt::farray_view<i32, 1> icn, i32 llirn, rt::farray_view<i32, 1> irn, i32 dcolp,
            rt::farray_view<i32, 1> colptr, bool isup17, i32 mmnzpr, bool isup26, i32& nz, i32 mmaxle,
            rt::farray_view<i32, 1> nendco, i32 drowp, rt::farray_view<i32, 1> rowptr, rt::text_ref errmes) {
  static constexpr char kRname[] = "ZBFLHM";
  kx_callinfo::scope ci(kRname);
  const std::string_view who = rt::trim(caller);
  if (who != "zb" && who != "ng")
    return stop_may_return(kRname, errmes, "E-Unexpected CALLER", termination::prog_err_id);

  // The full columns, variable after variable, are cut down in place to the
  // endogenous ones. Entries only move down, and a column's pointers are
  // read before the pointer of a kept column (never later than it) is
  // written, so reading ahead stays valid.
  i32 nendog = 0, kept = 0, full = 0, nlistu = 0;
  for (i32 v = 1; v <= nvar; ++v) {
    const i32 ncomp = vectle(v);
    if (orendc(v) != 0) {
      if (ncomp > mmaxle || ncomp > nendco.size()) {
        return stop_may_return(kRname, errmes, "E-MMAXLE too small", termination::prog_err_id);
      }
      cntpos(ncomp, orendc(v), mmaxli, torndl, orendl, nlistu, nendco, errmes);
      for (i32 j = 1; j <= ncomp; ++j) {
        if (nendco(j) == 0) continue;
        const i32 c = full + j;
        const i32 first = colptr(c), last = colptr(c + 1) - 1;
        ++nendog;
        colptr(nendog) = kept + 1;
        for (i32 k = first; k <= last; ++k) {
          ++kept;
          a(kept) = a(k);
          irn(kept) = irn(k);
        }
      }
    }
    // Dropped variables must be counted as well, because full is the offset into the original
    // columns.
    full += ncomp;
  }
  // Closes the last kept column. With no endogenous column this gives colptr(1) = 1 and nz = 0.
  colptr(nendog + 1) = kept + 1;
  nz = kept;
  // Column numbers are derived afresh from the pointers, so icn needs no valid content on entry.
  // They number the kept columns, not the original components.
  for (i32 j = 1; j <= nendog; ++j) {
    for (i32 k = colptr(j); k < colptr(j + 1); ++k) icn(k) = j;
  }

  // The checks below report through a buffer of their own, so that a
  // message the caller left in errmes is not taken for theirs.
  rt::errmes_t check;
  tstlei(nendog, drowp - 1, "E 3 250", check.ref());
  if (check.view().starts_with("E")) {
    errmes = check.view();
    return termination::error_stop(kRname, errmes.view(), termination::user_err_id);
  }

  // Of the four flags only rowne and colne are acted on below; rowaez and colaez do not stop the
  // run here.
  bool rowne = false, rowaez = false, colne = false, colaez = false;
  eqrcz2(nequat, nendog, "lhs", llicn, llirn, nz, a, irn, icn, mmtvec, nvar, vnam, vectle, orendc, mmaxli, orendl,
         vcarav, mmnvr2, vcnind, dvcstn, vcstn, stav, mmnst, numst, ssz, stelst, elad, stelav, mmel, stel, eqav, mmneq,
         numeq, eqnam, eqnind, eqstat, useqst, deqstn, eqstn, drowp, rowptr, dcolp, colptr, rowne, rowaez, colne,
         colaez, check.ref());
  if (check.view().starts_with("E")) {
    errmes = check.view();
    return;
  }

  kx_output::kx_to_out_3('t', 0, R"(\\n  (Total number of endogenous variables is )", str_of(nendog), ".)");
  kx_output::kx_to_out_3('t', 0, R"(  (Total number of nonzero entries \\n   in the left hand side matrix is )",
                         str_of(nz), ".)");
  if (nz < mmnzpr && isup17) {
    say(R"(\\n  Array A)");
    kxtoar('t', 0, llicn, a, 1, nz, 1, errmes);
    say(R"(\\n  Array IRN)");
    kxtoai('t', 0, llirn, irn, 1, nz, 1, errmes);
    say(R"(\\n  Array ICN)");
    kxtoai('t', 0, llicn, icn, 1, nz, 1, errmes);
    say(R"(\\n  Array COLPTR)");
    kxtoai('t', 0, dcolp, colptr, 1, nendog + 1, 1, errmes);
  }
  // A row or column without entries can give no pivot whatever the values are, so decomposition is
  // pointless. lhsing is set before the stop so that it holds even if the stop returns. This test
  // precedes the one for squareness, so empty rows are reported for a nonsquare matrix too.
  if (rowne || colne) {
    say(R"(\\n  LHS matrix must be structurally singular, because )");
    say("   at least one row or column contains no entries.");
    say("  See above for detailed information about which row(s) and/or column(s).");
    ngsin1.lhsing = true;
    return stop_may_return(kRname, errmes, "E-One row or column of LHS matrix has no entries",
                           termination::user_err_id);
  }
  // LU decomposition needs a square matrix; isup26 lets a nonsquare one through.
  if (nendog != nequat && !isup26) {
    say(" **STOP since NENDOG is not equal to the number of equations.");
    say(" DO NOT do LU decomposition.");
    return stop_may_return(kRname, errmes, "E-NENDOG does not equal NEQUAT", termination::user_err_id);
  }
}

// Layout of ikeep1 as used here, for n rows: 1 to n the row permutation, n+1 to 2n the column at
// each position, 4n+1 to 5n+1 and 5n+2 to 6n+2 two pointer lists into the entries. The part from
// 2n+1 to 3n is overwritten as work space. For n = 3 the lists are 13 to 16 and 17 to 20, which is
// why 6n+2 entries are required.
void ngolhs(i32 /*mmnz48*/, i32 lhsnz, i32 totrow, rt::farray_view<i32, 1> eqrow, rt::farray_view<i32, 1> eqcol,
            i32 dkeep1, rt::farray_view<i32, 1> ikeep1, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGOLHS";
  kx_callinfo::scope ci(kRname);
  const i32 n = totrow;
  // The second half of eqrow keeps the permuted rows while the first half
  // is rewritten; the keep array must hold the positions read below.
  if (2LL * lhsnz > eqrow.size() || lhsnz > eqcol.size() || 6LL * n + 2 > dkeep1 || dkeep1 > ikeep1.size()) {
    return stop_may_return(kRname, errmes, "E-Arrays too small to restore the LHS", termination::prog_err_id);
  }
  for (i32 k = 1; k <= lhsnz; ++k) {
    // Marks the entry as not yet restored; the last loop finds those that no pointer range
    // reached.
    eqcol(k) = -1;
    eqrow(lhsnz + k) = eqrow(k);
  }
  for (i32 i = 1; i <= n; ++i) {
    const i32 p = ikeep1(i);
    if (p < 1 || p > n)
      return stop_may_return(kRname, errmes, "E-Row permutation out of range", termination::prog_err_id);
    // Stores the inverse permutation: if ikeep1(2) is 5, an entry saved with row 5 goes back to
    // row 2.
    ikeep1(2 * n + p) = i;
  }
  // Gives entries first to last the column c and their original rows. Rows are read from the saved
  // copy, so an entry is never mapped twice. Positions and rows are range-checked before use as
  // indexes, and an empty range succeeds.
  auto restore = [&](i32 first, i32 last, i32 c) {
    for (i32 k = first; k <= last; ++k) {
      if (k < 1 || k > lhsnz) return false;
      const i32 saved = eqrow(lhsnz + k);
      if (saved < 1 || saved > n) return false;
      eqcol(k) = c;
      eqrow(k) = ikeep1(2 * n + saved);
    }
    return true;
  };
  // The entries of a column lie in two separate ranges, one from each pointer list, and both get
  // the same column number.
  for (i32 k = 1; k <= n; ++k) {
    const i32 c = ikeep1(n + k);
    if (!restore(ikeep1(4 * n + k), ikeep1(4 * n + k + 1) - 1, c) ||
        !restore(ikeep1(5 * n + 1 + k), ikeep1(5 * n + 2 + k) - 1, c)) {
      return stop_may_return(kRname, errmes, "E-Keep array does not match the LHS", termination::prog_err_id);
    }
  }
  for (i32 i = 1; i <= lhsnz; ++i) {
    if (eqcol(i) <= 0) {
      kx_output::kx_to_out_3('t', 0, " (EQCOL(", str_of(i), ") is not positive.)");
      return stop_may_return(kRname, errmes, "E-EQCOL problem", termination::prog_err_id);
    }
  }
}

// Compares from the side of matrix 1: each of its nonzero entries is looked up by row in the same
// column of matrix 2. Explicit zeros in matrix 1 are skipped, so it may hold more entries than
// matrix 2, but not fewer. Both matrices have nrow columns.
void ngcsp(i32 nrow, i32 /*d1*/, i32 nz1, rt::farray_view<float, 1> coef1, rt::farray_view<i32, 1> row1,
           rt::farray_view<i32, 1> colpt1, i32 /*d2*/, i32 nz2, rt::farray_view<float, 1> coef2,
           rt::farray_view<i32, 1> row2, rt::farray_view<i32, 1> colpt2, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGCSP";
  static constexpr i32 maxerrors = 20;
  kx_callinfo::scope ci(kRname);
  if (nz1 < nz2) return stop_may_return(kRname, errmes, "E-NZ problem", termination::prog_err_id);
  // The last column ends at nz, so the pointer arrays need no closing entry.
  auto column_end = [nrow](rt::farray_view<i32, 1> colpt, i32 nz, i32 j) { return j < nrow ? colpt(j + 1) - 1 : nz; };
  i32 ndiff = 0;
  // Turns true at the 20th difference, which limits the output for matrices that differ widely.
  auto counted = [&]() {
    ++ndiff;
    return ndiff >= maxerrors;
  };
  for (i32 j = 1; j <= nrow; ++j) {
    const i32 last1 = column_end(colpt1, nz1, j), last2 = column_end(colpt2, nz2, j);
    for (i32 k1 = colpt1(j); k1 <= last1; ++k1) {
      const float x = coef1(k1);
      if (x == 0.0f) continue;
      const i32 r = row1(k1);
      bool found = false;
      for (i32 k2 = colpt2(j); k2 <= last2; ++k2) {
        if (row2(k2) != r) continue;
        // Values must be exactly equal; there is no tolerance.
        if (coef2(k2) == x) {
          found = true;
          break;
        }
        kx_output::kx_to_out_7('t', 0, R"(\\n Entry number )", str_of(k1),
                               R"( in matrix 1 has a different value  in matrix 2.\\n This entry is equal to )",
                               str_of(x), " in matrix 1 but to ", str_of(coef2(k2)), " in matrix 2.");
        kx_output::kx_to_out_5('t', 0, " This entry is in row ", str_of(r), " and column ", str_of(j),
                               " of both matrices.");
        // The row exists, so the entry must not be reported again as absent. The scan goes on, and
        // a further entry of the same row is compared too.
        found = true;
        if (counted()) return stop_may_return(kRname, errmes, "E-Matrices not equal", termination::prog_err_id);
      }
      if (!found) {
        kx_output::kx_to_out_5('t', 0, R"(\\n Entry number )", str_of(k1),
                               R"( in matrix 1 is not in matrix 2.\\n This entry is equal to )", str_of(x), ".");
        kx_output::kx_to_out_5('t', 0, " This entry is in row ", str_of(r), " and column ", str_of(j), " of matrix 1.");
        if (counted()) return stop_may_return(kRname, errmes, "E-Matrices not equal", termination::prog_err_id);
      }
    }
  }
  // Fewer than 20 differences end up here, after all of them have been printed.
  if (ndiff > 0) stop_may_return(kRname, errmes, "E-Matrices not equal", termination::prog_err_id);
}
