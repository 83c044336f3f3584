// The in-memory store of element names: short names of 12 characters and
// long names of 40, indexed by element position (each set's names one run
// from its nbngcom1::stadd entry); `mmel` is its capacity. Beside it the
// stack of integer element values used while sets are built from integers.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace fvinc3 {

inline std::int32_t mmel = 0;
// The capacity as an 8-byte integer, kept by the readers that need it.
inline std::int64_t mmeli8 = 0;
inline rt::farray<rt::ftext<12>, 1> stel;
inline rt::farray<rt::ftext<40>, 1> longstel;

inline std::int32_t dim_iins_values_stack = 0;
inline rt::farray<std::int32_t, 1> iins_values_stack;

// "p": mmel := max(n1, 1), both name stores made with mmel blank names.
// "d": both freed (24300 when not allocated), then as "p"; contents are not
// kept - a caller that grows the store copies its names out and back.
void allel(std::string_view action, std::int32_t n1, rt::text_ref errmes);

// "p": the stack made with desval entries. "d": grown keeping its entries,
// at minval when desval entries cannot be had (entries past minval are
// dropped when minval is below the old size).
void ngaiinsvsk(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);

inline void reset_state() {
  mmel = 0;
  mmeli8 = 0;
  stel.deallocate();
  longstel.deallocate();
  dim_iins_values_stack = 0;
  iins_values_stack.deallocate();
}

}  // namespace fvinc3
