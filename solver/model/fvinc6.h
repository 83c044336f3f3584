// The subset-map store: the maps of all subsets into their big sets, one
// after another (entry nbngcom1::ssmpst(ss) + i - 1 is the position in the
// big set of element i of subset ss), in 8-byte integers, and when wanted a
// 4-byte copy for the routines that take 4-byte integers.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace fvinc6 {

inline std::int64_t dssmp = 0;  // allocated size of ssmp
inline std::int64_t nssmp = 0;  // entries in use
inline rt::farray<std::int64_t, 1> ssmp;

inline std::int32_t dssmpi4 = 0, nssmpi4 = 0;
inline rt::farray<std::int32_t, 1> ssmpi4;

// "p": dssmp := n1 and ssmp made with n1 entries, all 0. "d": ssmp freed
// (24300 when not allocated), then as "p". Contents are never kept.
void allssm(std::string_view action, std::int64_t n1, rt::text_ref errmes);

// Frees the three 4-byte copies where they are allocated; never fails.
void deallssi4();

inline void reset_state() {
  dssmp = nssmp = 0;
  ssmp.deallocate();
  dssmpi4 = nssmpi4 = 0;
  ssmpi4.deallocate();
}

}  // namespace fvinc6
