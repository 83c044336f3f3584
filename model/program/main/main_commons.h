// COMMON blocks that only the main program sets and the end of the run
// reads: the shock and solution check, and the complementarity switches that
// no library routine has taken over yet.
#pragma once

#include <array>
#include <cstdint>

#include "solver/base/fixed_text.h"

// The check that the shocked components received their shocks: the first
// failure's messages and size, and the number of failures.
struct shsolcheck1_t {
  bool shsolcheckfatalerror = false;
  std::int32_t numshsolfatalerrors = 0;
  float shsolcheckerrorreal = 0.0F;
};
inline shsolcheck1_t shsolcheck1;
struct shsolcheck2_t {
  std::array<rt::ftext<80>, 5> shsolcheckmess;
};
inline shsolcheck2_t shsolcheck2;

// Complementarity switches: approximate-run states redone (cprds2); state
// changes redone after the approximate run (cprsar), state/bound errors fatal
// (cpsbef), subtotals calculated on the approximate run.
struct cplog3_t {
  bool cprds2 = false;
};
inline cplog3_t cplog3;
struct cplog5_t {
  bool cprsar = true;
};
inline cplog5_t cplog5;
struct cplog6_t {
  bool cpsbef = true;
};
inline cplog6_t cplog6;
// Whether the approximate complementarity solution becomes a subtotal: "f"
// first, "l" last, blank not.
struct cpch2_t {
  char cpapproxassubtot = ' ';
};
inline cpch2_t cpch2;
// Whether the interpreting solver's rules for coefficient initialisation apply.
struct cinril_t {
  bool cinri = false;
};
inline cinril_t cinril;

inline void reset_main_commons() {
  shsolcheck1 = {};
  shsolcheck2 = {};
  cplog3 = {};
  cplog5 = {};
  cplog6 = {};
  cpch2 = {};
  cinril = {};
}
