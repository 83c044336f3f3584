// Variants of the allocation protocol shared by the model tables: marking
// the entries a keeping resize did not keep, and the keeping resizes that
// take only "p" and "d".
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/lu/alloc_protocol.h"

namespace table_growth {

// Columns whose entries mean something from the start (a done flag, a "not
// computed yet" marker) give the new entries that meaning instead of leaving
// them undefined. With "d" the entries past old_capacity get `marker`; with
// any other code nothing was kept, so every entry gets it.
template <class T>
void mark_new_entries(std::string_view action, std::int32_t old_capacity, rt::farray<T, 1>& a, const T& marker) {
  std::int64_t from = 1;
  if (alloc_protocol::parse_action(action) == alloc_protocol::action::d)
    from = std::clamp<std::int64_t>(old_capacity, 0, a.size()) + 1;
  for (std::int64_t k = from; k <= a.size(); ++k) a(k) = marker;
}

// A keeping resize that knows only "p" and "d" ("dnc" included, anything
// else is an unexpected action). `grow_only`: "d" with desval not above the
// capacity returns at once, before the code is looked at.
template <class... A>
void resize_p_or_d(std::string_view routine, std::string_view action, std::int32_t desval, std::int32_t minval,
                   std::int32_t& capacity, rt::text_ref errmes, bool grow_only, A&... arrays) {
  const auto act = alloc_protocol::parse_action(action);
  if (grow_only && act != alloc_protocol::action::p && desval <= capacity) return;
  if (act != alloc_protocol::action::p && act != alloc_protocol::action::d) alloc_protocol::unexpected_action(routine);
  alloc_protocol::keeping_resize(routine, action, desval, minval, capacity, errmes, arrays...);
}

}  // namespace table_growth
