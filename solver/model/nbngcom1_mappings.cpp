// The set-mapping table: lookup by the identifying triple and its allocators.
#include "solver/model/nbngcom1_mappings.h"

#include <algorithm>

#include "solver/lu/alloc_protocol.h"
#include "solver/model/table_growth.h"

namespace nbngcom1 {

void findmfnumber(std::int32_t domainsetno, std::int32_t codomainsetno, std::string_view neededfor, bool& found,
                  std::int32_t& mfno, rt::text_ref /*errmes*/) {
  found = false;
  mfno = 0;
  for (std::int32_t m = 1; m <= nummf; ++m) {
    if (mfdomain(m) == domainsetno && mfcodomain(m) == codomainsetno &&
        rt::text_equal(std::string_view(&mfneededforngorfv(m), 1), neededfor)) {
      found = true;
      mfno = m;
      return;
    }
  }
}

void nbalmf(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  // Grow-only: asking for no more room than there is changes nothing.
  if (alloc_protocol::parse_action(action) != alloc_protocol::action::p && desval <= mmnmf) return;
  const std::int32_t old = mmnmf;
  // mfskippos grows with the rest, so that a mapping added past the old
  // capacity is marked "not computed yet" rather than read out of bounds.
  alloc_protocol::keeping_resize("NBALMF", action, desval, minval, mmnmf, errmes, mfdomain, mfcodomain,
                                 mfneededforngorfv, mfneededhere, mfpostsim, mfvalueschecked, mfskippos);
  table_growth::mark_new_entries(action, old, mfskippos, -1);
}

void ngallmf(std::string_view action, std::int32_t n1, rt::text_ref errmes) {
  const std::int32_t n = std::max(n1, 1);
  nbalmf(action, n, n, errmes);
  const auto act = alloc_protocol::parse_action(action);
  if (act != alloc_protocol::action::p && act != alloc_protocol::action::d)
    alloc_protocol::unexpected_action("NGALLMF");
  // The resize made mfskippos at the capacity; made afresh, every mapping
  // is not computed yet.
  mfskippos.fill(-1);
}

void ngallmfval(std::string_view action, std::int32_t n1, rt::text_ref errmes) {
  alloc_protocol::pool_allocate("NGALLMFVAL", action, n1, dimmfvaluesarray, topmfvaluesarray, -1, errmes,
                                mfvaluesarray);
}

}  // namespace nbngcom1
