// The set and subset tables of the model: one entry per set number and per
// subset relation (a little set that is a subset of a big set), their
// allocators, the 8-byte copy of the element positions and the
// post-simulation test of a set.
//
//   nbngcom1::allst("p", numst_read, errmes);      // start-up
//   nbngcom1::nbalst("d", 2 * mmnst + 1, mmnst + 1, errmes);  // room for one more set
//
// Growing either table grows every column it has: the set worker's columns
// (`ssz`, `stist`, `stelstorig`; `ssios`, `ssmpst`) come along, their new
// entries marked unknown (-1, -9653).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace nbngcom1 {

// Marks of the set worker's columns for what is not worked out yet.
inline constexpr std::int32_t unknown_set_size = -1;
inline constexpr std::int64_t unplaced_subset = -9653;

// ---- Set table (capacity mmnst, count numst) ----
inline std::int32_t numst = 0, mmnst = 0;
// Made by nbalst (kept on a resize).
inline rt::farray<rt::ftext<12>, 1> stnam;
inline rt::farray<std::int32_t, 1> stszub;
inline rt::farray<char, 1> stnamedby;  // "u" model or Command file, "s" made by the program
inline rt::farray<char, 1> stszst;     // "f" fixed, "c" from a coefficient, "e" from the elements
inline rt::farray<std::int32_t, 1> stadd;  // first element name in fvinc3::stel
inline rt::farray<char, 1> stelst;         // "k" names known, "u" none, ...
inline rt::farray<std::int32_t, 1> stszcn, stelfn;
inline rt::farray<rt::ftext<4>, 1> stelhd;
inline rt::farray<char, 1> sttp;       // "i" intertemporal, "n" not
inline rt::farray<char, 1> stpostsim;  // "y", "n"
inline rt::farray<std::int32_t, 1> stiscn, stiecn, stisin, stiein;
inline rt::farray<rt::ftext<6>, 1> stistm;
inline rt::farray<rt::ftext<80>, 1> stlb;
// Made by allst; worked out by the set worker.
inline rt::farray<std::int32_t, 1> ssz;  // size, -1 while not known
inline rt::farray<std::int32_t, 1> stist;
inline rt::farray<char, 1> stelstorig;

// ---- Subset table (capacity mmnss, count numss) ----
inline std::int32_t numss = 0, mmnss = 0;
// Made by nbalss (kept on a resize).
inline rt::farray<std::int32_t, 1> ssltsn, ssbgsn, ssenfn;
inline rt::farray<char, 1> sstp;
inline rt::farray<rt::ftext<4>, 1> ssenhd;
inline rt::farray<char, 1> sspostsim;
// Made by allss; worked out by the set worker.
inline rt::farray<std::int64_t, 1> ssios;   // start of little minus start of big set
inline rt::farray<std::int64_t, 1> ssmpst;  // start of the subset's map, mmnss+1 entries

// 8-byte copy of stadd, present while a reader or writer needs it.
inline rt::farray<std::int64_t, 1> eladi8;

// Keeping resizes: nothing happens unless `action` is "p" or `desval` is
// above the capacity. "d" keeps entries 1 to the old capacity; when the
// larger size cannot be had "d" and "dnc" fall back to `minval`.
void nbalst(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbalss(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
// The keeping resize at max(n1, 1), then the set worker's columns made
// afresh: every size unknown again (allst), every map unplaced (allss).
void allst(std::string_view action, std::int32_t n1, rt::text_ref errmes);
void allss(std::string_view action, std::int32_t n1, rt::text_ref errmes);

void setupeladi8(rt::text_ref errmes);
void dealleladi8();

// Whether set `setno` is post-simulation; a flag other than "y"/"n" stops.
bool stispostsim(std::int32_t setno, rt::text_ref errmes);

void reset_sets();

}  // namespace nbngcom1
