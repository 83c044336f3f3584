// The structurally singular LHS of the by-blocks step solver: the report,
// the decision between an error return and a modification, and the
// modification itself (see step_singular.h).
#include "solver/steps/step_singular.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/runstate/ngun1.h"
#include "solver/steps/ngsing.h"
#include "solver/lu/sparse_lu.h"
#include "solver/manref/kxmanref.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/lu/ngmnz.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/cplog2.h"
#include "solver/runstate/ngaal.h"
#include "solver/runstate/ngrcw.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngsim_kx.h"
#include "solver/steps/step_common.h"
#include "solver/runstate/run_commons.h"

namespace {

using i32 = std::int32_t;
constexpr std::string_view kStepSingularName = "NGSIM";
constexpr std::string_view kSingular = "E-LHS structurally singular";

using step_common::say;
using step_common::stop;

void hint_15_2(rt::text_ref errmes) { kxmanref::manreftt("kxd3.15.2", "[See section 15.2 of KXD-3.]", errmes); }

// The step solver hands the failure back to its caller. The analysis's
// diagnosis has said why; should nothing be left of it, the reason is set
// again, so that the caller never receives a failure without a message.
singular_next error_return(rt::text_ref errmes) {
  if (!errmes.view().starts_with('E')) errmes = kSingular;
  return singular_next::error_return;
}

// The unmatched equations and the variables paired with them, from a
// maximum transversal of the LHS pattern in column order (fvinc5::colptr,
// rows in ngmnz::eqrow): rows(k), k = 1..nprob, in ascending order, and cols(r) for
// each of those rows, the unmatched columns handed out in ascending order.
// A pattern that does not fit its arrays, or whose transversal is not of
// rank `strank`, is a program defect.
void unmatched_pairs(i32 totrow, i32 lhsnz, i32 strank, rt::farray<i32, 1>& rows, rt::farray<i32, 1>& cols,
                     rt::text_ref errmes) {
  const i32 n = totrow;
  auto& colptr = fvinc5::colptr;
  auto& eqrow = ngmnz::eqrow;
  bool bad = n < 1 || colptr.size() < n || lhsnz < 0 || lhsnz > eqrow.size();
  rt::farray<i32, 1> ip, lenr, iperm, iw;
  if (!bad) {
    alloc_protocol::allocate_or_stop(kStepSingularName, ip, n, errmes);
    alloc_protocol::allocate_or_stop(kStepSingularName, lenr, n, errmes);
    alloc_protocol::allocate_or_stop(kStepSingularName, iperm, n, errmes);
    alloc_protocol::allocate_or_stop(kStepSingularName, iw, 4LL * n, errmes);
    for (i32 j = 1; j <= n && !bad; ++j) {
      const i32 first = colptr(j);
      const i32 end = j < n ? colptr(j + 1) : lhsnz + 1;
      bad = first < 1 || end < first || end > lhsnz + 1;
      ip(j) = first;
      lenr(j) = end - first;
    }
    for (i32 k = 1; k <= lhsnz && !bad; ++k) bad = eqrow(k) < 1 || eqrow(k) > n;
  }
  if (bad) stop(kStepSingularName, "E-Structurally singular LHS pattern problem", errmes);

  // The pattern is given by columns, so the transversal's "rows" are our
  // columns: iperm(r) is the column placed on row r, and the rows left
  // unmatched are listed, ascending, in the last quarter of its work array.
  i32 numnz = 0;
  mc21a(n, eqrow.data(), std::max(lhsnz, 1), ip.data(), lenr.data(), iperm.data(), numnz, iw.data());
  const i32 nprob = n - strank;
  if (numnz != strank || nprob < 0) stop(kStepSingularName, "E-Structurally singular LHS pattern problem", errmes);
  alloc_protocol::allocate_or_stop(kStepSingularName, rows, std::max(nprob, 1), errmes);
  alloc_protocol::allocate_or_stop(kStepSingularName, cols, n, errmes);
  for (i32 r = 1; r <= n; ++r) cols(r) = iperm(r);
  for (i32 k = 1; k <= nprob; ++k) rows(k) = iw(3LL * n + k);
}

// The older kernels' analysis works on the front of the triplet arrays; the
// LHS it was given is still in the tail copy, as the forming left it.
bool restore_pattern_from_tail(i32 lhsnz, i32 lhscst, i32 lhsrst) {
  if (lhscst < 1 || lhsrst < 1 || static_cast<std::int64_t>(lhscst) + lhsnz - 1 > ngmnz::mmnz1 ||
      static_cast<std::int64_t>(lhscst) + lhsnz - 1 > ngmnz::mmnz2 ||
      static_cast<std::int64_t>(lhsrst) + lhsnz - 1 > ngmnz::mmnz || lhscst <= lhsnz || lhsrst <= lhsnz)
    return false;
  for (i32 k = 1; k <= lhsnz; ++k) {
    ngmnz::eqcoef(k) = ngmnz::eqcoef(lhscst + k - 1);
    ngmnz::eqcol(k) = ngmnz::eqcol(lhscst + k - 1);
    ngmnz::eqrow(k) = ngmnz::eqrow(lhsrst + k - 1);
  }
  return true;
}

// The by-blocks analysis that found the LHS structurally singular has used
// the column indices as chains: iww(N+j) is the last entry of column j and
// eqcol(k) the entry before k in the same column (0 ends a chain). Each
// entry's column is written back. False when the chains do not cover the
// entries exactly once.
bool columns_from_chains(i32 totrow, i32 lhsnz) {
  const i32 n = totrow;
  if (fvinc5::iww.size() < 2LL * n || ngmnz::eqcol.size() < lhsnz) return false;
  std::vector<i32> col(static_cast<std::size_t>(lhsnz) + 1, 0);
  i32 seen = 0;
  for (i32 j = 1; j <= n; ++j) {
    for (i32 k = fvinc5::iww(n + j); k != 0; k = ngmnz::eqcol(k)) {
      if (k < 1 || k > lhsnz || col[static_cast<std::size_t>(k)] != 0 || ++seen > lhsnz) return false;
      col[static_cast<std::size_t>(k)] = j;
    }
  }
  if (seen != lhsnz) return false;
  for (i32 k = 1; k <= lhsnz; ++k) ngmnz::eqcol(k) = col[static_cast<std::size_t>(k)];
  return true;
}

// The LHS in column order with fvinc5::colptr, as the repair needs it
// whether or not the forming sorted it.
void sort_checked_by_column(i32 totrow, i32 lhsnz, rt::text_ref errmes) {
  if (fvinc5::colptr.size() < totrow + 1LL)
    stop(kStepSingularName, "E-Structurally singular LHS pattern problem", errmes);
  for (i32 k = 1; k <= lhsnz; ++k) {
    if (ngmnz::eqcol(k) < 1 || ngmnz::eqcol(k) > totrow)
      stop(kStepSingularName, "E-Structurally singular LHS pattern problem", errmes);
  }
  mc20a(totrow, lhsnz, ngmnz::eqcoef.data(), ngmnz::eqrow.data(), fvinc5::colptr.data(), ngmnz::eqcol.data(), 0);
  fvinc5::colptr(totrow + 1) = lhsnz + 1;
  for (i32 j = 1; j <= totrow; ++j)
    for (i32 k = fvinc5::colptr(j); k < fvinc5::colptr(j + 1); ++k) ngmnz::eqcol(k) = j;
}

// Rows and columns of the first `lhsnz` entries exchanged.
void swap_rows_and_columns(i32 lhsnz) {
  for (i32 k = 1; k <= lhsnz; ++k) std::swap(ngmnz::eqrow(k), ngmnz::eqcol(k));
}

// One Euler step, whatever the Command file asked for.
void switch_to_one_step(i32& npassa, bool& autacc) {
  orsng.orsing = true;
  fvinc1::method = "euler";
  npassa = 1;
  fvinc5::nmstsl = 1;
  ngrun1::nsint = 1;
  autacc = false;
  ngrcw2.udrtst = 'w';
  if (cplog1.cpdoap) {
    cplog7.cpskac = true;
    cplog2.cprdos = false;
    cplog2.cpvrsl = false;
  }
}

}  // namespace

