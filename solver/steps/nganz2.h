// The intake of left-hand-side nonzeros: one row of a submatrix at a time,
// handed over by the generated submatrix routines (through nganz2w), becomes
// triplets (value, LHS row, column) in the caller's store, or, when the shock
// side is formed at once (fvinc1::fmrhsc), entries of shocked exogenous
// columns are multiplied by their shocks into the right-hand sides.
//
//   std::int32_t nz = 2;  float ent[] = {1.5f, -2.f};  std::int32_t icn[] = {1, 3};
//   nganz2(2, nz, row, ent, icn, ngmnz::minmmnz, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol,
//          nrowbf, ncolbf, ngmnz::eqnz, smnz, mmnrow, fvinc5::cumcol, kstep, rhsnz,
//          ewkun, false, strhnz, false, errmes);          // nz is 0 afterwards
//
// Past the store's capacity the count keeps rising and the entries go to the
// E2K work file (when e2wk.use2un is set), so the step driver learns how
// large the store must be; past the largest 4-byte integer the run stops.
// The row loop neither allocates nor searches: a column's status and LHS
// number are direct look-ups.
#pragma once

#include <cstdint>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"

// The simulation arrays the intake reads besides its arguments: column
// status letters, LHS column numbers, the shocks of multi-step solutions 1 to
// 3, the right-hand sides of solutions 2 and 3, the Newton error terms, and
// the numbers of multi-step solutions and subtotals; and the right-hand sides
// of solution 1 with their row capacity, which the submatrix service nganz2w
// passes on. `simulation()` points at the run's own arrays; tests may pass
// arrays of their own.
struct nganz2_side {
  const rt::farray_view<char, 2>* shenv = nullptr;
  const rt::farray_view<std::int32_t, 1>* lhsmap = nullptr;
  const rt::farray_view<float, 1>* xshock = nullptr;
  const rt::farray_view<float, 1>* xshoc2 = nullptr;
  const rt::farray_view<float, 1>* xshoc3 = nullptr;
  const rt::farray_view<float, 3>* mstsol = nullptr;
  const rt::farray_view<float, 1>* newterr = nullptr;
  const std::int32_t* nmstsl = nullptr;
  const std::int32_t* nsubto = nullptr;
  const rt::farray_view<float, 2>* cumcol = nullptr;
  const std::int32_t* mmnrow = nullptr;

  static const nganz2_side& simulation();
};

// The run's own arrays (module fvinc5).
inline constexpr nganz2_side nganz2_simulation_side{
    &fvinc5::shenv,  &fvinc5::lhsmap,  &fvinc5::xshock, &fvinc5::xshoc2, &fvinc5::xshoc3, &fvinc5::mstsol,
    &fvinc5::newterr, &fvinc5::nmstsl, &fvinc5::nsubto, &fvinc5::cumcol, &fvinc5::mmnrow};
inline const nganz2_side& nganz2_side::simulation() { return nganz2_simulation_side; }

// Takes the `nz` entries of one submatrix row (`ent`, columns `icn` within
// the variable) as entries of LHS row nrowbf + row. `mmnz` is the capacity
// of eqcoef/eqrow/eqcol, `totnz` their count (may exceed mmnz), `smnz` and
// `rhsnz` the submatrix's stored and shock-side counts; unit `ewkun` gets
// every shock-side entry when `strhs` is set (counted in `strhnz`). With
// `calcnewterrsubmatrix` a row of one entry is also its row's Newton error
// term. `mment` is the size of the caller's buffers `ent` and `icn` (a row
// longer than that is a program defect); `dim2`, the row capacity of
// `cumcol`, is not used (the array's own extents are).
void nganz2(std::int32_t mment, std::int32_t& nz, std::int32_t row, const float* ent, const std::int32_t* icn,
            std::int32_t mmnz, const rt::farray_view<float, 1>& eqcoef,
            const rt::farray_view<std::int32_t, 1>& eqrow, const rt::farray_view<std::int32_t, 1>& eqcol,
            std::int32_t nrowbf, std::int32_t ncolbf, std::int32_t& totnz, std::int32_t& smnz, std::int32_t dim2,
            const rt::farray_view<float, 2>& cumcol, std::int32_t kstep, std::int32_t& rhsnz, std::int32_t ewkun,
            bool strhs, std::int32_t& strhnz, bool calcnewterrsubmatrix, rt::text_ref errmes,
            const nganz2_side& side = nganz2_side::simulation());

