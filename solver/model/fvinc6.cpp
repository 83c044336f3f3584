// Allocation of the subset-map store and its 4-byte copies.
#include "solver/model/fvinc6.h"

#include "solver/model/alloc_protocol.h"
#include "solver/model/nbngcom1.h"

namespace fvinc6 {

namespace ap = alloc_protocol;

void allssm(std::string_view action, std::int64_t n1, rt::text_ref errmes) {
  constexpr std::string_view name = "ALLSSM";
  const ap::action act = ap::parse_action(action);
  if (act == ap::action::d) {
    ap::free_or_stop(name, ssmp, errmes);
  } else if (act != ap::action::p) {
    ap::unexpected_action(name);
  }
  dssmp = n1;
  ap::allocate_or_stop(name, ssmp, dssmp, errmes);
  ssmp.fill(0);
}

void deallssi4() {
  ssmpi4.deallocate();
  nbngcom1::ssmpsti4.deallocate();
  nbngcom1::ssiosi4.deallocate();
}

}  // namespace fvinc6
