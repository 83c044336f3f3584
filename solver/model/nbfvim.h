// The function-name stacks of the formula rewriter and the stacks of the
// interpreting solver (its values, integer and real constants, integers and
// operators). Same rules as the stacks of nbstack.h: parallel arrays 1 to
// the capacity, tops kept by the users, actions "p" and "d" only.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace nbfvim {

// The rewriter's open function calls: name, arguments met so far (0 when
// pushed), result value type (blank when pushed).
inline rt::farray<rt::ftext<12>, 1> fnsknbrwof;
inline rt::farray<std::int32_t, 1> fnnasknbrwof;
inline rt::farray<char, 1> fnvtsknbrwof;
inline std::int32_t mmfsknbrwof = 0, tpfsknbrwof = 0;

// Names of the functions the rewriter met.
inline rt::farray<rt::ftext<12>, 1> fnsk;
inline rt::farray<std::int32_t, 1> fnnask;
inline std::int32_t mmfsk = 0, tpfsk = 0;

// Function extras.
inline rt::farray<char, 1> fnvtsk;
inline rt::farray<std::int32_t, 1> fnrssk;
inline rt::farray<std::int32_t, 1> fnlnsk;
inline std::int32_t mmfxsk = 0, tpfxsk = 0;

// The interpreter's values, constants, integers and operators.
inline rt::farray<char, 1> fvvtsk;
inline rt::farray<std::int32_t, 1> fvrssk;
inline rt::farray<std::int32_t, 1> fvlnsk;
inline std::int32_t mmfvsk = 0, tpfvsk = 0;
inline rt::farray<rt::ftext<20>, 1> fvic;
inline std::int32_t mmfvic = 0, fvnic = 0;
inline rt::farray<rt::ftext<20>, 1> fvrc;
inline std::int32_t mmfvrc = 0, fvnrc = 0;
inline rt::farray<std::int32_t, 1> fvint;
inline std::int32_t mmfvin = 0, fvnint = 0;
inline rt::farray<rt::ftext<2>, 1> fvop;
inline std::int32_t mmfvop = 0, fvnop = 0;

void nbafsknbrwof(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbafsk(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbafxk(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbagsk(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbagic(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbagrc(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbagin(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbagop(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);

void reset_state();

}  // namespace nbfvim
