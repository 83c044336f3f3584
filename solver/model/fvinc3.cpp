// Allocation of the element-name stores and the integer-element stack.
#include "solver/model/fvinc3.h"

#include <algorithm>

#include "solver/lu/alloc_protocol.h"

namespace fvinc3 {

namespace ap = alloc_protocol;

void allel(std::string_view action, std::int32_t n1, rt::text_ref errmes) {
  constexpr std::string_view name = "ALLEL ";
  if (ap::frees_first(name, action)) {
    ap::free_or_stop(name, stel, errmes);
    ap::free_or_stop(name, longstel, errmes);
  }
  mmel = std::max(n1, 1);
  mmeli8 = mmel;
  ap::allocate_or_stop(name, stel, mmel, errmes);
  ap::allocate_or_stop(name, longstel, mmel, errmes);
  stel.fill(rt::ftext<12>());
  longstel.fill(rt::ftext<40>());
}

void ngaiinsvsk(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  constexpr std::string_view name = "NBAIINSVSK";
  // Only "p" and "d": the stack has no resize that drops its entries.
  (void)ap::frees_first(name, action);
  ap::keeping_resize(name, action, desval, minval, dim_iins_values_stack, errmes, iins_values_stack);
}

}  // namespace fvinc3
