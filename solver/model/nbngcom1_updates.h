// The update table: one entry per update statement, numbered by the igtbn of
// its statement, and the pool of the numbers each update carries (update u
// owns the udncvi(u) entries after those of updates 1 .. u-1).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace nbngcom1 {

inline std::int32_t numud = 0, mmnud = 0;
// Coefficient changed, number of pool entries, where they begin, kind;
// udastp and udlscs are kept for the translator's own use.
inline rt::farray<std::int32_t, 1> udlscn, udncvi, udcvip;
inline rt::farray<char, 1> udtp, udastp;
inline rt::farray<rt::ftext<12>, 1> udlscs;

// The pool has two capacity names, one per routine that sizes it; they are
// one variable, so they can never disagree.
inline std::int32_t dimudcvi = 0;
inline std::int32_t& mmncvu = dimudcvi;
inline rt::farray<std::int32_t, 1> udcvi;

// Allocates all six columns at n1 entries.
void allud(std::int32_t n1, rt::text_ref errmes);
// Allocates the pool at n1 entries.
void alludcvi(std::int32_t n1, rt::text_ref errmes);
// Reallocating resize of the six columns: "d" frees them first, then all
// are made at desval; nothing is kept.
void nbalud(std::string_view action, std::int32_t desval, rt::text_ref errmes);
// Keeping resize of the pool.
void nbacvu(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);

inline void reset_updates() {
  numud = mmnud = dimudcvi = 0;
  for (auto* a : {&udlscn, &udncvi, &udcvip, &udcvi}) a->deallocate();
  udtp.deallocate();
  udastp.deallocate();
  udlscs.deallocate();
}

}  // namespace nbngcom1