singular_next ngsim_singular(bool use48, i32 totrow, i32 strank, i32 kstepa, i32 ksinta, i32 lhscst, i32 lhsrst,
                             i32& lhsnz, i32& npassa, bool& autacc, rt::text_ref errmes, bool transposed) {
  kx_callinfo::scope ci(kStepSingularName);
  using m_str::str_from_int;
  const i32 nprob = totrow - strank;

  // Without the LHS the older kernels were given there is nothing to name
  // or to modify: only the rank can be told.
  const bool have_lhs = use48 ? columns_from_chains(totrow, lhsnz) : restore_pattern_from_tail(lhsnz, lhscst, lhsrst);
  if (use48 && !have_lhs) stop(kStepSingularName, "E-Structurally singular LHS pattern problem", errmes);
  if (!have_lhs) {
    kx_output::kx_to_out_5('t', 0, R"(\\n Structural rank is )", str_from_int(strank),
                           ". Hence rank deficiency is ", str_from_int(nprob), ".");
    kxmanref::manreftt("kxd3.15.1", "[See section 15.1 of KXD-3.]", errmes);
    hint_15_2(errmes);
    return error_return(errmes);
  }

  // A transposed LHS is first turned back: equations are rows again, so the
  // report names them and the repair replaces equations, as without the
  // transpose. The analysis gets the transpose back.
  if (transposed) swap_rows_and_columns(lhsnz);
  sort_checked_by_column(totrow, lhsnz, errmes);
  const auto as_analysed = [&] {
    if (!transposed) return;
    swap_rows_and_columns(lhsnz);
    sort_checked_by_column(totrow, lhsnz, errmes);
  };
  rt::farray<i32, 1> rowno, colno;
  unmatched_pairs(totrow, lhsnz, strank, rowno, colno, errmes);
  rt::farray<rt::ftext<128>, 1> stsngv, stsnge;
  ngsim_kx::report_structural_singularity(
      kStepSingularName, strank, totrow, [&](i32 k) { return colno(rowno(k)); }, [&](i32 k) { return rowno(k); },
      stsngv, stsnge, errmes);

  const bool first_step = kstepa == 1 && ngrun1::kmstsl == 1 && ksinta == 1;
  if (!first_step) {
    as_analysed();
    return error_return(errmes);
  }
  if (orsng.orsing) stop(kStepSingularName, "E-Structurally singular again", errmes);
  if (!orsng.stsgse) {
    kx_output::kx_to_out_1(
        't', 0,
        R"(\\n %% LHS Matrix is structurally singular. If you would\\n  like this program to attempt to solve modified\\n  equations, put the statement\\n   "structurally singular solve modified equations = yes ;"\\n  into your Command file and run again.)");
    hint_15_2(errmes);
    as_analysed();
    return error_return(errmes);
  }

  // The older kernels keep their copy at the top of the arrays: the modified
  // LHS must stay below it.
  const i32 room = use48 ? ngmnz::mmnz : std::min({ngmnz::mmnz, lhscst - 1, lhsrst - 1});
  errmes = " ";
  ngsing(room, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, ngun1.slnun, totrow, fvinc5::rhs, 0.0F, lhsnz,
         stsnge, stsngv, fvinc5::colptr, nprob, rowno, colno, errmes);
  // The solve takes the step's right-hand sides from cumcol, not from rhs:
  // the modified equations hold their variables at zero change there too.
  for (i32 k = 1; k <= nprob; ++k) {
    const i32 r = rowno(k);
    if (r > fvinc5::cumcol.extent(1)) continue;
    for (std::int64_t j = 1; j <= fvinc5::cumcol.extent(2); ++j) fvinc5::cumcol(r, j) = 0.0F;
  }
  alloc_protocol::free_or_stop(kStepSingularName, stsngv, errmes);
  alloc_protocol::free_or_stop(kStepSingularName, stsnge, errmes);
  if (transposed) swap_rows_and_columns(lhsnz);
  switch_to_one_step(npassa, autacc);
  ngmnz::eqnz = lhsnz;

  kx_output::kx_to_out_3(
      't', 0, R"(\\n Have modified the )", str_from_int(nprob),
      R"( equations above and will now\\n  attempt to solve the modified system.\\n Hopefully the solution to this modified system will\\n  assist you to find the cause of the singularity. )");
  hint_15_2(errmes);
  say(R"(\\n Note that program will only do one step and then stop.)");
  if (cplog1.cpdoap) say(R"( [This step will be the first step of the approximate \\n   complementarity run.])");
  return singular_next::modified;
}
