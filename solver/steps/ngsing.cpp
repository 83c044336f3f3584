/*
 * Replaces chosen rows of a sparse matrix, held as coefficient, row and column triplets, in place.
 * The two text lists are written out first; then the column numbers are rebuilt from `colptr`, the
 * entries of the chosen rows are squeezed out, and one unit entry per chosen row is added at the
 * end. The column rebuild has to come before the squeezing, which moves entries away from the
 * positions `colptr` describes.
 */
#include "solver/steps/ngsing.h"

#include <algorithm>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/har/classic_writes.h"
#include "solver/base/ngdebg.h"
#include "solver/print/column_output.h"

namespace {

using i32 = std::int32_t;

void show_lhs(std::string_view title, i32 lhsnz, rt::farray_view<float, 1> eqcoef, rt::farray_view<i32, 1> eqrow,
              rt::farray_view<i32, 1> eqcol, rt::text_ref errmes) {
  kx_output::kx_to_out_1('t', 0, title);
  kxtoar('t', 0, static_cast<i32>(eqcoef.size()), eqcoef, 1, lhsnz, 1, errmes);
  kxtoai('t', 0, static_cast<i32>(eqrow.size()), eqrow, 1, lhsnz, 1, errmes);
  kxtoai('t', 0, static_cast<i32>(eqcol.size()), eqcol, 1, lhsnz, 1, errmes);
}

}  // namespace

void ngsing(i32 mmnz, rt::farray_view<float, 1> eqcoef, rt::farray_view<i32, 1> eqrow,
            rt::farray_view<i32, 1> eqcol, i32 slnun, i32 totrow, rt::farray_view<float, 1> rhs, float newval,
            i32& lhsnz, rt::text_array_view stsnge, rt::text_array_view stsngv, rt::farray_view<i32, 1> colptr,
            i32 nprob, rt::farray_view<i32, 1> rowno, rt::farray_view<i32, 1> colno, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGSING";
  kx_callinfo::scope ci(kRname);
  putcv(slnun, "STSE", stsnge, static_cast<i32>(stsnge.size()), 1, nprob, 128, "Altered equations", errmes);
  putcv(slnun, "STSV", stsngv, static_cast<i32>(stsngv.size()), 1, nprob, 128, "Altered variables", errmes);

  // Every entry's column from the pointers; a later column overwrites the
  // boundary position it shares with the one before. Positions past the
  // entries are not touched.
  for (i32 j = 1; j <= totrow; ++j) {
    // With pointers 1, 3, 4 and 5 entries, column 1 writes positions 1 to 3, column 2 writes 3 to
    // 4 and column 3 writes 4 to 5, which leaves 1, 1, 2, 3, 3.
    const i32 last = std::min(j < totrow ? colptr(j + 1) : lhsnz, lhsnz);
    for (i32 p = colptr(j); p <= last; ++p) eqcol(p) = j;
  }
  const bool debug = ngdebg::debg(166) != 0;
  if (debug) show_lhs("Original LHS:", lhsnz, eqcoef, eqrow, eqcol, errmes);

  // The entries of the modified rows go; the others keep their order.
  std::vector<bool> modified(static_cast<std::size_t>(std::max(totrow, 0)) + 1, false);
  for (i32 k = 1; k <= nprob; ++k) {
    const i32 r = rowno(k);
    if (r >= 1 && r <= totrow) modified[static_cast<std::size_t>(r)] = true;
  }
  i32 kept = 0;
  for (i32 i = 1; i <= lhsnz; ++i) {
    const i32 r = eqrow(i);
    if (r >= 1 && r <= totrow && modified[static_cast<std::size_t>(r)]) continue;
    ++kept;
    // `kept` never passes `i`, so a copy lands only on an entry already read.
    eqcoef(kept) = eqcoef(i), eqrow(kept) = eqrow(i), eqcol(kept) = eqcol(i);
  }
  const std::int64_t room = std::min<std::int64_t>({mmnz, eqcoef.size(), eqrow.size(), eqcol.size()});
  // The need is known only once the old entries are dropped. The sum is taken in 64 bits so that
  // it cannot overflow.
  if (room < static_cast<std::int64_t>(kept) + nprob) {
    errmes = "E-MMNZ not large enough to modify equations";
    termination::error_stop(kRname, errmes.view(), termination::user_err_id);
    return;
  }
  for (i32 k = 1; k <= nprob; ++k) {
    eqcoef(kept + k) = 1.0f;
    eqrow(kept + k) = rowno(k);
    eqcol(kept + k) = colno(rowno(k));
  }
  lhsnz = kept + nprob;
  // The old right-hand side belonged to the dropped equation; the row now reads 1 * variable =
  // `newval`.
  for (i32 k = 1; k <= nprob; ++k) rhs(rowno(k)) = newval;
  if (debug) show_lhs("Modified LHS:", lhsnz, eqcoef, eqrow, eqcol, errmes);
}
