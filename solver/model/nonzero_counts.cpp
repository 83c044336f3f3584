/*
 * Routes submatrix rows to a nonzero store when thread mode is on, and prints the counts of
 * nonzeros and of divisions by zero. The thread number picks the store: 0 leads to the shared main
 * arrays, 1 to 4 to that thread's own arrays, which are enlarged before the row is passed to
 * nganz2. The report routines keep no counts themselves; they print what the caller passes in.
 */
#include "solver/model/nonzero_counts.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/model_stops.h"
#include "solver/lu/ngmnz.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxjobs.h"

// It takes no message argument, so the text goes into a local buffer and the caller's errmes stays
// as it was. It must not return, because its callers dereference the tested pointers right
// afterwards.
void nganz2w_no_rhs() {
  rt::errmes_t errmes;
  model_stops::stop("NGANZ2W", errmes.ref(), "E-Right-hand sides not set up", termination::prog_err_id);
}

void nganz2w_threads(std::int32_t mment, std::int32_t& nz, std::int32_t row, const float* ent,
                     const std::int32_t* icn, std::int32_t nrowbf, std::int32_t ncolbf, std::int32_t& smnz,
                     std::int32_t kstep, std::int32_t& rhsnz, std::int32_t ewkun, bool strhs, std::int32_t& strhnz,
                     bool calcnewterrsubmatrix, rt::text_ref errmes, const nganz2_side& side) {
  // Both pointers are dereferenced in the next two lines, so this test has to come first.
  if (side.cumcol == nullptr || side.mmnrow == nullptr) nganz2w_no_rhs();
  const auto& cumcol = *side.cumcol;
  const std::int32_t dim2 = *side.mmnrow;
  const std::int32_t t = nganz2w_seam::threadnum != nullptr ? nganz2w_seam::threadnum() : kxthreadnum();
  if (t > 4) {
    model_stops::stop("NGANZ2W", errmes, "E-Expect ThreadNum at most four for the present", termination::prog_err_id);
  }
  if (t < 0) {
    model_stops::stop("NGANZ2W", errmes, "E-Not implemented for ThreadNum > 4", termination::prog_err_id);
  }
  if (t == 0) {
    // Thread 0 gets no growth step here: the row goes to nganz2 together with the main store's
    // present capacity.
    nganz2(mment, nz, row, ent, icn, ngmnz::minmmnz, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, nrowbf, ncolbf,
           ngmnz::eqnz, smnz, dim2, cumcol, kstep, rhsnz, ewkun, strhs, strhnz, calcnewterrsubmatrix, errmes, side);
    return;
  }
  ngmnz::thread_arrays& s = ngmnz::threads[t];
  // The sum is formed in 64 bits, since two 4-byte counts could pass the 4-byte range. With 90
  // entries held and 15 coming, need_now is 105; a store of 100 then grows to 210, while one of
  // exactly 105 would be left alone.
  const std::int64_t need_now = static_cast<std::int64_t>(s.eqnz) + nz;
  if (need_now > s.mmnz) {
    // Twice what the row needs, so that a long run of rows costs few
    // reallocations; the size is a 4-byte count and cannot pass its range.
    const std::int64_t grown = std::min<std::int64_t>(2 * need_now, std::numeric_limits<std::int32_t>::max());
    ngmnz::all1eqnzth("d", t, static_cast<std::int32_t>(grown), errmes);
  }
  // The arrays and capacity are read from `s` after the growth step, so nganz2 sees the enlarged
  // store and not the earlier one.
  nganz2(mment, nz, row, ent, icn, s.mmnz, s.eqcoef, s.eqrow, s.eqcol, nrowbf, ncolbf, s.eqnz, smnz, dim2, cumcol,
         kstep, rhsnz, ewkun, strhs, strhnz, calcnewterrsubmatrix, errmes, side);
}

void nbecnz(std::int32_t smnz, rt::text_ref /*errmes*/) {
  kx_output::kx_to_out_3('t', 0, "    (Number of nonzeros is ", m_str::str_from_int(smnz), ".)");
}

// Counts are expected to be zero or more; a negative lhsnz ends in the last branch and is reported
// as 0.
void ngenz2(std::int32_t lhsnz, std::int32_t rhsnz, rt::text_ref /*errmes*/) {
  if (lhsnz > 0 && rhsnz == 0) {
    kx_output::kx_to_out_3('t', 0, "    (Number of nonzeros is ", m_str::str_from_int(lhsnz), ", all on the LHS.)");
  } else if (lhsnz > 0 && rhsnz > 0) {
    kx_output::kx_to_out_5('t', 0, "    (There are ", m_str::str_from_int(lhsnz), " nonzeros on the LHS and ",
                           m_str::str_from_int(rhsnz), " corresponding to shocks.)");
  } else if (lhsnz == 0 && rhsnz > 0) {
    kx_output::kx_to_out_3('t', 0, "    (Number of nonzeros is ", m_str::str_from_int(rhsnz),
                           ", all corresponding to shocks.)");
  } else {
    kx_output::kx_to_out_1('t', 0, "    (Number of nonzeros is 0.)");
  }
}

void nbedz(std::int32_t nzdz, float zdzval, std::int32_t nndz, float ndzval, std::string_view /*igtype*/,
           rt::text_ref /*errmes*/) {
  static constexpr char kRname[] = "NBEDZ ";
  // The name pushed here is popped at the end. A return added in between would have to pop it too,
  // or the call stack would stay one deeper.
  kx_callinfo::callinfo_push(kRname);
  if (nzdz > 0) {
    kx_output::kx_to_out_5('t', 0, " (Number of ZERO DIVIDED BY ZERO operations was ", m_str::str_from_int(nzdz),
                           R"(.)\\n   ( Default value used was )", m_str::str_from_re(zdzval), ". )");
  }
  // This test does not depend on the one before, so a formula with both kinds of division gets
  // both reports.
  if (nndz > 0) {
    kx_output::kx_to_out_5('t', 0, "  < Number of NONZERO DIVIDED BY ZERO operations was ",
                           m_str::str_from_int(nndz), ". >   < Default value used was ",
                           m_str::str_from_re(ndzval), ". >");
  }
  kx_callinfo::callinfo_pop(kRname);
}
