// The solve of one factorised step and the diagnosis of a failed analysis or
// factorisation, as the step solvers call them.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/lu/ma48mod.h"

// Solves LHS * x = -b for every right-hand side b held in cumcol(1..totrow,
// 1..nsubto+1) (column 1 all shocks, then the subtotals) and, on the first
// pass of multi-step solution 1 with nmstsl > 1, for the right-hand sides
// of the other solutions held in mstsol(., ., 2..nmstsl); the solutions
// replace them. The factors are those of the by-blocks factorisation in
// eqcoef/eqrow with the keep array ikeep1; the unfactorised LHS is the
// lhnzor entries at eqcoef(lhscst..), eqrow(lhsrst..), eqcol(lhscst..),
// used for the refinement (`itref`, at most 10 rounds, residuals in double)
// and the residual warnings (`wrnens`). With `scaleq` the right-hand sides
// are multiplied by the row factors and the solutions by the column factors
// (with `ludecomposetranspose` the two swap roles, and the transposed
// factors are solved with). The backsolved-variable lists and set sizes are
// part of the callers' interface and are not read. A message beginning
// with "E" in errmes is an error.
// Without `use48` the factors are the older kernels': values and column
// indices in eqcoef/eqcol(1..lhscst-1), keep array ikeep1(1..5 totrow); the
// refinement and the residual warnings then use the tail copy (lhnzor
// entries in the stored numbering at eqcoef/eqcol(lhscst..), eqrow(lhsrst..)).
void ngs3c(std::int32_t mmnrow, std::int32_t totrow, rt::farray_view<float, 2> cumcol, rt::farray_view<float, 1> rhs,
           std::int32_t mmnz, std::int32_t mmnz1, std::int32_t mmnz2, std::int32_t mmnz48,
           rt::farray_view<float, 1> eqcoef, rt::farray_view<std::int32_t, 1> eqrow,
           rt::farray_view<std::int32_t, 1> eqcol, rt::farray_view<std::int32_t, 1> ikeep1, std::int32_t dkeep1,
           rt::farray_view<float, 1> simrw, std::int32_t dsimrw, bool itref, bool wrnens, std::int32_t ksint,
           std::int32_t kstepa, std::int32_t lhscst, std::int32_t lhsrst, std::int32_t lhnzor,
           rt::farray_view<float, 1> itrefr, rt::farray_view<float, 1> itrefy, rt::farray_view<double, 1> itrfdr,
           rt::farray_view<float, 1> itrfar, bool rcpu, std::int32_t mmdebg, const std::int32_t* debg, bool use48,
           const float* cntl, const std::int32_t* icntl, std::int32_t* info, std::int32_t liww,
           rt::farray_view<std::int32_t, 1> iww, bool ludecomposetranspose, bool scaleq,
           rt::farray_view<float, 1> rscal, rt::farray_view<float, 1> cscal, std::int32_t dscal, std::int32_t kmstsl,
           std::int32_t nmstsl, std::int32_t mbncol, std::int32_t dmstsl, rt::farray_view<float, 3> mstsol,
           std::int32_t numbvc, rt::farray_view<std::int32_t, 1> bvcncp, rt::farray_view<std::int32_t, 1> bvcnin,
           std::int32_t dbvcsn, rt::farray_view<std::int32_t, 1> bvcstn, std::int32_t mmnst,
           rt::farray_view<std::int32_t, 1> ssz, std::string_view caller, std::int32_t totcol, std::int32_t mmsbt,
           std::int32_t nsubto, rt::text_ref errmes);

// Entries of the pass's own matrix that its factors were formed without
// (`ma48mod::align_with_kept`, in the stored numbering of the LHS arrays,
// as analysed). While `ngs3c_own::left_out` points at a list that is not
// empty, `ngs3c` forms every residual (refinement, warnings, residual
// ratio) on the whole matrix, the factors' entries and these, and each
// column must refine to a componentwise backward error of at most
// `ngs3c_own::kTolerance` on it, or of at most `kConvergedTolerance` where
// its corrections converged (fell by at least half each round to 2^-40 of
// the solution's largest element); a column that does not is logged
// with its backward error and corrections, sets `ngs3c_own::inaccurate` and
// the call returns without writing a solution, a message, a warning or a
// residual ratio, for the caller to analyse the whole matrix afresh. Needs
// the refinement (`itref`) and the factors by blocks (`use48`); otherwise
// the list is not read. With `measure_afresh` (the same pass analysed
// afresh after such a miss) the solve logs the largest backward error of
// its columns the same way.
namespace ngs3c_own {
inline const ma48mod::entry_list* left_out = nullptr;
inline bool inaccurate = false;
inline bool measure_afresh = false;
// A refinement in double on factors of the whole matrix ends near double
// precision's rounding; one that misses this by many orders has factors too
// far from the matrix for the solution to be the matrix's own.
inline constexpr double kTolerance = 0x1p-40;
// Where the corrections converged, the solution is the matrix's own to
// their size, and what is left in a row whose terms are far below the
// solution's scale (the rounding of the other rows carried over by the
// corrections) is the matrix's: 1E-14 to 1E-8 of the row's terms, whether
// the factors are fresh or kept. Such a column is held to single
// precision's rounding, the precision the solution is handed on in; a
// solution that is not the matrix's own leaves a share near 1 in the rows
// its factors miss.
inline constexpr double kConvergedTolerance = 0x1p-24;
// Points `left_out` at a list for one call (whatever way it ends).
struct scope {
  explicit scope(const ma48mod::entry_list* list, bool afresh_after_miss = false) {
    left_out = list;
    inaccurate = false;
    measure_afresh = afresh_after_miss;
  }
  ~scope() {
    left_out = nullptr;
    measure_afresh = false;
  }
  scope(const scope&) = delete;
  scope& operator=(const scope&) = delete;
};
}  // namespace ngs3c_own

// Diagnoses a failed analysis or factorisation (`whichr` "ma48a", "ma48b",
// "ma28a", ...) of caller "ng", "fv" or "zb" from `iflag` and the twelve
// INFO values: structurally or numerically singular LHS (sets
// /ngsin1/ lhsing of the run state), or too little nonzero memory, naming the capacity to raise
// by its description (`namec` for licn, `namer` for lirn; minicn and minirn
// the least lengths that would do). `calctp` "1" one-step, "m" multi-step.
// Reports, sets errmes to a message beginning with "E" and stops (15500);
// when the stop returns (singular-matrix handling of the caller), errmes
// stays set and the routine returns.
void zbiflg(std::string_view caller, std::string_view whichr, std::int32_t iflag, const std::int32_t* info,
            std::string_view calctp, std::int32_t licn, std::string_view namec, std::int32_t lirn,
            std::string_view namer, std::int32_t minicn, std::int32_t minirn, rt::text_ref errmes);
