// The nine routine families over the storage engine.
#include "model/program/storage/storage_families.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/program/storage/storage_engine.h"
#include "model/program/storage/storage_stops.h"
#include "solver/base/termination.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngcvsiz.h"
#include "solver/model/ngincf.h"

namespace {

using model_program::storage::array;
using model_program::storage::family;
namespace eng = model_program::storage;
namespace stops = model_program::stops;

// Reaches the model's arrays by number: a routine checks the number, then points a holder at the
// stored array, allocates and fills it, or releases it. The arrays live in the storage engine,
// while nbngcom1 keeps separate allocation flags that the update and release routines here
// maintain. The routines for whole families walk the numbers part by part, so that a stop can name
// the part at work. A stop may return to its caller, so the code after one must leave arrays and
// flags consistent.
constexpr std::int32_t block = 300;

// The division is exact at the edges: 300 gives 299 / 300 + 1 = 1 and 301 gives 2. A number below
// 1 would also land in part 1, so callers check the range first.
std::int32_t part_of(std::int32_t n) { return (n - 1) / block + 1; }
// Rounds up: 650 numbers give 949 / 300 = 3 parts, and an empty family gives 0, so loops over its
// parts do nothing.
std::int32_t parts(family f) { return (eng::family_size(f) + block - 1) / block; }

// The numbers of part p of family f that have an array, ascending.
template <class F>
void each_in_part(family f, std::int32_t p, F&& body) {
  // The last part may be short: part 3 of 650 numbers runs from 601 to 650.
  const std::int32_t last = std::min(p * block, eng::family_size(f));
  for (std::int32_t n = (p - 1) * block + 1; n <= last; ++n) {
    // Bodies dereference shape_of and find without a test, relying on this filter.
    if (eng::shape_of(f, n)) body(n);
  }
}

// Refuses a number outside the family ("SSCTP") or without an array in its
// part ("SSCTP2"); true when the number may be served.
bool served(family f, std::int32_t n, std::string_view routine, std::string_view message, rt::text_ref errmes) {
  if (n < 1 || n > eng::family_size(f)) {
    stops::refuse(stops::padded(routine), errmes, message, termination::user_err_id);
    return false;
  }
  // Comes after the range check because part_of needs a number of at least 1.
  if (!eng::shape_of(f, n)) {
    stops::refuse(stops::padded(stops::part_routine(routine, part_of(n))), errmes, message,
                  termination::user_err_id);
    return false;
  }
  return true;
}

// Points component <rank> of a holder at an array (an empty view when the
// array holds no storage).
template <class T, class H, class... M>
void point(H& h, array& a, int rank, M H::*... members) {
  // The fold at the end visits the members left to right, so k is the position of the member being
  // looked at. Rank 2 therefore selects the second member; the others keep whatever view they had.
  int k = 0;
  auto one = [&](auto H::*m) {
    ++k;
    if (k != rank) return;
    using V = std::remove_reference_t<decltype(h.*m)>;
    h.*m = eng::view_of<T, V::rank>(a, std::make_index_sequence<V::rank>{});
  };
  (one(members), ...);
}

// The members must be listed in order of rank, since point selects by position.
void point_real(ngbas1::tpcsvcrpointers& h, array& a, int rank) {
  using R = ngbas1::tpcsvcrpointers;
  point<float>(h, a, rank, &R::prvalues1, &R::prvalues2, &R::prvalues3, &R::prvalues4, &R::prvalues5,
               &R::prvalues6, &R::prvalues7);
}

void point_integer(ngbas1::tpcsvcipointers& h, array& a, int rank) {
  using I = ngbas1::tpcsvcipointers;
  point<std::int32_t>(h, a, rank, &I::pivalues1, &I::pivalues2, &I::pivalues3, &I::pivalues4, &I::pivalues5,
                      &I::pivalues6, &I::pivalues7);
}

// The fill value for an integer array: incfrl truncated toward zero; a
// value outside the 4-byte range cannot be stored.
bool integer_fill(float v, std::int32_t& out) {
  // The negated form also refuses a NaN, for which both comparisons are false. The test precedes
  // the cast because casting a float outside the target's range is undefined. Within it, 2.7 gives
  // 2 and -2.7 gives -2.
  if (!(v > -2147483649.0F && v < 2147483648.0F)) return false;
  out = static_cast<std::int32_t>(std::trunc(v));
  return true;
}

}  // namespace

