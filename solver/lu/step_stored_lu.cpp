// Stored decompositions of the by-blocks step solver.
#include "solver/lu/step_stored_lu.h"

#include <string>

#include "solver/base/process_exit.h"
#include "solver/base/termination.h"

namespace {
using i32 = std::int32_t;

// Shared ending of the entry points below; rname appears both in the message and as the routine
// named to error_stop, so the two agree.
[[noreturn]] void not_built(std::string_view rname, rt::text_ref errmes) {
  // The first operand is made a std::string because a literal and a string_view cannot be joined
  // with +.
  errmes = std::string("E-") + std::string(rname) + " not built yet";
  termination::error_stop(rname, errmes.view(), termination::prog_err_id);
  // Keeps the [[noreturn]] promise if error_stop comes back, and spares the callers that return
  // stored_lu_next a return statement.
  rt::end_process(rt::kExitError);
}
}  // namespace

void ngsim4(i32, i32, bool, bool, i32, i32, bool&, i32*, i32&, std::string_view, rt::text_ref errmes) {
  not_built("NGSIM4", errmes);
}

stored_lu_next ngsim_read_step1_lu(bool, bool, bool, bool, i32&, i32&, i32&, i32&, rt::text_ref errmes) {
  not_built("ngsim_read_step1_lu", errmes);
}

stored_lu_next ngsim_read_lu_file(bool, bool, bool, bool, bool, bool, i32&, i32&, i32&, i32&, bool&,
                                  rt::text_ref errmes) {
  not_built("ngsim_read_lu_file", errmes);
}

void ngsim_write_ma28_pivots(i32, bool, bool, bool, bool, bool, bool, i32, i32, rt::text_ref, rt::text_ref errmes) {
  not_built("ngsim_write_ma28_pivots", errmes);
}

void ngsim_check_restored_lhs(i32, rt::farray_view<i32, 1>, i32&, rt::text_ref errmes) {
  not_built("ngsim_check_restored_lhs", errmes);
}

void ngsim_save_lu_file(i32, bool, i32, bool, rt::text_ref errmes) { not_built("ngsim_save_lu_file", errmes); }
