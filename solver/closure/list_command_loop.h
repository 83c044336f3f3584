// The command loop in which the user builds a chosen set of variable
// components out of a before set, a line at a time:
//   a <list>   all components of the listed variables (in the before set)
//   s <list>   some components of the listed variables, asked for each
//   m          all macro variables (one component, no arguments)
//   w          which components are in the before set
//   c          which components are chosen so far
//   f          finish;  q  quit (the caller treats it as a failed choice)
//   ?          help ("?" followed by command letters: help on those)
// The single-letter commands m, w, c, f and q must fill the line alone.
// The chosen set is kept as status letters ("y"/"n") in sset from stsset
// while the loop runs and returned as a component pointer list (scomp,
// slist, tslist) built once at the end, after "f" and "q" alike. While the
// loop runs slist(1..nvar) hold the start of each variable's letters.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

void chssl(std::int32_t nvar, rt::farray_view<std::int32_t, 1> ncomp, rt::text_array_view vname,
           rt::farray_view<std::int32_t, 1> bcomp, std::int32_t dblist, rt::farray_view<std::int32_t, 1> blist,
           std::int32_t dbset, std::int32_t stbset, rt::farray_view<char, 1> bset, std::string_view bname,
           std::string_view sname, bool& quit, std::int32_t& nchosn, rt::farray_view<std::int32_t, 1> scomp,
           std::int32_t dslist, std::string_view dslnam, rt::farray_view<std::int32_t, 1> slist,
           std::int32_t& tslist, std::int32_t dsset, std::int32_t stsset, rt::farray_view<char, 1> sset,
           std::int32_t mmline, bool stvaav, std::int32_t mmnst, std::int32_t numst, rt::text_array_view stnam,
           std::int32_t dvcnin, rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn,
           rt::farray_view<std::int32_t, 1> vcstn, bool remord, std::int32_t dvord,
           rt::farray_view<std::int32_t, 1> vord, std::int32_t& nvch, bool ssinav,
           rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<char, 1> stelst, rt::farray_view<char, 1> sttp,
           rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel, rt::text_array_view stel, std::int32_t mmnss,
           std::int32_t numss, rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
           rt::farray_view<std::int64_t, 1> ssios, rt::farray_view<std::int64_t, 1> ssmpst, std::int64_t dssmp,
           std::int64_t nssmp, rt::farray_view<std::int64_t, 1> ssmp, rt::text_ref errmes);
