/*
 * Both routines stop the run as soon as they are called: each puts its message in the caller's
 * errmes, then hands that text, its own upper-case name and the program-error id to
 * termination::error_stop.
 */
#include "solver/lu/lu_solve.h"

#include "solver/base/termination.h"

// Every parameter before errmes is unnamed and untouched, so the arrays and views passed in keep
// the caller's values.
void ngs3c(std::int32_t, std::int32_t, rt::farray_view<float, 2>, rt::farray_view<float, 1>, std::int32_t, std::int32_t,
           std::int32_t, std::int32_t, rt::farray_view<float, 1>, rt::farray_view<std::int32_t, 1>,
           rt::farray_view<std::int32_t, 1>, rt::farray_view<std::int32_t, 1>, std::int32_t,
           rt::farray_view<float, 1>, std::int32_t, bool, bool, std::int32_t, std::int32_t, std::int32_t,
           std::int32_t, std::int32_t, rt::farray_view<float, 1>, rt::farray_view<float, 1>,
           rt::farray_view<double, 1>, rt::farray_view<float, 1>, bool, std::int32_t, const std::int32_t*, bool,
           const float*, const std::int32_t*, std::int32_t*, std::int32_t, rt::farray_view<std::int32_t, 1>, bool,
           bool, rt::farray_view<float, 1>, rt::farray_view<float, 1>, std::int32_t, std::int32_t, std::int32_t,
           std::int32_t, std::int32_t, rt::farray_view<float, 3>, std::int32_t, rt::farray_view<std::int32_t, 1>,
           rt::farray_view<std::int32_t, 1>, std::int32_t, rt::farray_view<std::int32_t, 1>, std::int32_t,
           rt::farray_view<std::int32_t, 1>, std::string_view, std::int32_t, std::int32_t, std::int32_t,
           rt::text_ref errmes) {
  // Set before the stop because error_stop gets its text from errmes.view(); in the other order it
  // would be handed whatever the caller had left there.
  errmes = "E-ngs3c not built yet";
  termination::error_stop("NGS3C", errmes.view(), termination::prog_err_id);
}

// Apart from errmes, the arguments are values, string views and a pointer to const, so the message
// is the only output.
void zbiflg(std::string_view, std::string_view, std::int32_t, const std::int32_t*, std::string_view, std::int32_t,
            std::string_view, std::int32_t, std::string_view, std::int32_t, std::int32_t, rt::text_ref errmes) {
  errmes = "E-zbiflg not built yet";
  termination::error_stop("ZBIFLG", errmes.view(), termination::prog_err_id);
}
