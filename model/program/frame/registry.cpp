// Look-ups in a model's routine tables.
#include "model/program/frame/registry.h"

#include <algorithm>

namespace frame {

// Scans in table order, so the first of equal names wins; null when none matches. The pointer
// refers to the table behind the span, not to a copy.
const routine_info* find_routine(const model_routines& m, std::string_view name) {
  auto it = std::find_if(m.routines.begin(), m.routines.end(), [&](const routine_info& r) { return r.name == name; });
  return it == m.routines.end() ? nullptr : &*it;
}

const block_info* find_block(const model_routines& m, std::string_view name) {
  auto it = std::find_if(m.blocks.begin(), m.blocks.end(), [&](const block_info& b) { return b.name == name; });
  return it == m.blocks.end() ? nullptr : &*it;
}

// Kind and number must both match: 'c' 11 and 'u' 11 are different arrays, a coefficient and its
// update array.
const array_shape* find_shape(const model_routines& m, char kind, std::int32_t number) {
  auto it = std::find_if(m.shapes.begin(), m.shapes.end(),
                         [&](const array_shape& a) { return a.kind == kind && a.number == number; });
  return it == m.shapes.end() ? nullptr : &*it;
}

}  // namespace frame
