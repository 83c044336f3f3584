// The formula table: one entry per formula, numbered by the igtbn of its
// statement, and the pool of left-hand-side map information.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace nbngcom1 {

inline std::int32_t numfm = 0, mmnfm = 0;
// RAS formula, entries in fmlhsmapinfo, initial formula, left-hand-side
// coefficient (0 or less: none), origin ("u" model, "e" condensation),
// random numbers, and the two loop-control columns.
inline rt::farray<char, 1> fmhasras;
inline rt::farray<std::int32_t, 1> fmsizelhsmapinfo;
inline rt::farray<char, 1> fminit;
inline rt::farray<std::int32_t, 1> fmlscn;
inline rt::farray<char, 1> fmtp;
inline rt::farray<char, 1> fmhasrandom;
inline rt::farray<std::int32_t, 1> fmloopcontrolloopindex;
inline rt::farray<char, 1> fmloopcontrolchecktype;
// Initial formulas whose values go to an updated data file: the flag, the
// logical file, the header and its long name. The table-file reader makes
// these four columns.
inline rt::farray<char, 1> fminitwrudv;
inline rt::farray<std::int32_t, 1> fminitwrudvfileno;
inline rt::farray<rt::ftext<4>, 1> fminitwrudvheader;
inline rt::farray<rt::ftext<70>, 1> fminitwrudvlongname;
// Columns kept for the translator's own use; they grow with the table and
// get their defaults, nothing else fills them.
inline rt::farray<rt::ftext<12>, 1> fmlscs;
inline rt::farray<std::int32_t, 1> fmncsi, fmcsip, fmloopcontrolloopigno;
inline rt::farray<char, 1> fmastp;
inline rt::farray<rt::ftext<80>, 1> fmlb;
inline rt::farray<bool, 1> fmsm;
// CPU time spent in each formula over the run; made by the main program
// when the time of each action is reported.
inline rt::farray<float, 1> fmcputime;

// Map information of the formulas' left-hand sides, formula after formula.
inline std::int32_t topfmlhsmapinfo = 0, dimfmlhsmapinfo = 0;
inline rt::farray<std::int32_t, 1> fmlhsmapinfo;

// A list of coefficient numbers kept for the formulas; only its resize
// (table::nbacsf) makes it.
inline std::int32_t mmncsf = 0;
inline rt::farray<std::int32_t, 1> fmcsi;

// Allocates the formula columns at n1 entries (not the reader's four
// initial-formula columns, not the CPU times).
void allfm(std::int32_t n1, rt::text_ref errmes);
// Grows the table keeping entries ("p", "d", "dnc"); every column grows, the
// CPU times too when they exist (new entries 0).
void nbalfm(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);

inline void reset_formulas() {
  numfm = mmnfm = topfmlhsmapinfo = dimfmlhsmapinfo = mmncsf = 0;
  for (auto* a : {&fmsizelhsmapinfo, &fmlscn, &fmloopcontrolloopindex, &fminitwrudvfileno, &fmncsi, &fmcsip,
                  &fmloopcontrolloopigno, &fmlhsmapinfo, &fmcsi})
    a->deallocate();
  for (auto* a : {&fmhasras, &fminit, &fmtp, &fmhasrandom, &fmloopcontrolchecktype, &fminitwrudv, &fmastp})
    a->deallocate();
  fminitwrudvheader.deallocate();
  fminitwrudvlongname.deallocate();
  fmlscs.deallocate();
  fmlb.deallocate();
  fmsm.deallocate();
  fmcputime.deallocate();
}

}  // namespace nbngcom1
