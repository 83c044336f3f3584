// Module nbcddec: lists of the translator's run-time pieces. The solver only
// allocates and grows them; what they hold is set by the translator.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace nbcddec {

inline std::int32_t mmiitv = 0;
inline rt::farray<std::int32_t, 1> iitval;

inline std::int32_t mmniit = 0;
inline rt::farray<std::int32_t, 1> iitnm, iitos, iitsn1, iitsn2, iitvst;

inline std::int32_t mmclsk = 0;
inline rt::farray<std::int32_t, 1> clsk;
inline rt::farray<char, 1> cdecsk;

inline std::int32_t mmcesk = 0;
inline rt::farray<char, 1> cesk;

inline std::int32_t mmcdln = 0;
inline rt::farray<rt::ftext<90>, 1> codeln;

// Keeping resizes that take "p" and "d" only.
void nbaitv(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbanit(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbaclk(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbacek(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbacdl(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);

inline void reset_state() {
  mmiitv = mmniit = mmclsk = mmcesk = mmcdln = 0;
  for (auto* a : {&iitval, &iitnm, &iitos, &iitsn1, &iitsn2, &iitvst, &clsk}) a->deallocate();
  cdecsk.deallocate();
  cesk.deallocate();
  codeln.deallocate();
}

}  // namespace nbcddec
