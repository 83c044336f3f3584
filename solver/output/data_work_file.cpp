#include "solver/output/data_work_file.h"

#include <algorithm>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/har/direct_access_vectors.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcvsiz.h"
#include "solver/model/updated_copies.h"

void ngwdwk(std::int32_t dwkun, bool pcshm, std::int32_t /*mmrdr*/, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGWDWK");
  constexpr std::string_view routine = "NGWDWK";
  namespace t = nbngcom1;
  if (fvinc1::echo1) kx_output::kx_to_out_1('t', 0, R"(\\n (Writing the Data Work file.))");
  if (!pcshm) model_stops::stop(routine, errmes, "E-Expect PCSHM to be true", termination::prog_err_id);
  const std::int32_t n = std::min<std::int32_t>(t::numcs, static_cast<std::int32_t>(t::dwkpos.size()));
  for (std::int32_t csno = 1; csno <= n; ++csno) {
    if (t::dwkpos(csno) < 1) continue;
    if (t::csow(csno)) model_stops::stop(routine, errmes, "E-Expect CSOW false", termination::prog_err_id);
    // The rank is looked at before the values are reached: the holders end
    // at rank 14, so a wider coefficient must get this message, not a
    // failure in the flattening.
    std::int32_t pointerdim = 0;
    ngptrdim("cs", csno, pointerdim, errmes);
    if (pointerdim > 11) {
      model_stops::stop(routine, errmes, "E-Not implemented for PointerDim > 11", termination::prog_err_id);
    }
    const flat_values v = current_values(csno, errmes);
    std::int64_t size = 0;
    ngcvsizi8("cs", csno, size, errmes);
    // Only the precision the coefficients are held in reaches the file.
    const bool d = ngbas1::usedoublec;
    wrvda(dwkun, t::dwkpos(csno), size, !d, d ? 1 : size, {v.single.data(), static_cast<std::size_t>(v.single.size())}, d,
          d ? size : 1, {v.dbl.data(), static_cast<std::size_t>(v.dbl.size())}, errmes);
  }
}
