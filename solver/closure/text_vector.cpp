/*
 * Reads a text array into a flat vector by way of rwr7tx and reports how many values the sizes
 * come to.
 */
#include "solver/closure/text_vector.h"

#include "solver/base/farray.h"
#include "solver/base/kx_callinfo.h"
#include "solver/print/rwr7tx.h"

void read_text_vector(std::int32_t unit, std::span<float> vect, std::string_view dvname, std::int64_t& nvalues,
                      bool& doneok, rt::text_ref errmes) {
  kx_callinfo::scope ci("RDTXVEC");
  doneok = false;
  nvalues = 0;
  // The sizes come from the file; the values go only into the vector.
  const std::int32_t ones[7] = {1, 1, 1, 1, 1, 1, 1};
  const std::int32_t zeros[7] = {0, 0, 0, 0, 0, 0, 0};
  std::int32_t n[7] = {1, 1, 1, 1, 1, 1, 1};
  float unused = 0;
  rt::ftext<3> dftopt;
  rwr7tx("r", unit, "v", false, false, 0, ones, rt::farray_view<float, 1>(&unused, 1), ones,
         static_cast<std::int32_t>(vect.size()), dvname,
         rt::farray_view<float, 1>(vect.data(), static_cast<std::int64_t>(vect.size())), 1, n, dftopt, ",", false, 0,
         true, false, "", zeros, zeros, rwr7tx_sets{}, true, doneok, false, "", "", errmes);
  // The seven sizes are multiplied in 64 bits: 3 by 4, with the other five at 1, gives 12. This
  // happens after a failed read as well, so a caller must look at doneok before using the number.
  nvalues = 1;
  for (std::int32_t k : n) nvalues *= k;
}
