// The stacks of the formula rewriter: an operator stack, the records of the
// operators' operands, a value stack with its records, modes of the
// aggregations being rewritten, index and count stacks, and three stacks no
// routine of the generated program reads (value numbers, extra value
// records, labels).
//
// Each stack is a group of parallel arrays indexed 1 to its capacity; the
// capacity variable always equals their extent. The users keep the tops
// (0 when empty); the allocation routines never touch them. Before a push a
// user compares the top it needs with the capacity and, when the stack is
// full, grows it with action "d" (entries 1 to the old capacity are kept):
//
//   if (nbstack::tpopsk >= nbstack::mmopsk)
//     nbstack::nbaopk("d", 2 * nbstack::tpopsk, nbstack::tpopsk + 1, errmes);
//   nbstack::opsk(++nbstack::tpopsk) = "R+";
//
// Every routine takes the actions "p" (create; the group must not exist)
// and "d" (keeping resize; the group must exist); any other action stops
// with "E-Unexpected ACTION" (15300). Memory that cannot be had stops with
// 24200 (status 5014); a "d" on a group never created stops with 24300.
// With "d" a failed allocation at `desval` is retried once at `minval`.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace nbstack {

// One token record: four characters, or the bytes of one 4-byte integer.
using cell = rt::ftext<4>;

// Operator stack: the operator token, a bracket flag, two integer columns
// nothing reads, and the number of operand records pushed with it on oesk.
inline rt::farray<rt::ftext<6>, 1> opsk;
inline rt::farray<char, 1> opbrsk;
inline rt::farray<std::int32_t, 1> opinsk;
inline rt::farray<std::int32_t, 1> rpopsk;
inline rt::farray<std::int32_t, 1> oelsk;
inline std::int32_t mmopsk = 0, tpopsk = 0;

// Operand-element stack: the records of the pending operators, in push order.
inline rt::farray<cell, 1> oesk;
inline std::int32_t mmoesk = 0, tpoesk = 0;

// Value stack: value type, count of records on vesk, a count nothing reads,
// element class (" ", "s", "t", "w") and four characters the rewriter sets.
inline rt::farray<char, 1> vtsk;
inline rt::farray<std::int32_t, 1> velsk;
inline rt::farray<std::int32_t, 1> nsvesk;
inline rt::farray<char, 1> ecsk;
inline rt::farray<rt::ftext<4>, 1> eisk;
inline std::int32_t mmvtsk = 0, tpvtsk = 0;

// Value-element stack: the records of the values, one value after another.
inline rt::farray<cell, 1> vesk;
inline std::int32_t mmvesk = 0, tpvesk = 0;

// Mode stack: one code per aggregation or construct being rewritten.
inline rt::farray<char, 1> mosk;
inline std::int32_t mmmosk = 0, tpmosk = 0;

// Index stack: set and index numbers of the active quantifiers and sums
// (its top is kept by the rewriter itself; tpinsk is not used).
inline rt::farray<std::int32_t, 1> stnisk;
inline rt::farray<std::int32_t, 1> innisk;
inline rt::farray<std::int32_t, 1> xxused;
inline rt::farray<rt::ftext<12>, 1> inisk;
inline rt::farray<rt::ftext<12>, 1> stisk;
inline std::int32_t mminsk = 0, tpinsk = 0;

// Count stack.
inline rt::farray<std::int32_t, 1> ncsk;
inline std::int32_t mmncsk = 0, tpncsk = 0;

// Value-number, extra value-element and label stacks (kept for their layout).
inline rt::farray<std::int32_t, 1> vnsk;
inline std::int32_t mmvnsk = 0, tpvnsk = 0;
inline rt::farray<cell, 1> xvesk;
inline std::int32_t mxvesk = 0, tpxves = 0;
inline rt::farray<std::int32_t, 1> xlbsk;
inline rt::farray<std::int32_t, 1> xlbsklgno;
inline std::int32_t mmlbsk = 0, tplbsk = 0;

// Element class the rewriter gives a quotient: "s" or "w".
inline char divisionecskchar = 's';

void nbaopk(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbaoek(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbavtk(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbavek(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbamok(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbaink(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbanck(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbavnk(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbaxvk(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbalbk(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);

// Back to the start of a run: every stack unallocated, capacities and tops 0.
void reset_state();

}  // namespace nbstack
