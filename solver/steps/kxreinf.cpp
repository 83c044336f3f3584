/*
 * Translates the argument sets of one model object into the per-dimension arrays that describe a
 * report header. Each dimension goes through the object's list of set numbers to the set tables,
 * and unused dimensions are filled so that they do no harm.
 */
#include "solver/steps/kxreinf.h"

#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"

void kxreinf(std::int32_t acdim, std::int32_t setstartpos, std::int32_t /*dimsetnoarray*/,
             rt::farray_view<std::int32_t, 1> setnoarray, std::int32_t /*dimsetarrays*/,
             rt::farray_view<std::int32_t, 1> setsizearray, rt::text_array_view setnamearray,
             rt::text_array_view setelementstatusarray, rt::farray_view<std::int32_t, 1> setelementaddressarray,
             std::int32_t dimoutputarrays, rt::farray_view<std::int32_t, 1> hadimsizes, rt::text_array_view hasetnames,
             rt::farray_view<std::int32_t, 1> hasetnumbers, rt::text_array_view haelementstatus,
             rt::farray_view<std::int32_t, 1> haelementaddress, rt::farray_view<std::int32_t, 1> haelementnumbers,
             rt::text_ref errmes) {
  kx_callinfo::scope ci("KXREINF");
  // The loop is bounded by dimoutputarrays, so without this test the last sets would be dropped
  // unnoticed.
  if (dimoutputarrays < acdim) {
    kx_output::kx_to_out_1('t', 0,
                           "ACDIM=" + std::to_string(acdim) + ", DimOutputArrays=" + std::to_string(dimoutputarrays));
    errmes = "E-DimOutputArrays too small";
    termination::error_stop("KXREINF", errmes, termination::kInternalError);
    return;
  }
  for (std::int32_t i = 1; i <= dimoutputarrays; ++i) {
    if (i <= acdim) {
      // With setstartpos 3, dimension 1 reads setnoarray(3) and dimension 2 reads setnoarray(4).
      const std::int32_t s = setnoarray(setstartpos + i - 1);
      hadimsizes(i) = setsizearray(s);
      hasetnames(i) = setnamearray(s).view();
      // This is the dimension's own position, not the set number s.
      hasetnumbers(i) = i;
      haelementstatus(i) = setelementstatusarray(s).view().substr(0, 1);
      haelementaddress(i) = setelementaddressarray(s);
    } else {
      // Size 1 leaves the product of the dimension sizes unchanged.
      hadimsizes(i) = 1;
      hasetnames(i).blank();
      hasetnumbers(i) = 0;
      haelementstatus(i) = "u";
      haelementaddress(i) = 0;
    }
    haelementnumbers(i) = 0;
  }
}
