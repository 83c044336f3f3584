#include "solver/lu/equation_scaling.h"

#include <string>

#include "solver/base/termination.h"

namespace {
void not_built_yet(std::string_view name, rt::text_ref errmes) {
  errmes = "E-" + std::string(name) + " not built yet";
  termination::error_stop(name, errmes.view(), termination::prog_err_id);
}
}  // namespace

void ngsim2(std::int32_t /*mmdebg*/, rt::farray_view<std::int32_t, 1> /*debg*/, std::int32_t /*mmnrow*/,
            std::int32_t /*totrow*/, std::int32_t /*lhsnz*/, std::int32_t /*dsimrw*/, std::int32_t /*mmnz*/,
            std::int32_t /*mmnz1*/, std::int32_t /*mmnz2*/, std::int32_t /*kstepa*/, std::int32_t /*kmstsl*/,
            std::int32_t /*ksinta*/, std::int32_t /*dscal*/, rt::farray_view<float, 1> /*rscal*/,
            rt::farray_view<float, 1> /*cscal*/, rt::farray_view<float, 1> /*eqcoef*/,
            rt::farray_view<std::int32_t, 1> /*eqrow*/, rt::farray_view<std::int32_t, 1> /*eqcol*/,
            rt::farray_view<float, 1> /*simrw*/, rt::text_ref errmes) {
  not_built_yet("NGSIM2", errmes);
}
