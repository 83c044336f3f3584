// Reuse of the kept pivots from one step to the next.
#include "solver/lu/pivot_reuse.h"

#include "solver/base/process_exit.h"
#include "solver/base/termination.h"

namespace {
using i32 = std::int32_t;

// Ends the run on behalf of the routine rname, which goes into the message and to error_stop:
// "NGSIM3" gives "E-NGSIM3 not built yet".
[[noreturn]] void not_built(std::string_view rname, rt::text_ref errmes) {
  errmes = std::string("E-") + std::string(rname) + " not built yet";
  termination::error_stop(rname, errmes.view(), termination::prog_err_id);
  // Keeps the [[noreturn]] promise should error_stop come back, since returning from such a
  // function is undefined behaviour.
  rt::end_process(rt::kExitError);
}
}  // namespace

// The reference arguments other than errmes are never assigned.
void ngsim3(bool, bool, bool, bool, bool, i32, i32, i32, i32, i32&, i32&, i32&, i32, i32, i32, bool&, rt::text_ref,
            bool, bool, std::string_view, bool&, bool&, bool&, std::string_view, rt::text_ref errmes) {
  not_built("NGSIM3", errmes);
}

void ngsim3pm1(i32, i32, i32, i32, rt::text_ref, i32&, i32&, i32&, rt::farray_view<i32, 1>,
               rt::farray_view<i32, 1>, rt::farray_view<i32, 1>, i32, rt::farray_view<i32, 1>,
               rt::text_ref errmes) {
  not_built("NGSIM3PM1", errmes);
}
