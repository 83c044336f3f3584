// The model's description tables held at run time: per-object columns indexed
// by the object's number, each table with its count and its capacity (the
// capacity always equals the columns' extent).
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace nbngcom1 {

// The seed of the run-time uniform generator as it was right after kxsrnd,
// so that a later part of the run can put it back and repeat the sequence.
inline rt::farray<std::int32_t, 1> origseedvalues;

// Sets: name and post-simulation flag ('y' or 'n').
inline std::int32_t numst = 0, mmnst = 0;
inline rt::farray<rt::ftext<12>, 1> stnam;
inline rt::farray<char, 1> stpostsim;

// Subset declarations: little and big set, post-simulation flag. The flag
// column may be missing; the subset test makes it when it needs it.
inline std::int32_t numss = 0, mmnss = 0;
inline rt::farray<std::int32_t, 1> ssltsn, ssbgsn;
inline rt::farray<char, 1> sspostsim;

// Set sizes by set number (-1 while not known).
inline rt::farray<std::int32_t, 1> ssz;

// Coefficients: name, post-simulation flag, value type ("r", "i", "s"),
// number of arguments, where their set numbers start in the pool `csstn`,
// and the string length of a string coefficient.
inline std::int32_t numcs = 0, mmncs = 0;
inline rt::farray<rt::ftext<12>, 1> csnam;
inline rt::farray<char, 1> cspostsim;
inline rt::farray<char, 1> cstp;
inline rt::farray<std::int32_t, 1> csnind, csstnp, cschlen;
inline rt::farray<std::int32_t, 1> csstn;

// Variables: name, number of arguments and their set numbers (pool `vcstn`).
inline std::int32_t numvc = 0, mmnvc = 0;
inline rt::farray<rt::ftext<15>, 1> vcnam;
inline rt::farray<std::int32_t, 1> vcnind, vcstnp;
inline rt::farray<std::int32_t, 1> vcstn;

// Loop begin and end statements, one record each, in statement order.
inline constexpr char lpigbegin = 'b';
inline constexpr char lpigend = 'e';
inline constexpr std::int32_t lenloopname = 32;
struct tploopig {
  std::int32_t igno = 0;
  char beginendtype = ' ';
  std::int32_t indexnumber = 0;
  std::int32_t setnumber = 0;
  std::int32_t matchingigno = 0;
  std::int32_t loopvalue = 0;
  rt::ftext<lenloopname> loopname;
  std::int32_t looplevel = 0;
  std::int32_t switch_axsun = 0;  // unit of the statements that follow the record
  bool echostatus = false;
};
inline constexpr std::int32_t mmloopigarray = 600;
inline constexpr std::int32_t mmloopigstack = 500;
inline std::int32_t numloopig = 0;
inline rt::farray<tploopig, 1> loopigarray{mmloopigarray};
inline rt::farray<tploopig, 1> loopigstack{mmloopigstack};

// Frees every column and sets the counts and capacities to 0.
inline void reset_state() {
  origseedvalues.deallocate();
  numst = mmnst = numss = mmnss = numcs = mmncs = numvc = mmnvc = 0;
  stnam.deallocate();
  stpostsim.deallocate();
  ssltsn.deallocate();
  ssbgsn.deallocate();
  sspostsim.deallocate();
  csnam.deallocate();
  cspostsim.deallocate();
  vcnam.deallocate();
  for (auto* a : {&ssz, &csnind, &csstnp, &cschlen, &csstn, &vcnind, &vcstnp, &vcstn}) a->deallocate();
  cstp.deallocate();
  numloopig = 0;
  loopigarray.fill(tploopig{});
  loopigstack.fill(tploopig{});
}

}  // namespace nbngcom1
