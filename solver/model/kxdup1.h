// The one open-addressing hash table of names.
//
// Callers keep their names in their own lists; the table holds only the
// numbers of names in such a list (-1 marks a free slot). One table exists
// at a time: a user allocates it, fills and probes it, and frees it before
// the next user allocates its own.
//
//   kxdup1::allhst("p", 3 * n, errmes);
//   for (k = 1..n) { kxdup1::kxhashpr(name(k), names, n, 12, 12, true,
//                      kxdup1::hashtable, kxdup1::lenhashtable, pos, stat, skips, errmes);
//                    if (stat == 0) kxdup1::hashtable(pos) = k;  /* else k repeats pos */ }
//   kxdup1::dallhst(errmes);
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

namespace kxdup1 {

inline rt::farray<std::int32_t, 1> hashtable;
inline std::int32_t lenhashtable = 0;

// A list of 12-character test strings with its allocators; kept for the
// module's other users.
inline rt::farray<rt::ftext<12>, 1> dupteststrings;
inline std::int32_t dimdupteststrings = 0;

// Frees the table and the test strings and forgets their sizes.
void reset_state();

// Allocates the table with max(n1, 1) slots, every slot free. "p" the table
// must not exist; "d" frees it first.
void allhst(std::string_view action, std::int32_t n1, rt::text_ref errmes);
// Frees the table when it is allocated.
void dallhst(rt::text_ref errmes);
// The hash of `value` (trailing blanks ignored): 1 to `tablesize`.
void kxelfhsh(std::string_view value, std::int32_t tablesize, std::int32_t& hash, rt::text_ref errmes);
// Probes for `s` in the table over `theset`(1..sizset): stat 1 and pos the
// number of an equal name, or stat 0 and pos the free slot where `s` belongs
// (pos 1 for an empty list). Names are compared over `lenstringstocheck`
// characters, upper-cased when `ignorecase`. `skips` counts probes past the
// first slot.
void kxhashpr(std::string_view s, rt::text_array_view theset, std::int32_t sizset, std::int32_t lenstring,
              std::int32_t lenstringstocheck, bool ignorecase, rt::farray_view<std::int32_t, 1> table,
              std::int32_t sizhash, std::int32_t& pos, std::int32_t& stat, std::int32_t& skips,
              rt::text_ref errmes);
// Allocates ("p") or resizes keeping the entries ("d") the test strings.
void alldup1(std::string_view action, std::int32_t desval, rt::text_ref errmes);
void dalldup1(rt::text_ref errmes);
// Frees the table and the test strings, each when allocated.
void kxedp1(rt::text_ref errmes);

}  // namespace kxdup1
