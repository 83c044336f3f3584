/*
 * Defines three entry points that act alike: each stores its own message in errmes, then passes
 * that text to termination::error_stop with its name in capitals and prog_err_id. The other
 * parameters are unnamed, so no input is read and no other output argument is assigned.
 */
#include "solver/lu/lu_file.h"

#include "solver/base/termination.h"

void zbwlu(std::int32_t, bool, float, std::int32_t, const std::int32_t*, std::int32_t, rt::farray_view<float, 1>,
           std::int32_t, rt::farray_view<std::int32_t, 1>, std::int32_t, rt::farray_view<std::int32_t, 1>,
           std::int32_t, rt::farray_view<std::int32_t, 1>, bool, std::int32_t, rt::farray_view<float, 1>,
           rt::farray_view<float, 1>, rt::text_ref errmes) {
  // Assigned before the call because errmes.view() is the text error_stop receives; the caller's
  // buffer holds the same message.
  errmes = "E-zbwlu not built yet";
  termination::error_stop("ZBWLU", errmes.view(), termination::prog_err_id);
}

void zbrlu(std::int32_t, std::string_view, std::int32_t, std::int32_t*, std::int32_t, std::string_view,
           rt::farray_view<float, 1>, rt::farray_view<std::int32_t, 1>, std::int32_t, std::string_view,
           rt::farray_view<std::int32_t, 1>, bool&, std::int32_t, std::string_view, rt::farray_view<std::int32_t, 1>,
           bool&, std::int32_t, std::string_view, rt::farray_view<float, 1>, rt::farray_view<float, 1>,
           std::int32_t&, std::int32_t&, rt::text_ref errmes) {
  errmes = "E-zbrlu not built yet";
  termination::error_stop("ZBRLU", errmes.view(), termination::prog_err_id);
}

void zbrnlu(std::int32_t, bool&, std::int32_t&, rt::text_ref errmes) {
  errmes = "E-zbrnlu not built yet";
  termination::error_stop("ZBRNLU", errmes.view(), termination::prog_err_id);
}
