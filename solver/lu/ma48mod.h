// The analysis of the system's own LU path: the by-blocks analysis that keeps
// what it found for the next call, so that a pass whose matrix has the same
// pattern as the previous one can skip the search for permutations and
// pivots.
//
//   rt::farray<std::int32_t, 1> lindepj;
//   ma48mod::ma48a_clean(n, n, ne, 1, ngmnz::mmnz48, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol,
//                        fvinc5::ikeep1, cntl, icntl, info, rinfo, lindepj);
//   ma48bg(n, n, ne, job, &ngmnz::eqcol(1), &fvinc5::ikeep1(1), cntl, icntl, ...);
//
// Output is that of the by-blocks analysis (`ma48a`/`ma48ag`): the keep
// array holds the row permutation in 1..m, the column permutation in
// m+1..m+n and the number of diagonal blocks in 6m+5, and the arrays are
// left as the factorisation expects them. INFO(1) is 0 on success, -4 for a
// structurally singular matrix (structural rank in INFO(10)).
#pragma once

#include <cstdint>

#include "solver/base/farray.h"

namespace ma48mod {

// Analyses the M by N matrix of NE entries a/irn/jcn (arrays of capacity
// LA). When the arrays are the step's nonzero arrays of `ngmnz` the changed
// analysis runs, which may enlarge them; otherwise the original one.
// With `m_ma50flo::attempt_reuse` set and the pattern unchanged since the
// last successful call, the previous permutations are kept, and its pivots
// too when a trial factorisation with the new values passes the threshold
// `m_ma50flo::lu_reuse_u` (negative: CNTL(2)); a block whose kept pivot
// fails keeps its columns and takes the next kept row that passes, or is
// analysed afresh when that fails or fills too much. After a numerical
// singularity `lindepj` comes back allocated with the columns of one
// linearly dependent set.
void ma48a_clean(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job, std::int32_t la,
                 rt::farray<float, 1>& a, rt::farray<std::int32_t, 1>& irn, rt::farray<std::int32_t, 1>& jcn,
                 rt::farray_view<std::int32_t, 1> keep, const float* cntl, const std::int32_t* icntl,
                 std::int32_t* info, float& rinfo, rt::farray<std::int32_t, 1>& lindepj);

// Blocks of the last analysis whose kept pivots were taken again, those
// that kept their columns with other rows where a kept pivot failed, and
// those analysed afresh.
struct reuse_count {
  std::int32_t kept = 0, redone = 0, repaired = 0;
};
inline reuse_count last_reuse;

// Bounds of a repaired block (kept columns, other rows where a kept pivot
// failed), as multiples of the room and the operations of the factors of the
// block's last search. A trial that has left the kept rows gives up once its
// factors pass either, and the block is analysed afresh: the rows taken may
// bring fill that a new search would avoid, and past these bounds the
// factorisation of a pass costs more than the search it saves. A bound of 0
// analyses every failing block afresh.
struct repair_bounds {
  double fill = 1.5, work = 2.0;
};
inline repair_bounds repair_limits;

// Forgets the kept analysis (tests, and a new model).
void reset();

}  // namespace ma48mod
