/*
 * Refuses a model with complementarities, then checks that the letters fit and resets letters and
 * counts.
 */
#include "solver/sim/ngcpbc.h"

#include <string_view>

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/model/fvcomp.h"

void ngcpbc(std::int32_t /*numvc*/, rt::text_array_view /*vcnam*/, rt::farray_view<char, 1> /*vcstat*/,
            std::int32_t numcvc, rt::text_array_view /*cvcnam*/, rt::farray_view<std::int32_t, 1> cvcncp,
            rt::farray_view<std::int32_t, 1> excmp, rt::farray_view<std::int32_t, 1> endcmp, std::int32_t dsubset,
            rt::farray_view<char, 1> subset, bool /*iscmdf*/, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGCPBC";
  kx_callinfo::scope ci(kRname);
  auto internal = [&](std::string_view m) {
    errmes = m;
    termination::error_stop(kRname, errmes.view(), termination::prog_err_id);
  };
  // This comes before any assignment, so a refused model leaves the caller's arrays as they were.
  if (fvcomp::numcp > 0) return internal("E-NGCPBC not built yet");
  // Nothing is fixed yet: every component unspecified, no counts, so that
  // the closure statements start from nothing.
  std::int64_t ncol = 0;
  // The sum is kept in 64 bits so that it cannot wrap before the comparison. Variables of 2 and 3
  // components with `dsubset` 4 give 5 and stop; a sum that passes fits the 32-bit loop below.
  for (std::int32_t k = 1; k <= numcvc; ++k) ncol += cvcncp(k);
  if (ncol > dsubset) return internal("E-Too many components for SUBSET");
  for (std::int32_t c = 1; c <= static_cast<std::int32_t>(ncol); ++c) subset(c) = 'u';
  for (std::int32_t k = 1; k <= numcvc; ++k) excmp(k) = endcmp(k) = 0;
}
