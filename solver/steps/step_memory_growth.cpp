// Memory growth and redo of a step of the by-blocks step solver: the LHS is
// carried over the reallocation of the triplet arrays through the E2K work
// file.
#include "solver/steps/step_memory_growth.h"

#include <algorithm>
#include <string_view>

#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/runstate/e2wk.h"
#include "solver/steps/lhs_memory.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/model/memory_phases.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/alloc_reports.h"
#include "solver/runctl/kxclose.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/step_common.h"

namespace {

using i32 = std::int32_t;
using m_str::str_from_int;

constexpr std::string_view kStepMemoryGrowthName = "NGSIM";

using step_common::debug_on;
using step_common::io_stop;
using step_common::stop;

void put(i32 unit, float x, i32 r, i32 c, rt::text_ref errmes) {
  const rt::io_status st = e2k_put(unit, x, r, c);
  if (!st.ok())
    io_stop(kStepMemoryGrowthName, "E-Write error on E2K file", termination::write_err_id, st, unit, errmes);
}

void memory_probe(std::string_view text, rt::text_ref errmes) {
  float rmbyte = 0.0F;
  kxhmem(text, rmbyte, errmes);
}

// The by-blocks kernels leave the matrix in the column positions of their
// keep array: for column position J a range of diagonal-block entries and a
// range of entries outside the diagonal blocks, with permuted row numbers
// in eqrow. After a factorisation both ranges run upwards and the values
// stand at their positions. During an analysis the entries outside the
// diagonal blocks are stacked downwards from the end, column 1 highest, and
// the values are still in the order the kernel received them, eqcol telling
// each one's position; they are moved into place first, above the entries.
i32 save_ma48(bool after_analysis, i32 totrow, i32 lhsnz, rt::text_ref errmes) {
  const i32 n = totrow;
  auto& keep = fvinc5::ikeep1;
  const i32 room = std::min(ngmnz::mmnz, ngmnz::mmnz1);
  if (keep.size() < 6LL * n + 2 || lhsnz < 0 || lhsnz > room)
    stop(kStepMemoryGrowthName, "E-Expect NZHERE=LHNZOR", termination::prog_err_id, errmes);
  i32 base = 0;  // where value p stands: eqcoef(base + p)
  if (after_analysis) {
    if (2LL * lhsnz > ngmnz::mmnz1)
      stop(kStepMemoryGrowthName, "E-MMNZ,LHNZOR problem", termination::prog_err_id, errmes);
    base = lhsnz;
    for (i32 k = 1; k <= lhsnz; ++k) {
      const i32 p = ngmnz::eqcol(k);
      if (p < 1 || p > lhsnz) stop(kStepMemoryGrowthName, "E-Expect NZHERE=LHNZOR", termination::prog_err_id, errmes);
      ngmnz::eqcoef(base + p) = ngmnz::eqcoef(k);
    }
  }

  // Inverse row order into the free part of the keep array.
  for (i32 i = 1; i <= n; ++i) keep(2 * n + i) = 0;
  for (i32 i = 1; i <= n; ++i) {
    const i32 r = keep(i);
    if (r < 1 || r > n) stop(kStepMemoryGrowthName, "E-Expect NZHERE=LHNZOR", termination::prog_err_id, errmes);
    keep(2 * n + r) = i;
  }

  const i32 unit = e2wk.e2kun;
  kxrew(unit, errmes);
  i32 nzhere = 0;
  auto write_range = [&](i32 first, i32 last, i32 col) {
    for (i32 p = first; p <= last; ++p) {
      // A position or row outside the layout means the layout is not the
      // one expected: nothing past it may be written as the user's matrix.
      if (p < 1 || p > lhsnz || nzhere >= lhsnz)
        stop(kStepMemoryGrowthName, "E-Expect NZHERE=LHNZOR", termination::prog_err_id, errmes);
      const i32 r = ngmnz::eqrow(p);
      if (r < 1 || r > n) stop(kStepMemoryGrowthName, "E-Expect NZHERE=LHNZOR", termination::prog_err_id, errmes);
      put(unit, ngmnz::eqcoef(base + p), keep(2 * n + r), col, errmes);
      ++nzhere;
    }
  };
  for (i32 j = 1; j <= n; ++j) {
    const i32 col = keep(n + j);
    write_range(keep(4 * n + j), keep(4 * n + j + 1) - 1, col);
    if (after_analysis) {
      write_range(keep(5 * n + 2 + j), keep(5 * n + 1 + j) - 1, col);
    } else {
      write_range(keep(5 * n + 1 + j), keep(5 * n + 2 + j) - 1, col);
    }
  }
  if (nzhere != lhsnz) stop(kStepMemoryGrowthName, "E-Expect NZHERE=LHNZOR", termination::prog_err_id, errmes);
  return nzhere;
}

// The older kernels' tail copy of the unfactorised LHS, as it stands.
i32 save_ma28(i32 lhnzor, i32 lhscst, i32 lhsrst, bool itref, bool wrnens, rt::text_ref errmes) {
  if (!(itref || wrnens)) {
    kx_output::kx_to_out_7('t', 0, R"(\\n You need to increase MMNZ and MMNZ1 to at least\\n    )",
                           str_from_int(nwnz.nwmnz), " and ", str_from_int(nwnz.nwmnz1),
                           R"( respectively.\\n    Use )", R"("start with MMNZ" and "start with MMNZ1")", ".");
    kxmanref::manreftt("kxd3.13.3", "[See section 13.3 of KXD-3.]", errmes);
    kx_output::kx_to_out_1('t', 0,
                           R"( [If you were using iterative refinement or warning\\n   about equations not satisfied well, the\\n    software would increase these automatically for you.])");
    stop(kStepMemoryGrowthName, "E-Must increase MMNZ or MMNZ1", termination::user_err_id, errmes);
  }
  if (!(e2wk.use2un && e2wk.e2kop))
    stop(kStepMemoryGrowthName, "E-Expect E2KOP to be true", termination::prog_err_id, errmes);
  if (lhnzor < 0 || lhscst < 1 || lhsrst < 1 || lhscst - 1LL + lhnzor > std::min(ngmnz::mmnz1, ngmnz::mmnz2) ||
      lhsrst - 1LL + lhnzor > ngmnz::mmnz)
    stop(kStepMemoryGrowthName, "E-MINIRN,MINICN problem 2", termination::prog_err_id, errmes);
  const i32 unit = e2wk.e2kun;
  kxrew(unit, errmes);
  for (i32 i = 0; i < lhnzor; ++i)
    put(unit, ngmnz::eqcoef(lhscst + i), ngmnz::eqrow(lhsrst + i), ngmnz::eqcol(lhscst + i), errmes);
  return lhnzor;
}

}  // namespace

