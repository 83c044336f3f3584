// One coefficient's vector in the typed value store.
#include "solver/model/nbngcom1_typed_store.h"

#include <string>

#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1_coefvar.h"
#include "solver/model/nbngcom1_sets.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcvsiz.h"
#include "solver/model/ngincf.h"

namespace nbngcom1 {

namespace {

constexpr std::string_view routine = "ALL1FVVec";

[[noreturn]] void expect_allocated(rt::text_ref errmes) {
  model_stops::stop(routine, errmes, "E-Expect ThisCSNO to be allocated", termination::prog_err_id);
}

// Frees the coefficient's vector in the store of its value type.
void free_vector(std::int32_t c, rt::text_ref errmes) {
  switch (cstp(c)) {
    case 'r':
      if (ngbas1::usedoublec)
        alloc_protocol::free_or_stop(routine, fvdoublevectargetarr(c).vec, errmes);
      else
        alloc_protocol::free_or_stop(routine, fvsinglevectargetarr(c).vec, errmes);
      break;
    case 'i':
      alloc_protocol::free_or_stop(routine, fvintvectargetarr(c).vec, errmes);
      break;
    case 's':
      alloc_protocol::free_or_stop(routine, fvcharvectargetarr(c).vec, errmes);
      break;
    default:
      termination::fatal_stop(routine, errmes.view(), termination::kDeallocationError, -1);
  }
}

// Fills the vector with the initial value when filling is switched on.
// Integers take the value truncated toward zero; strings are not filled.
void fill_vector(std::int32_t c) {
  if (ngincf.incflg == 0) return;
  if (cstp(c) == 'r') {
    if (ngbas1::usedoublec)
      fvdoublevectargetarr(c).vec.fill(static_cast<double>(ngincf.incfrl));
    else
      fvsinglevectargetarr(c).vec.fill(ngincf.incfrl);
  } else if (cstp(c) == 'i') {
    fvintvectargetarr(c).vec.fill(static_cast<std::int32_t>(ngincf.incfrl));
  }
}

// Makes the vector (real and integer coefficients) and sets the extents and
// position steps of the coefficient's arguments.
void make_vector(std::int32_t c, rt::text_ref errmes) {
  std::int64_t n = 0;
  ngcvsizi8("cs", c, n, errmes);
  const char tp = cstp(c);
  if (tp == 'r' || tp == 'i') {
    if (tp == 'i')
      alloc_protocol::allocate_or_stop(routine, fvintvectargetarr(c).vec, n, errmes);
    else if (ngbas1::usedoublec)
      alloc_protocol::allocate_or_stop(routine, fvdoublevectargetarr(c).vec, n, errmes);
    else
      alloc_protocol::allocate_or_stop(routine, fvsinglevectargetarr(c).vec, n, errmes);
    csisallocated(c) = true;
    cssize(c) = n;
  }
  const std::int32_t nind = csnind(c);
  for (std::int32_t k = 1; k <= nind; ++k) {
    csdim(c, k) = ssz(csstn(csstnp(c) + k - 1));
    csmult(c, k) = k == 1 ? 1 : csmult(c, k - 1) * static_cast<std::int64_t>(csdim(c, k - 1));
  }
  // The slots beyond the arguments repeat the last step (1 for a scalar).
  for (std::int32_t k = nind + 1; k <= maxargs; ++k) {
    csdim(c, k) = 1;
    csmult(c, k) = nind > 0 ? csmult(c, nind) : 1;
  }
}

}  // namespace

void all1fvvec(std::string_view action, bool doalloc, bool doinit, std::int32_t thiscsno, rt::text_ref errmes) {
  const auto act = alloc_protocol::parse_action(action);
  if (act != alloc_protocol::action::p && act != alloc_protocol::action::d)
    model_stops::stop(routine, errmes, "E-Unexpected ACTION: " + std::string(action), termination::prog_err_id);
  const std::int32_t c = thiscsno;
  if (act == alloc_protocol::action::d) {
    if (csisallocated(c)) {
      free_vector(c, errmes);
      csisallocated(c) = false;
    } else if (!doalloc) {
      expect_allocated(errmes);
    }
    // Without doalloc "d" only frees.
    if (!doalloc) return;
  } else if (doalloc) {
    if (csisallocated(c)) return;
  } else {
    if (!csisallocated(c)) expect_allocated(errmes);
    if (doinit) fill_vector(c);
    return;
  }
  make_vector(c, errmes);
  if (doinit) fill_vector(c);
}

}  // namespace nbngcom1
