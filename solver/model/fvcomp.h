// The complementarity tables: 11 integer and 2 real attributes, a name of
// 63 characters and two tolerances per complementarity. The table file's
// reader fills the integers and names, the complementarity routines the
// rest. `cpcst` (one state character an entry) is made and managed by the
// complementarity state checks themselves.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace fvcomp {

inline std::int32_t numcp = 0, mmncp = 0;
inline rt::farray<std::int32_t, 2> cpint;  // 11 x mmncp
inline rt::farray<float, 2> cpreal;        // 2 x mmncp
inline rt::farray<rt::ftext<63>, 1> cpchar;
inline rt::farray<float, 1> cpeactol, cpbactol;
inline std::int32_t dcpcst = 0;
inline rt::farray<char, 1> cpcst;

// "p" allocates, "d" frees first (24300 at the first table not allocated);
// contents are never kept, a failure stops without a retry.
void ngalcp(std::string_view action, std::int32_t n1, rt::text_ref errmes);

inline void reset_state() {
  numcp = mmncp = dcpcst = 0;
  cpint.deallocate();
  cpreal.deallocate();
  cpchar.deallocate();
  cpeactol.deallocate();
  cpbactol.deallocate();
  cpcst.deallocate();
}

}  // namespace fvcomp
