// Stands in for the closure check by argument types in the set-up tests
// until the check itself is part of the library: one line that shows where
// its report goes.
#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/kx_output.h"
#include "solver/base/text_array.h"

void enecl(std::int32_t, std::int32_t, rt::text_array_view, rt::farray_view<std::int32_t, 1>,
           rt::farray_view<std::int32_t, 1>, std::int32_t, rt::farray_view<std::int32_t, 1>, std::int32_t,
           std::int32_t, rt::text_array_view, rt::farray_view<std::int32_t, 1>, rt::farray_view<char, 1>,
           std::int32_t, rt::farray_view<std::int32_t, 1>, std::int32_t, std::int32_t, rt::text_array_view,
           rt::farray_view<std::int32_t, 1>, rt::farray_view<std::int32_t, 1>, rt::farray_view<std::int32_t, 1>,
           std::int32_t, std::int32_t, rt::farray_view<std::int32_t, 1>, std::int32_t,
           rt::farray_view<std::int32_t, 1>, rt::text_ref) {
  kx_output::kx_to_out_1('t', 0, "(closure check report)");
}
