// Allocation of the subset-map store and its 4-byte copies.
#include "solver/model/fvinc6.h"

#include "solver/base/conversions.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/nbngcom1.h"

namespace fvinc6 {

namespace ap = alloc_protocol;

// Leaves nssmp as it stands, so the caller sets the entries in use again after filling the new,
// zeroed map.
void allssm(std::string_view action, std::int64_t n1, rt::text_ref errmes) {
  constexpr std::string_view name = "ALLSSM";
  if (ap::frees_first(name, action)) ap::free_or_stop(name, ssmp, errmes);
  dssmp = n1;
  ap::allocate_or_stop(name, ssmp, dssmp, errmes);
  ssmp.fill(0);
}

void setupssi4(rt::text_ref errmes) {
  constexpr std::string_view name = "SetupSSI4";
  // Freed first, since the allocations below stop on an array that already exists; this lets the
  // copies be rebuilt.
  deallssi4();
  kxi8toi4(dssmp, dssmpi4, errmes);
  kxi8toi4(nssmp, nssmpi4, errmes);
  ap::allocate_or_stop(name, ssmpi4, dssmpi4, errmes);
  ap::allocate_or_stop(name, nbngcom1::ssmpsti4, std::int64_t{nbngcom1::mmnss} + 1, errmes);
  ap::allocate_or_stop(name, nbngcom1::ssiosi4, nbngcom1::mmnss, errmes);
  // Runs one past numss because each start also ends the map before it: maps of 2 and 3 entries
  // give starts 1, 3, 6. Entries beyond those in use are not copied.
  for (std::int32_t i = 1; i <= nbngcom1::numss + 1; ++i) kxi8toi4(nbngcom1::ssmpst(i), nbngcom1::ssmpsti4(i), errmes);
  for (std::int32_t i = 1; i <= nbngcom1::numss; ++i) kxi8toi4(nbngcom1::ssios(i), nbngcom1::ssiosi4(i), errmes);
  for (std::int32_t i = 1; i <= nssmpi4; ++i) kxi8toi4(ssmp(i), ssmpi4(i), errmes);
}

void deallssi4() {
  ssmpi4.deallocate();
  nbngcom1::ssmpsti4.deallocate();
  nbngcom1::ssiosi4.deallocate();
}

}  // namespace fvinc6