i32 ngsim_save_lhs(lhs_save save, bool uselu, i32 totrow, i32 lhsnz, i32 lhnzor, i32 lhscst, i32 lhsrst, bool itref,
                   bool wrnens, rt::text_ref errmes) {
  switch (save) {
    case lhs_save::none:
      // Only the reading of a stored LU decomposition redoes a step without
      // carrying its LHS over: the redo reads it again from the files.
      if (!uselu) stop(kStepMemoryGrowthName, "E-Expect USELU to be true here", termination::prog_err_id, errmes);
      return 0;
    case lhs_save::ma48_analysis:
    case lhs_save::ma48_factorisation:
      // The file is the only place the LHS survives the reallocation.
      if (!(e2wk.use2un && e2wk.e2kop))
        stop(kStepMemoryGrowthName, "E-Expect E2KOP to be true", termination::prog_err_id, errmes);
      return save_ma48(save == lhs_save::ma48_analysis, totrow, lhsnz, errmes);
    case lhs_save::ma28:
      return save_ma28(lhnzor, lhscst, lhsrst, itref, wrnens, errmes);
  }
  return 0;
}

void ngsim_reallocate_lhs(bool autacc, bool use48, rt::text_ref errmes) {
  if (debug_on(95)) memory_probe("before reallocation of MMNZ,MMNZ1", errmes);
  ngmnz::allmnz("e", nwnz.nwmnz, nwnz.nwmnz1, errmes);
  ++nwnz.nmnzal;
  ++ngmnz::numnwalnz;
  if (debug_on(119)) {
    ngmnz::eqcoef.fill(66.66F);
    ngmnz::eqrow.fill(-1);
    ngmnz::eqcol.fill(-1);
  }
  if (ngmemwf::nzshm != 0) {
    ngnzbg.mmnzbig = std::max(ngnzbg.mmnzbig, ngmnz::mmnz);
    ngnzbg.mmnz1big = std::max(ngnzbg.mmnz1big, ngmnz::mmnz1);
    ngnzbg.mmnz2big = std::max(ngnzbg.mmnz2big, ngmnz::mmnz2);
  }
  ngtmem(autacc, ngrun1::nsint, fvinc1::pgdsim, false, ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2, ngnzbg.mmnzbig,
         ngnzbg.mmnz1big, ngnzbg.mmnz2big, use48, ngnzbg.lhsnzbig, static_cast<i32>(ngdebg::debg.size()),
         ngdebg::debg, errmes);
  if (debug_on(95)) memory_probe("after reallocation of MMNZ,MMNZ1", errmes);
}

void ngsim_restore_lhs(i32 nz, rt::text_ref errmes) {
  if (nz < 0 || nz > ngmnz::minmmnz)
    stop(kStepMemoryGrowthName, "E-Expect NZHERE=LHNZOR", termination::prog_err_id, errmes);
  const i32 unit = e2wk.e2kun;
  kxrew(unit, errmes);
  for (i32 k = 1; k <= nz; ++k) {
    const rt::io_status st = e2k_get(unit, ngmnz::eqcoef(k), ngmnz::eqrow(k), ngmnz::eqcol(k));
    if (st.end_of_file())
      io_stop(kStepMemoryGrowthName, "E-End of E2K file", termination::end_in_read_err_id, st, unit, errmes);
    if (!st.ok())
      io_stop(kStepMemoryGrowthName, "E-Read error on E2K file", termination::read_err_id, st, unit, errmes);
  }
}

growth_next ngsim_memory_growth(lhs_save save, bool uselu, bool testlualternatives, bool autacc, bool use48,
                                i32 totrow, i32 lhsnz, i32 lhnzor, i32 lhscst, i32 lhsrst, bool itref, bool wrnens,
                                i32& restored_nz, rt::text_ref errmes) {
  // The comparison of LU alternatives measures every pass with the same
  // arrays: they must be large enough from the start.
  if (testlualternatives)
    stop(kStepMemoryGrowthName, "E-Need to redo testing since MMNZ not large enough", termination::user_err_id, errmes);
  const i32 saved = ngsim_save_lhs(save, uselu, totrow, lhsnz, lhnzor, lhscst, lhsrst, itref, wrnens, errmes);
  ngsim_reallocate_lhs(autacc, use48, errmes);
  restored_nz = 0;
  if (save != lhs_save::none) {
    ngsim_restore_lhs(saved, errmes);
    restored_nz = saved;
  }
  kx_output::kx_to_out_3('t', 0, R"(\\n (Redoing simulation with MMNZ allocation number )", str_from_int(nwnz.nmnzal),
                         R"(.)\\n)");
  nwnz.nwalnz = true;
  return save == lhs_save::none ? growth_next::redo_fresh : growth_next::redo_restored;
}
