// The element-name store (fvinc3::stel and fvinc3::longstel) at run time:
// its growth and that of the integer-element value stack and the subset-map
// store, the start-up load of the names given on the model's table file
// through the element work file (".el2"), the marking of element statuses,
// and the check of the store's layout that ends every set statement.
//
//   ngrfe(axtun, mmnst, numst, stelst, stadd, stszub, el2un, errmes);  // start-up,
//   ngtem(mmnst, numst, stelst, stadd, stszub, el2un, errmes);         // in this
//   ngmels(mmnst, numst, stelst, errmes);                              // order
//   ngincp(fvinc1::tpstel, fvinc3::mmel, "MMEL", errmes);              // room for more names
//
// Layout: the sets' names follow one another in set-number order, each set
// one run from its stadd; fvinc1::tpstel is the number of positions in use.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// Grows the element-name store ("MMEL": to the larger of minsiz and half as
// much again, names kept, new positions blank) or the integer-element value
// stack ("Dim_IINS_Values_Stack": to 2 * minsiz, values kept) when curval is
// below minsiz; curval must be the present capacity. Nothing happens when
// curval is not below minsiz, whatever dname is.
void ngincp(std::int32_t minsiz, std::int32_t curval, std::string_view dname, rt::text_ref errmes);
// The same for the subset-map store ("DSSMP").
void ngincpi8(std::int64_t minsiz, std::int64_t curval, std::string_view dname, rt::text_ref errmes);

// Marks every set whose status is not "u" as known ("k").
void ngmels(std::int32_t mmnst, std::int32_t numst, rt::farray<char, 1>& stelst, rt::text_ref errmes);

// Reads "ELAD" (into elad), "STEL" and "LSTL" from the table file on axtun
// and writes the names of the sets of status "f" to a new element work file
// (the Command file's root + ".el2", or a temporary name), returned open
// on el2un; fvinc1::tpstel becomes the number of names on the table file.
void ngrfe(std::int32_t axtun, std::int32_t mmnst, std::int32_t numst, rt::farray<char, 1>& stelst,
           rt::farray<std::int32_t, 1>& elad, rt::farray<std::int32_t, 1>& szub, std::int32_t& el2un,
           rt::text_ref errmes);

// Allocates the store with fvinc1::tpstel positions, reads the names back
// from the element work file, then closes and deletes the file.
void ngtem(std::int32_t mmnst, std::int32_t numst, rt::farray<char, 1>& stelst, rt::farray<std::int32_t, 1>& elad,
           rt::farray<std::int32_t, 1>& szub, std::int32_t& el2un, rt::text_ref errmes);

// The store check of the set statement: every known set with a size (or
// with a position and no size yet) starts right after the sets before it,
// and fvinc1::tpstel is where the last one ends. A break stops the run
// under "NGST" (15300).
void ngst_check_element_store(rt::text_ref errmes);
