// Texts that name a row of the condensed left-hand-side matrix for the
// solver's reports: the equation block and the element names of the
// equation within it.
//
//   rt::ftext<128> text; std::int32_t len = 0;
//   kxeqn0(row, true, t::mmnst, t::numst, t::ssz, t::stelst, t::stadd, true, fvinc3::mmel, fvinc3::stel, true,
//          t::mmneq, t::numeq, t::eqnam, t::eqnind, t::eqstat, true, t::deqstn, t::eqstn, text, len, errmes);
//   // E_trade("food","EU")
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Row `eqnum` counted through the equation blocks in order (with `useqst`
// only the blocks of status "c"), each holding as many rows as the product
// of its quantifier sets' sizes. With the set, element and equation tables
// available (`stav`, `stelav`, `eqav`) the text is the block's name and its
// component's element names; otherwise "number " and the row number. A row
// beyond the counted blocks stops the run (15300).
void kxeqn0(std::int32_t eqnum, bool stav, std::int32_t mmnst, std::int32_t numst,
            rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<char, 1> stelst,
            rt::farray_view<std::int32_t, 1> elad, bool stelav, std::int32_t mmel, rt::text_array_view stel, bool eqav,
            std::int32_t mmneq, std::int32_t numeq, rt::text_array_view eqnam,
            rt::farray_view<std::int32_t, 1> eqnind, rt::farray_view<char, 1> eqstat, bool useqst,
            std::int32_t deqstn, rt::farray_view<std::int32_t, 1> eqstn, rt::text_ref chr, std::int32_t& lchar,
            rt::text_ref errmes);

// Column `colno` of the left-hand side: the endogenous components of the
// variables in variable order, `endcmp`(i) of variable i (its component
// numbers in `endlst` when it is only partly endogenous, `mmlist` the
// capacity of `endlst`). With the argument and set tables (`vcarav`,
// `stav`, `stelav`) the text is the variable's name and its component's
// element names; otherwise "Variable "name", component number " and the
// component number. A column beyond the variables stops the run (15300).
void eqdvlh(std::int32_t colno, std::int32_t mmnvar, std::int32_t nvar, rt::text_array_view vnam,
            rt::farray_view<std::int32_t, 1> ncomp, rt::farray_view<std::int32_t, 1> endcmp, std::int32_t mmlist,
            rt::farray_view<std::int32_t, 1> endlst, bool vcarav, rt::farray_view<std::int32_t, 1> vcnind,
            std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn, bool stav, std::int32_t mmnst,
            std::int32_t numst, rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<char, 1> stelst,
            rt::farray_view<std::int32_t, 1> elad, bool stelav, std::int32_t mmel, rt::text_array_view stel,
            rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes);