// The shock side of one entry `x` of shocked column `col` in LHS row `r`:
// its shock times x into column 1 of `cumcol` and into the subtotal columns
// whose status is "s", and with `sol2`/`sol3` the same with the shocks of
// multi-step solutions 2 and 3 into `mstsol`.
void nganz2_add_shock_side(const nganz2_side& side, const rt::farray_view<float, 2>& cumcol, std::int32_t r,
                           std::int32_t col, float x, bool sol2, bool sol3, std::int32_t nsubto);

// The nonzero count has passed the largest 4-byte integer: reports it
// ("eq": stored triplets, "lhs": LHS entries when the shock side is formed
// at once) and stops the run ("E-MMNZ too large", 15500).
void ngnztl(std::string_view descstring, rt::text_ref errmes);

// The usual row, appended in place to a store with room for all of it:
// the shock side is not formed at once, no shock-side records are asked
// for and the row is no Newton error term. Returns false, changing nothing,
// when the row needs nganz2's general path. `r` is the LHS row, `mmnz` must
// not exceed the arrays' length.
inline bool nganz2_append(std::int32_t mment, std::int32_t& nz, std::int32_t r, const float* ent,
                          const std::int32_t* icn, std::int32_t mmnz, float* vals, std::int32_t* rows,
                          std::int32_t* cols, std::int32_t ncolbf, std::int32_t& totnz, std::int32_t& smnz,
                          bool strhs, bool calcnewterrsubmatrix) {
  const std::int32_t n = nz, t0 = totnz;
  if (fvinc1::fmrhsc || strhs || (calcnewterrsubmatrix && n == 1) || n < 0 || n > mment || n > mmnz - t0) {
    return false;
  }
  const bool kzc = fvinc1::kzc;
  std::int32_t k = t0;
  std::int32_t i = 0;
#ifdef __SSE2__
  // Four entries at a time while none of them is zero (the routines pass
  // their nonzeros only, so usually the whole row); the first group holding
  // a zero and the rest go through the entry-by-entry loop below. Shorter
  // rows skip this: the routine has just stored ent/icn one element at a
  // time, and a 16-byte load of them waits for those stores to complete.
  if (n >= 8) {
    const __m128 zero = _mm_setzero_ps();
    const __m128i rr = _mm_set1_epi32(r), cb = _mm_set1_epi32(ncolbf);
    do {
      const __m128 x = _mm_loadu_ps(ent + i);
      if (!kzc && _mm_movemask_ps(_mm_cmpeq_ps(x, zero)) != 0) break;  // a NaN compares unequal
      _mm_storeu_ps(vals + k, x);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + k), rr);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cols + k),
                       _mm_add_epi32(cb, _mm_loadu_si128(reinterpret_cast<const __m128i*>(icn + i))));
      i += 4;
      k += 4;
    } while (i + 4 <= n);
  }
#endif
  if (kzc) {
    for (; i < n; ++i, ++k) {
      vals[k] = ent[i];
      rows[k] = r;
      cols[k] = ncolbf + icn[i];
    }
  } else {
    for (; i < n; ++i) {
      const float x = ent[i];
      if (x != 0.0f) {  // a NaN counts as nonzero
        vals[k] = x;
        rows[k] = r;
        cols[k] = ncolbf + icn[i];
        ++k;
      }
    }
  }
  totnz = k;
  smnz += k - t0;
  nz = 0;
  return true;
}
