// The submatrix and zero-divide services of the generated statement
// routines: a submatrix routine hands each row of entries to nganz2w, which
// picks the nonzero store of the calling thread and passes the row on to
// the LHS intake (nganz2); after the last row it reports its counts with
// nbecnz or ngenz2. A formula that divides reports its divisions by zero
// with nbedz. The reports are written only when echo is on; the hand-over
// itself neither allocates nor writes anything on the main thread's store.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/steps/nganz2.h"
#include "solver/lu/ngmnz.h"
#include "solver/base/kxbas1_variables.h"

// Hands over one submatrix row (see nganz2 for the arguments). The main
// store (ngmnz eqcoef/eqrow/eqcol, count eqnz, capacity minmmnz) takes the
// row unless the per-thread stores are in use and the caller runs on thread
// 1 to 4; a thread's store first grows to twice what it then needs. The
// main thread's path is inline: it runs once per submatrix row.
void nganz2w_threads(std::int32_t mment, std::int32_t& nz, std::int32_t row, const float* ent,
                     const std::int32_t* icn, std::int32_t nrowbf, std::int32_t ncolbf, std::int32_t& smnz,
                     std::int32_t kstep, std::int32_t& rhsnz, std::int32_t ewkun, bool strhs, std::int32_t& strhnz,
                     bool calcnewterrsubmatrix, rt::text_ref errmes, const nganz2_side& side);
[[noreturn]] void nganz2w_no_rhs();

inline void nganz2w(std::int32_t mment, std::int32_t& nz, std::int32_t row, const float* ent,
                    const std::int32_t* icn, std::int32_t nrowbf, std::int32_t ncolbf, std::int32_t& smnz,
                    std::int32_t kstep, std::int32_t& rhsnz, std::int32_t ewkun, bool strhs, std::int32_t& strhnz,
                    bool calcnewterrsubmatrix, rt::text_ref errmes,
                    const nganz2_side& side = nganz2_side::simulation()) {
  if (kxbas1_variables::state.inmultithreadmode) [[unlikely]] {
    nganz2w_threads(mment, nz, row, ent, icn, nrowbf, ncolbf, smnz, kstep, rhsnz, ewkun, strhs, strhnz,
                    calcnewterrsubmatrix, errmes, side);
    return;
  }
  // The main store's capacity never exceeds its arrays (ngmnz keeps them equal).
  if (nganz2_append(mment, nz, nrowbf + row, ent, icn, ngmnz::minmmnz, ngmnz::eqcoef.data(), ngmnz::eqrow.data(),
                    ngmnz::eqcol.data(), ncolbf, ngmnz::eqnz, smnz, strhs, calcnewterrsubmatrix)) [[likely]] {
    return;
  }
  if (side.cumcol == nullptr || side.mmnrow == nullptr) [[unlikely]] nganz2w_no_rhs();
  nganz2(mment, nz, row, ent, icn, ngmnz::minmmnz, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, nrowbf, ncolbf,
         ngmnz::eqnz, smnz, *side.mmnrow, *side.cumcol, kstep, rhsnz, ewkun, strhs, strhnz, calcnewterrsubmatrix,
         errmes, side);
}

namespace nganz2w_seam {
// The thread number the store is chosen by; kxthreadnum when empty. Tests
// point it at a number of their choice.
inline std::int32_t (*threadnum)() = nullptr;
}  // namespace nganz2w_seam

// "    (Number of nonzeros is N.)"
void nbecnz(std::int32_t smnz, rt::text_ref errmes);
// The LHS and shock-side counts of a submatrix, in one of four forms.
void ngenz2(std::int32_t lhsnz, std::int32_t rhsnz, rt::text_ref errmes);
// The counts of zero divided by zero and nonzero divided by zero of one
// formula, with the values used in their place; nothing when both are 0.
void nbedz(std::int32_t nzdz, float zdzval, std::int32_t nndz, float ndzval, std::string_view igtype,
           rt::text_ref errmes);
