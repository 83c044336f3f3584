// What the step solver of the own LU path tells the user when the analysis
// finds the left-hand side singular: one linearly dependent set, and for a
// structurally singular matrix the rank with the variables that cannot be
// solved for and the equations that would not be used.
#include <algorithm>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/steps/lhs_names.h"
#include "solver/manref/kxmanref.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1.h"
#include "solver/print/lhs_texts.h"
#include "solver/steps/ngsim_kx.h"
#include "solver/steps/ngsim_kx_internal.h"
#include "solver/steps/step_common.h"

namespace ngsim_kx {

namespace {

using m_str::str_from_int;

using step_common::say;

}  // namespace

// Names one linearly dependent set, with entries of lindepj read as column or row numbers
// depending on ludecomposetranspose. An unallocated lindepj means there is no set to show and
// nothing is printed, while an allocated one of length zero still gets the headings with no names
// below them.
void report_dependent_set(const rt::farray<std::int32_t, 1>& lindepj, bool ludecomposetranspose,
                          rt::text_ref errmes) {
  if (!lindepj.allocated()) return;
  say(R"(\\n A singluarity has been detected during analysis stage \\n)");
  // Without transposition the dependent columns belong to variables. When the transpose is
  // decomposed, rows and columns change places, so the same kind of set names equations, and the
  // hint points to the opposite setting.
  if (!ludecomposetranspose) {
    say(R"(\\n To help with debugging, one set of linear dependent variables has been identified)");
    say(R"( If you are interested in linear dependent Equations solve with 'LU decompose transpose=yes;'\\n)");
    say(R"( The set of linear dependent variables is:\\n)");
    for (std::int64_t k = 1; k <= lindepj.extent(1); ++k) say("   " + lhs_column_text(lindepj(k), errmes));
  } else {
    say(R"(\\n To help with debugging, one set of linear dependent equations has been identified)");
    say(R"( If you are interested in linear dependent variables solve with 'LU decompose transpose=no;'\\n)");
    say(R"( The set of linear dependent equations is:\\n)");
    for (std::int64_t k = 1; k <= lindepj.extent(1); ++k) say("   " + lhs_row_text(lindepj(k), errmes));
  }
}

// Adapter for callers that hold the ordering in one array: row numbers start at ikeep1(1) and
// column numbers at ikeep1(totrow + 1). With totrow 5 and rank 3 the deficiency is 2, so rows come
// from entries 1 and 2 and columns from entries 6 and 7. The array must reach at least totrow plus
// the deficiency.
void print_singularity_report(std::int32_t rank, std::int32_t totrow, rt::farray_view<std::int32_t, 1> ikeep1,
                              rt::text_ref errmes) {
  kx_callinfo::scope ci("print_singularity_report");
  rt::farray<rt::ftext<128>, 1> vars, eqs;
  // The name lists are needed only as work space here and vanish on return. The lambdas may
  // capture by reference because they are called only while this call runs.
  report_structural_singularity(
      "print_singularity_report", rank, totrow, [&](std::int32_t k) { return ikeep1(totrow + k); },
      [&](std::int32_t k) { return ikeep1(k); }, vars, eqs, errmes);
}

// Takes the positions through two callbacks, so it does not depend on how a caller stores its
// ordering. Both are called with k from 1 to totrow - rank and must return a column and a row
// number. On return vars and eqs hold the names in that same order.
void report_structural_singularity(std::string_view routine, std::int32_t rank, std::int32_t totrow,
                                   const std::function<std::int32_t(std::int32_t)>& column_of,
                                   const std::function<std::int32_t(std::int32_t)>& row_of,
                                   rt::farray<rt::ftext<128>, 1>& vars, rt::farray<rt::ftext<128>, 1>& eqs,
                                   rt::text_ref errmes) {
  const std::int32_t d = totrow - rank;
  kx_output::kx_to_out_5('t', 0, R"(\\n Structural rank is )", str_from_int(rank), ". Hence rank deficiency is ",
                         str_from_int(d), ".");
  kxmanref::manreftt("kxd3.15.1", "[See section 15.1 of KXD-3.]", errmes);
  kxmanref::manreftt("kxd3.15.2", "[See section 15.2 of KXD-3.]", errmes);

  // The two lists are made before anything is printed so that a shortage of
  // memory stops the run before half a report.
  vars.deallocate();
  eqs.deallocate();
  // At least one element is allocated even at full rank, so the caller gets allocated arrays in
  // that case too.
  const std::int64_t n = std::max(d, 1);
  if (!alloc_protocol::try_allocate(vars, n) || !alloc_protocol::try_allocate(eqs, n))
    allocation_stop(routine, errmes);
  // At full rank, for example 5 of 5, only the rank line and the references appear, and the arrays
  // stay allocated with no names assigned.
  if (d <= 0) return;

  // A deficiency above 1 gets a heading followed by a list; exactly 1 is worded as a single
  // sentence inside the loops below.
  if (d > 1) {
    kx_output::kx_to_out_4('t', 0, R"( If the equations were used to solve for the other\\n  )", str_from_int(rank),
                           R"( endogenous variables, then it would not be possible\\n   to solve for the following )",
                           str_from_int(d) + " variables.");
    kxmanref::manreftt("kxd3.15.2", "[See section 15.2 of KXD-3.]", errmes);
  }
  for (std::int32_t k = 1; k <= d; ++k) {
    vars(k) = lhs_column_text(column_of(k), errmes);
    if (d > 1) {
      say("   " + std::string(vars(k).view().substr(0, rt::len_trim(vars(k).view()))));
    } else {
      kx_output::kx_to_out_5('t', 0, R"(\\n If the equations were used to solve for the other\\n  )",
                             str_from_int(rank),
                             R"( endogenous variables, then it would not be possible\\n  to solve for variable ")",
                             std::string(rt::trim(vars(k).view())), R"(".\\n \\n)");
      kxmanref::manreftt("kxd3.15.2", "[See section 15.2 of KXD-3.]", errmes);
    }
  }
  if (d > 1)
    kx_output::kx_to_out_3('t', 0, R"(\\n The following )", str_from_int(d), " equations would not be used.");
  // Runs after the variable loop is complete, so the two lists are printed one after the other,
  // not interleaved.
  for (std::int32_t k = 1; k <= d; ++k) {
    eqs(k) = lhs_row_text(row_of(k), errmes);
    if (d > 1) {
      say("  " + std::string(rt::trim(eqs(k).view())));
    } else {
      kx_output::kx_to_out_3('t', 0, R"( Equation ")", std::string(rt::trim(eqs(k).view())),
                             R"(" would not be used.\\n)");
    }
  }
  if (d > 1) say(" ");
}

}  // namespace ngsim_kx
