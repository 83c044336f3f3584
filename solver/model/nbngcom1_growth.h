// Marking the entries that a keeping resize did not keep. Columns whose
// entries mean something from the start (a done flag, a "not computed yet"
// marker) give the new entries that meaning instead of leaving them
// undefined.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/model/alloc_protocol.h"

namespace nbngcom1_growth {

// With "d" the entries past old_capacity get `marker`; with any other code
// nothing was kept, so every entry gets it.
template <class T>
void mark_new_entries(std::string_view action, std::int32_t old_capacity, rt::farray<T, 1>& a, const T& marker) {
  std::int64_t from = 1;
  if (alloc_protocol::parse_action(action) == alloc_protocol::action::d)
    from = std::clamp<std::int64_t>(old_capacity, 0, a.size()) + 1;
  for (std::int64_t k = from; k <= a.size(); ++k) a(k) = marker;
}

}  // namespace nbngcom1_growth
