/*
 * Copies one rank's worth of views out of three holders (float, double and integer) and hands them
 * back as one-dimensional views over the same storage. The rank picks a switch case, flat reshapes
 * the three members of that rank, and the results reach the caller's references together at the
 * end.
 */
#include "solver/model/array_utils.h"

#include "solver/base/termination.h"

namespace array_utils {
namespace {

// Keeps the data pointer and total element count and drops the shape, so a 3 by 4 by 2 array
// becomes 24 elements numbered from 1, whatever its lower bounds were.
template <class T, int R>
rt::farray_view<T, 1> flat(const rt::farray_view<T, R>& a) {
  return rt::farray_view<T, 1>(a.data(), a.size());
}

}  // namespace

void flatten_ptr_array(const ngbas1::tpcsvcrpointers& cvrp, const ngbas1::tpcsvcdpointers& cvdp,
                       const ngbas1::tpcsvcipointers& cvip, rt::farray_view<float, 1>& r_ptr,
                       rt::farray_view<double, 1>& d_ptr, rt::farray_view<std::int32_t, 1>& i_ptr,
                       std::int32_t pointerdim) {
  // Gathered in locals first, so the caller's views change only after a valid rank has been found.
  rt::farray_view<float, 1> r;
  rt::farray_view<double, 1> d;
  rt::farray_view<std::int32_t, 1> i;
  // The member name carries the rank, so it cannot be computed at run time and each rank needs its
  // own case.
  switch (pointerdim) {
    case 1: r = flat(cvrp.prvalues1); d = flat(cvdp.pdvalues1); i = flat(cvip.pivalues1); break;
    case 2: r = flat(cvrp.prvalues2); d = flat(cvdp.pdvalues2); i = flat(cvip.pivalues2); break;
    case 3: r = flat(cvrp.prvalues3); d = flat(cvdp.pdvalues3); i = flat(cvip.pivalues3); break;
    case 4: r = flat(cvrp.prvalues4); d = flat(cvdp.pdvalues4); i = flat(cvip.pivalues4); break;
    case 5: r = flat(cvrp.prvalues5); d = flat(cvdp.pdvalues5); i = flat(cvip.pivalues5); break;
    case 6: r = flat(cvrp.prvalues6); d = flat(cvdp.pdvalues6); i = flat(cvip.pivalues6); break;
    case 7: r = flat(cvrp.prvalues7); d = flat(cvdp.pdvalues7); i = flat(cvip.pivalues7); break;
    case 8: r = flat(cvrp.prvalues8); d = flat(cvdp.pdvalues8); i = flat(cvip.pivalues8); break;
    case 9: r = flat(cvrp.prvalues9); d = flat(cvdp.pdvalues9); i = flat(cvip.pivalues9); break;
    case 10: r = flat(cvrp.prvalues10); d = flat(cvdp.pdvalues10); i = flat(cvip.pivalues10); break;
    case 11: r = flat(cvrp.prvalues11); d = flat(cvdp.pdvalues11); i = flat(cvip.pivalues11); break;
    case 12: r = flat(cvrp.prvalues12); d = flat(cvdp.pdvalues12); i = flat(cvip.pivalues12); break;
    case 13: r = flat(cvrp.prvalues13); d = flat(cvdp.pdvalues13); i = flat(cvip.pivalues13); break;
    case 14: r = flat(cvrp.prvalues14); d = flat(cvdp.pdvalues14); i = flat(cvip.pivalues14); break;
    default:
      termination::error_stop("flatten_ptr_array", "Pointer Dim to large for Cflatten",
                              termination::kInternalError);
      // Leaves before the assignments below, so a bad rank never replaces the caller's views with
      // empty ones.
      return;
  }
  r_ptr = r;
  d_ptr = d;
  i_ptr = i;
}

}  // namespace array_utils