namespace dv_c3 {

void ssctp(std::int32_t csno, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& /*cvdp*/,
           ngbas1::tpcsvcipointers& cvip, ngbas1::tpcscpointers& /*cscp*/, rt::text_ref errmes) {
  if (!served(family::coefficient, csno, "SSCTP", "E-Unexpected CSNO", errmes)) return;
  const auto* s = eng::shape_of(family::coefficient, csno);
  array& a = *eng::find(family::coefficient, csno);
  // Just one of the two holders changes, so a caller must read the one that matches the element
  // type.
  if (s->type == model_program::element::int4)
    point_integer(cvip, a, s->rank());
  else
    point_real(cvrp, a, s->rank());
}

}  // namespace dv_c3

namespace dv_c5 {

void ssal1c(bool doalloc, bool doinit, std::int32_t csno, std::int32_t /*mmnst*/,
            rt::farray_view<std::int32_t, 1> ssz, rt::text_ref errmes) {
  // The range is tested here and not through served, because a number without an array is passed
  // over quietly below instead of being refused.
  if (csno < 1 || csno > eng::family_size(family::coefficient)) {
    stops::refuse(stops::padded("SSAL1C"), errmes, "E-Unexpected CSNO", termination::user_err_id);
    return;
  }
  const std::string routine = stops::padded(stops::part_routine("SSAL1C", part_of(csno)));
  ngtarsz2("cs", csno, errmes);
  const auto* s = eng::shape_of(family::coefficient, csno);
  if (!s) return;  // no array here (a character-valued coefficient)
  const bool fill = doinit && ngincf.incflg != 0;
  std::int32_t ivalue = 0;
  // Tested before the allocation, so a refused fill value leaves no new array behind.
  if (fill && s->type == model_program::element::int4 && !integer_fill(ngincf.incfrl, ivalue)) {
    stops::refuse(routine, errmes, "E-Initial value outside the integer range", termination::user_err_id);
    return;
  }
  if (doalloc) {
    if (!eng::check_built_in(*s, ssz, routine, errmes)) return;
    if (eng::allocate(family::coefficient, csno, ssz, routine, errmes) != 0) {
      // Returning here also skips the fill: when the array was already allocated, its old contents
      // survive.
      stops::allocation_failed(routine, errmes);
      return;
    }
  }
  if (!fill) return;
  array& a = *eng::find(family::coefficient, csno);
  if (!a.allocated) return;  // never written through missing storage
  // The whole storage is filled, so a refill does not depend on the present set sizes in ssz.
  if (a.k == eng::kind::i4)
    std::fill(a.i.begin(), a.i.end(), ivalue);
  else
    std::fill(a.r.begin(), a.r.end(), ngincf.incfrl);
}

}  // namespace dv_c5

namespace dv_c6 {

void ssda1c(std::int32_t csno, rt::text_ref errmes) {
  auto& flag = nbngcom1::csisallocated;
  // The bound is the size of the flag table, which may exceed the family; this guards the read of
  // flag(csno).
  if (csno < 1 || csno > flag.size()) {
    stops::refuse(stops::padded("SSDA1C"), errmes, "E-Unexpected CSNO", termination::user_err_id);
    return;
  }
  if (!flag(csno)) return;
  if (csno > eng::family_size(family::coefficient)) {
    stops::refuse(stops::padded("SSDA1C"), errmes, "E-Unexpected CSNO", termination::user_err_id);
  } else {
    eng::release(family::coefficient, csno);
  }
  // Reached after the refusal above too, if that stop returns, so the flag does not stay set for a
  // number that has no array.
  flag(csno) = false;
}

}  // namespace dv_c6

namespace dv_u3 {

void ssutp(std::int32_t csno, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& /*cvdp*/,
           rt::text_ref errmes) {
  if (!served(family::update, csno, "SSUTP", "E-Unexpected CSNO", errmes)) return;
  point_real(cvrp, *eng::find(family::update, csno), eng::shape_of(family::update, csno)->rank());
}

}  // namespace dv_u3

