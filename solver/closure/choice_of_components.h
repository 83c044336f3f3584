// The choice of a new set of variable components out of an old one at the
// terminal: `chss`. The caller names the two sets ("exogenous", "shocked")
// and offers some of eight ways of choosing by the letters of `globan`:
//   L lists of variables in the command loop (chssl)   a all of the old set
//   m its macro variables   n nothing   1 one variable   f a few variables
//   s some components of some variables, variable by variable
//   w which components are in the old set (then the menu again)
// A single letter is taken without a menu. Both sets are component pointer
// lists; bset and sset are work areas of status letters from position 1.
// The choice is repeated until at least one component is chosen (unless "n"
// is offered); a failed sub-choice is asked again in recovery mode and
// stops the run otherwise. With remord, vord(1..nvch) records the chosen
// variables: in the order the user named them after "1", "f" and "L", in
// model order otherwise.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

void chss(std::string_view olddes, std::string_view newdes, std::string_view globan, std::int32_t nvar,
          rt::text_array_view var, rt::farray_view<std::int32_t, 1> vectle, std::int32_t mmlist,
          std::string_view name1, rt::farray_view<std::int32_t, 1> oldcom, std::int32_t totold,
          rt::farray_view<std::int32_t, 1> oldlis, rt::farray_view<std::int32_t, 1> newcom, std::int32_t& totnew,
          rt::farray_view<std::int32_t, 1> newlis, std::int32_t& totalc, std::int32_t llinew, std::int32_t dbset,
          rt::farray_view<char, 1> bset, std::int32_t dsset, rt::farray_view<char, 1> sset, bool stvaav,
          std::int32_t mmnst, std::int32_t numst, rt::text_array_view stnam, std::int32_t dvcnin,
          rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn,
          bool remord, std::int32_t dvord, rt::farray_view<std::int32_t, 1> vord, std::int32_t& nvch, bool ssinav,
          rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<char, 1> stelst, rt::farray_view<char, 1> sttp,
          rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel, rt::text_array_view stel, std::int32_t mmnss,
          std::int32_t numss, rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
          rt::farray_view<std::int64_t, 1> ssios, rt::farray_view<std::int64_t, 1> ssmpst, std::int64_t dssmp,
          std::int64_t nssmp, rt::farray_view<std::int64_t, 1> ssmp, rt::text_ref errmes);
