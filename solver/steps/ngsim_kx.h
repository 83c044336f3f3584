// The step solver of the system's own LU path: one pass of a multi-step
// solution from the left-hand side in `ngmnz` to the cumulative solution
// columns in `fvinc5::cumcol`, with pivot reuse, factor reuse files, the
// singularity reports and the search for LU settings.
//
// `usekxlu` (solver/runstate/kxlu_choice.h) chooses this solver over `ngsim`
// in the equation-system driver.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/lu/kept_analysis.h"
#include "solver/runstate/kxlu_choice.h"

namespace ngsim_kx {

// One pass on `kept`, the analysis and pivots kept from one pass to the next,
// which the caller owns. The 25 arguments after it are those every step solver
// takes, in the driver's order: the kind of program ("ng" or "fv"), whether the
// exogenous entries already went to the right-hand side, the MA48 flag (set
// true), the scaling switch (replaced by an LU file's), reuse of the first
// pass's factors, an unused text, the subtotal-description scratch, factorising
// the transpose, the Newton action ("n", "c" or "u"), the pass and number of
// passes, the count of consecutive Newton passes, the caller's subinterval
// count, automatic accuracy, the fraction done and the fraction this
// subinterval covers, the triplet-work-file switch and its entry count, an
// unused count, the previous pass's sum of absolute values (replaced), two
// unused texts, two unused flags and the message buffer.
void ngsim_opt(ma48mod::kept_analysis& kept, std::string_view caller, bool lhrhdn, bool& use48, bool& scaleq,
               bool rustp1, std::string_view ssl,
               rt::text_ref sbtdes, bool ludecomposetranspose, std::string_view newtan, std::int32_t kstepa,
               std::int32_t npassa, std::int32_t& newtcn, std::int32_t ksinta, bool autacc, double sidone,
               double silen, bool rhonew, std::int32_t strhnz, std::int32_t lhsnz1, float& prevas,
               std::string_view keepaddingrupivcmffile, std::string_view modifypivotinfocmffile, bool likeserv1,
               bool likeserv2, rt::text_ref errmes);

// Reports of a singular analysis. The dependent set found by the analysis
// (columns, or equations when the transpose was factorised); nothing when
// the analysis found none.
void report_dependent_set(const rt::farray<std::int32_t, 1>& lindepj, bool ludecomposetranspose,
                          rt::text_ref errmes);
// A structurally singular LHS of order `totrow` and structural rank `rank`:
// the variables that cannot be solved for (ikeep1(totrow+1..)) and the
// equations that would not be used (ikeep1(1..)).
void print_singularity_report(std::int32_t rank, std::int32_t totrow, rt::farray_view<std::int32_t, 1> ikeep1,
                              rt::text_ref errmes);
// The same report for any choice of the unmatched pairs, shared with the
// by-blocks step solver: `column_of(k)` and `row_of(k)`, k = 1 .. totrow -
// rank, are the k-th variable that cannot be solved for and the k-th
// equation that would not be used. Their texts are left in `vars` and `eqs`
// (allocated afresh, at least one entry each); `routine` is named when they
// cannot be allocated.
void report_structural_singularity(std::string_view routine, std::int32_t rank, std::int32_t totrow,
                                   const std::function<std::int32_t(std::int32_t)>& column_of,
                                   const std::function<std::int32_t(std::int32_t)>& row_of,
                                   rt::farray<rt::ftext<128>, 1>& vars, rt::farray<rt::ftext<128>, 1>& eqs,
                                   rt::text_ref errmes);

// Instead of solving: times the analysis and factorisation of the LHS in
// `ngmnz` (`lhsnz` entries) for a range of column filter thresholds and
// pivot search depths and prints the settings to use. `info` has 20
// entries, `icntl` 9 and `cntl` 5, set as for the step's analysis.
void optimize_factorization(std::int32_t lhsnz, float uma28, std::int32_t* info, std::int32_t* icntl, float* cntl,
                            rt::text_ref errmes);

}  // namespace ngsim_kx