namespace dv_u5 {

void ssaluc(std::int32_t /*mmnst*/, rt::farray_view<std::int32_t, 1> ssz, rt::text_ref errmes) {
  const family f = ngbas1::usedoubleu ? family::update_twin : family::update;
  // Twins share the numbers of the update arrays, so the part count of family::update serves both.
  for (std::int32_t p = 1; p <= parts(family::update); ++p) {
    const std::string routine = stops::padded(stops::part_routine("SSALUC", p));
    each_in_part(f, p, [&](std::int32_t csno) {
      if (eng::find(f, csno)->allocated) return;
      // This return leaves the lambda alone: if the stop returns, the loop goes on to the next
      // number.
      if (!eng::check_built_in(*eng::shape_of(f, csno), ssz, routine, errmes)) return;
      if (eng::allocate(f, csno, ssz, routine, errmes) != 0) stops::allocation_failed(routine, errmes);
    });
  }
  // Only an array that is there gets its flag (the stop may have returned).
  const std::int32_t last = std::min({nbngcom1::numcs, static_cast<std::int32_t>(nbngcom1::csiufm.size()),
                                      static_cast<std::int32_t>(nbngcom1::csucisallocated.size())});
  for (std::int32_t csno = 1; csno <= last; ++csno) {
    // Tests the arrays themselves, because an allocation above may have failed and returned.
    // Either form counts, whichever usedoubleu selected.
    if (nbngcom1::csiufm(csno) == 'y' &&
        (model_program::update_allocated(csno) || model_program::update_twin_allocated(csno))) {
      nbngcom1::csucisallocated(csno) = true;
    }
  }
}

}  // namespace dv_u5

namespace dv_u6 {

void ssdauc(rt::text_ref /*errmes*/) {
  for (std::int32_t p = 1; p <= parts(family::update); ++p) {
    each_in_part(family::update, p, [](std::int32_t csno) {
      eng::release(family::update, csno);
      // Both forms are released whatever usedoubleu says now, so changing it after the allocation
      // leaves no array behind.
      eng::release(family::update_twin, csno);
    });
  }
  const std::int32_t last = std::min(nbngcom1::numcs, static_cast<std::int32_t>(nbngcom1::csucisallocated.size()));
  for (std::int32_t csno = 1; csno <= last; ++csno) nbngcom1::csucisallocated(csno) = false;
}

}  // namespace dv_u6

namespace dv_v3 {

void ssvtp(std::int32_t vcno, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& /*cvdp*/,
           rt::text_ref errmes) {
  if (!served(family::variable, vcno, "SSVTP", "E-Unexpected VCNO", errmes)) return;
  point_real(cvrp, *eng::find(family::variable, vcno), eng::shape_of(family::variable, vcno)->rank());
}

}  // namespace dv_v3

namespace dv_v5 {

void ssalvc(std::int32_t /*mmnst*/, rt::farray_view<std::int32_t, 1> ssz, rt::text_ref errmes) {
  // Every set is sized by now: each one a fixed extent stands for must have
  // the size the program was built for.
  const std::string checker = stops::padded("SSALVC");
  for (const auto* rows : {&eng::state.model.coefficient_rows, &eng::state.model.variable_rows}) {
    for (const auto& row : *rows) {
      // Unlike the returns inside the lambdas, this one ends the routine, so a mismatch in any
      // row, even a coefficient's, means no variable array is allocated.
      if (!eng::check_built_in(row.s, ssz, checker, errmes)) return;
    }
  }
  for (std::int32_t p = 1; p <= parts(family::variable); ++p) {
    const std::string routine = stops::padded(stops::part_routine("SSALVC", p));
    each_in_part(family::variable, p, [&](std::int32_t vcno) {
      // Runs before the allocated test, hence also for arrays that are kept, but not for numbers
      // without an array.
      ngtarsz2("vc", vcno, errmes);
      if (eng::find(family::variable, vcno)->allocated) return;
      if (eng::allocate(family::variable, vcno, ssz, routine, errmes) != 0) stops::allocation_failed(routine, errmes);
    });
  }
}

}  // namespace dv_v5

namespace dv_v6 {

void ssdavc(rt::text_ref /*errmes*/) {
  for (std::int32_t p = 1; p <= parts(family::variable); ++p) {
    // Arrays that hold no storage are included, so the routine may be called before any allocation
    // or twice in a row.
    each_in_part(family::variable, p, [](std::int32_t vcno) { eng::release(family::variable, vcno); });
  }
}

}  // namespace dv_v6
