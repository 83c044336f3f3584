// The statement table and the pool of coefficient references.
//
// One entry per statement of the model (formula, read, write, display,
// transfer, set, subset, update, assertion, set mapping, loop begin or end),
// numbered in the order of the model's NRO file. The references of statement
// IG are csrig(s+1) .. csrig(s+ncsrig(IG)), s being the sum of ncsrig over the
// statements before it; there are no start pointers.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace nbngcom1 {

inline std::int32_t numig = 0, mmnig = 0;
// Number of references, kind ("fm", "rd", "wr", "ds", "tr", "st", "ss",
// "ud", "as", "mf", "lp"), do flag of the pass, post-simulation flag, line
// and column in the NRO file, number within the table of its kind, and
// whether the statement has been done in this run.
inline rt::farray<std::int32_t, 1> ncsrig;
inline rt::farray<rt::ftext<2>, 1> igtp;
inline rt::farray<char, 1> doig;
inline rt::farray<char, 1> igpostsim;
inline rt::farray<std::int32_t, 1> iglno, igcno, igtbn;
inline rt::farray<bool, 1> igdone;
// Columns kept for the translator's own use: the solver neither fills nor
// reads them, but they grow with the table and get their defaults.
inline rt::farray<std::int32_t, 1> igsc, igec, igendlno, igendcno, igslineqn, igelineqn;
inline rt::farray<char, 1> igsyer, igsmer, igiskw;

// The coefficient references of all statements, statement after statement.
inline std::int32_t tcsrig = 0, dcsrig = 0;
inline rt::farray<std::int32_t, 1> csrig;

// Allocates every column at n1 entries; igdone starts false throughout.
void allig(std::int32_t n1, rt::text_ref errmes);
// Allocates the reference pool at n1 entries.
void allrig(std::int32_t n1, rt::text_ref errmes);
// Grows the table ("p", "d" keeping, "dnc" not keeping); every column grows,
// and new igdone entries are false.
void nbalig(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
// Grows the reference pool.
void nbacrg(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);

inline void reset_statements() {
  numig = mmnig = tcsrig = dcsrig = 0;
  for (auto* a : {&ncsrig, &iglno, &igcno, &igtbn, &igsc, &igec, &igendlno, &igendcno, &igslineqn, &igelineqn, &csrig})
    a->deallocate();
  for (auto* a : {&doig, &igpostsim, &igsyer, &igsmer, &igiskw}) a->deallocate();
  igtp.deallocate();
  igdone.deallocate();
}

}  // namespace nbngcom1
