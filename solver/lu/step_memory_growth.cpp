// Memory growth and redo of a step of the by-blocks step solver.
#include "solver/lu/step_memory_growth.h"

#include "solver/base/process_exit.h"
#include "solver/base/termination.h"

namespace {

// Shared ending of the four entry points. The message goes into errmes first, because error_stop
// is handed its text from there.
[[noreturn]] void not_built(rt::text_ref errmes) {
  errmes = "E-ngsim_memory_growth not built yet";
  termination::error_stop("NGSIM", errmes.view(), termination::prog_err_id);
  // A [[noreturn]] function must not reach its end, so the process is ended here should error_stop
  // come back. This also lets the callers that return a value do without a return statement.
  rt::end_process(rt::kExitError);
}

}  // namespace

growth_next ngsim_memory_growth(lhs_save, bool, bool, bool, bool, std::int32_t, std::int32_t, std::int32_t,
                                std::int32_t, std::int32_t, bool, bool, std::int32_t&, rt::text_ref errmes) {
  not_built(errmes);
}

std::int32_t ngsim_save_lhs(lhs_save, bool, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, bool,
                            bool, rt::text_ref errmes) {
  not_built(errmes);
}

void ngsim_reallocate_lhs(bool, bool, rt::text_ref errmes) { not_built(errmes); }

void ngsim_restore_lhs(std::int32_t, rt::text_ref errmes) { not_built(errmes); }
