// The Command file in memory: its raw lines (after parameter substitution)
// and the statement store every reader of a Command-file setting works on.
//
// Statement k is cmch(|cmst(k)|) .. cmch(cmen(k)): its words separated by
// single blanks, keywords spelled as the statement table writes them, values
// as typed, the last character the ";". A negative start position marks a
// statement that one reader has taken, so no other reader takes it again.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace kxcm {

inline rt::farray<char, 1> cmch;            // characters of all stored statements
inline rt::farray<std::int32_t, 1> cmst;    // start position of each statement
inline rt::farray<std::int32_t, 1> cmen;    // end position (of its ";")
inline std::int32_t ncm = 0;                // statements stored
inline std::int32_t mmcm = 0;               // capacity of cmst and cmen
inline std::int32_t mmcmch = 0;             // capacity of cmch
// The lines of the Command file statement k was read from: its first
// (cmln1) and its last (cmln2), so that a refusal names the line a user
// finds it on, not its count among the statements. Empty (or 0) for a
// statement the run made up, which stands on no line.
inline rt::farray<std::int32_t, 1> cmln1;
inline rt::farray<std::int32_t, 1> cmln2;
inline rt::farray<rt::ftext<512>, 1> cmflines;  // raw lines of the Command file
inline std::int32_t numcmflines = 0;
inline std::int32_t dimcmflines = 0;

// Empties the module (for tests and a fresh run).
void reset();

// Allocates the statement store: action "p" the first time (nothing may be
// allocated yet), "d" to free it and allocate it afresh with the new sizes
// (contents not kept). Sizes below 1 give a minimal store of one entry.
void kxalcm(std::string_view action, std::int32_t nstatements, std::int32_t nchars, rt::text_ref errmes);

// (Re)allocates the raw-line store with `nlines` blank lines.
void kxalcmfl(std::int32_t nlines, rt::text_ref errmes);

}  // namespace kxcm
