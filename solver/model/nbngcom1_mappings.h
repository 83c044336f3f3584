// The set-mapping table: one entry per mapping of a domain set to a codomain
// set by element name, and the pool of the mappings' values.
//
// A mapping is identified by (mfdomain, mfcodomain, mfneededforngorfv). Its
// values are mfvaluesarray(mfskippos(m)+1 ..): for element k of the domain,
// its position in the codomain; -1 where nothing is computed yet.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace nbngcom1 {

inline std::int32_t nummf = 0, mmnmf = 0;
// Domain and codomain set numbers, the program that needs the mapping ("n"
// generated program, "f" interpreting solver), "y" once a statement of this
// run uses it, post-simulation flag, values-checked flag, and the number of
// pool entries before its values (-1: not computed yet).
inline rt::farray<std::int32_t, 1> mfdomain, mfcodomain;
inline rt::farray<char, 1> mfneededforngorfv, mfneededhere, mfpostsim, mfvalueschecked;
inline rt::farray<std::int32_t, 1> mfskippos;

inline std::int32_t topmfvaluesarray = 0, dimmfvaluesarray = 0;
inline rt::farray<std::int32_t, 1> mfvaluesarray;

// The first mapping with this triple (neededfor compared blank-padded);
// found false and mfno 0 when there is none. Never stops.
void findmfnumber(std::int32_t domainsetno, std::int32_t codomainsetno, std::string_view neededfor, bool& found,
                  std::int32_t& mfno, rt::text_ref errmes);
// Grow-only keeping resize of the table: with "d"/"dnc" and desval not above
// the capacity nothing changes. mfskippos grows with the other columns, its
// new entries -1.
void nbalmf(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
// nbalmf(action, max(n1,1), max(n1,1)), then every mfskippos entry -1.
void ngallmf(std::string_view action, std::int32_t n1, rt::text_ref errmes);
// The value pool at max(n1,1) entries, all -1; "d" keeps 1..topmfvaluesarray,
// "p" empties it.
void ngallmfval(std::string_view action, std::int32_t n1, rt::text_ref errmes);

inline void reset_mappings() {
  nummf = mmnmf = topmfvaluesarray = dimmfvaluesarray = 0;
  for (auto* a : {&mfdomain, &mfcodomain, &mfskippos, &mfvaluesarray}) a->deallocate();
  for (auto* a : {&mfneededforngorfv, &mfneededhere, &mfpostsim, &mfvalueschecked}) a->deallocate();
}

}  // namespace nbngcom1
