// Sizes of the arrays of coefficients and variables.
#include "solver/model/ngcvsiz.h"

#include <algorithm>

#include "solver/model/model_stops.h"
#include "solver/model/nbngcom1.h"

void ngcvsizi8(std::string_view csvctp, std::int32_t csvcno, std::int64_t& size, rt::text_ref errmes) {
  constexpr std::string_view routine = "NGCVSIZI8";
  namespace t = nbngcom1;
  const std::string_view kind = rt::trim(csvctp);
  std::int32_t nind = 0, start = 0;
  const rt::farray<std::int32_t, 1>* pool = nullptr;
  if (kind == "cs") {
    if (csvcno < 1 || csvcno > t::numcs) model_stops::stop(routine, errmes, "E - csno out of range", termination::prog_err_id);
    nind = t::csnind(csvcno), start = t::csstnp(csvcno), pool = &t::csstn;
  } else if (kind == "vc") {
    if (csvcno < 1 || csvcno > t::numvc) model_stops::stop(routine, errmes, "E - vcno out of range", termination::prog_err_id);
    nind = t::vcnind(csvcno), start = t::vcstnp(csvcno), pool = &t::vcstn;
  } else {
    model_stops::stop(routine, errmes, "E-bad csvctp (cs/vc)", termination::prog_err_id);
  }
  size = 1;
  for (std::int32_t k = 1; k <= std::min(nind, 7); ++k) {
    const std::int32_t n = t::ssz((*pool)(start + k - 1));
    if (n < 0) model_stops::stop(routine, errmes, "E-Set size should not be negative", termination::prog_err_id);
    size *= n;
  }
  if (kind == "cs" && t::cstp(csvcno) == 's') size *= t::cschlen(csvcno);
}

void ngptrdim(std::string_view /*csvctp*/, std::int32_t /*csvcno*/, std::int32_t& /*pointerdim*/,
              rt::text_ref errmes) {
  model_stops::not_built("NGPTRDIM", errmes);
}

std::int64_t ngcsmr(std::int32_t /*csno*/, rt::text_ref errmes) {
  model_stops::stop("NGCSMR", errmes, "E-NGCSMR is not available in this program", termination::prog_err_id);
}
