// Operations of the table module on sets and set mappings added while the
// run goes on: the intersection of two sets as a set of its own, a fresh
// system set name, and a set mapping between two sets.
//
//   bool found = false; std::int32_t s = 0;
//   table::nbfindsetint(3, 7, found, s, errmes);
//   if (!found) table::nbaddsetint(3, 7, errmes);   // set numst, subsets numss-1, numss
//
// Numbers once given to sets, subsets and mappings never change; the
// tables only grow. Every failure stops the run (15300, or the allocation
// stops of the table growth).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

namespace table {

// Whether a set is defined as `setno1` intersected with `setno2` (in that
// order), and the lowest such set number (0 when none).
void nbfindsetint(std::int32_t setno1, std::int32_t setno2, bool& found, std::int32_t& setnofound,
                  rt::text_ref errmes);
// Adds that intersection as set numst (named "S<setno1>INTS<setno2>", or a
// system name when that is taken) with two subset entries, of `setno1` and
// of `setno2`.
void nbaddsetint(std::int32_t setno1, std::int32_t setno2, rt::text_ref errmes);
// The first name "SYS1", "SYS2", ... that none of sets 1 .. numst bears
// (letter case ignored).
void nbfindsyssetname(std::int32_t mmnst, std::int32_t numst, rt::text_array_view stnam, rt::text_ref newsetname,
                       rt::text_ref errmes);
// Adds the mapping from `domsetno` to `codomsetno` needed by the generated
// program ("n") or the interpreting solver ("f") unless it is there.
void nbaddmf(std::string_view neededfor, std::int32_t domsetno, std::int32_t codomsetno, rt::text_ref errmes);

}  // namespace table
