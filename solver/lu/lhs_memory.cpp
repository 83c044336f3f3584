#include "solver/lu/lhs_memory.h"

#include <string>

#include "solver/base/termination.h"

namespace {
void not_built_yet(std::string_view name, rt::text_ref errmes) {
  errmes = "E-" + std::string(name) + " not built yet";
  termination::error_stop(name, errmes.view(), termination::prog_err_id);
}
}  // namespace

void ngcmnz(bool /*pgdsim*/, bool /*autacc*/, bool /*svef*/, std::int32_t /*nsint*/, bool /*use48*/, bool /*rcpu*/,
            std::int32_t /*totrow*/, std::int32_t /*e2kun*/, std::int32_t /*mmdebg_loc*/,
            rt::farray_view<std::int32_t, 1> /*debg_loc*/, rt::text_ref errmes) {
  not_built_yet("NGCMNZ", errmes);
}

void ngtzz1(std::string_view /*caller*/, std::int32_t /*mmnz1*/, std::int32_t /*mmnz*/, bool /*ecshm*/,
            rt::text_ref errmes) {
  not_built_yet("NGTZZ1", errmes);
}

void nbinz(std::string_view /*type*/, std::int32_t /*mainun*/, bool /*iswkun*/, std::int32_t /*wkun*/,
           std::string_view /*psect*/, std::int32_t /*mmnz*/, std::string_view /*dname*/, std::int32_t /*actnz*/,
           bool /*smwrok*/, rt::text_ref errmes) {
  not_built_yet("NBINZ", errmes);
}
