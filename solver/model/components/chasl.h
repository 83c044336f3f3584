// One "a" or "s" command of the component-choice dialogue: the list of
// variables after the command letter, each chosen through `chai1v`.
//
//   a p q(COM,"north") (REG,COM)     all of p; the components of q over COM
//                                    at north; every variable over (REG,COM)
//   s p                              asks which components of p
//
// After "a" a word is a variable name (all its components), a variable with
// an argument list of sets, subsets or quoted elements (the components it
// names, see clcmpa.h), or a bare list of sets (every variable with exactly
// those argument sets, through `chsvs`). After "s" each variable's
// components are asked for (`chgcn`). Mistakes stop the run with code 17000
// unless the run is in recovery mode, where the command goes on with the
// next word and the sets keep what was chosen before.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// `line` from position `startp` holds the list; `which` is the command ("a"
// or "s"). The arguments from `nvar` to `subset` and the letters are those
// of `chai1v`; `stvaav` tells that the set names and argument tables are
// available, `ssinav` the subset tables. With `remord` the numbers of the
// variables chosen are added in order to vord(1..nvch) (`dvord` entries).
// `arg` is work space of `mmarg` (at most 15) entries.
void chasl(std::string_view line, std::int32_t startp, std::int32_t nvar, rt::farray_view<std::int32_t, 1> ncomp,
           rt::text_array_view vnam, rt::farray_view<std::int32_t, 1> colbf, std::string_view bsdesc,
           std::string_view ssdesc, std::int32_t dbset, std::int32_t skbset, rt::farray_view<char, 1> bigset,
           std::int32_t dsset, std::int32_t sksset, rt::farray_view<char, 1> subset, std::string_view which,
           char newval, char tmpval, std::int32_t mmcomp, std::string_view dname, std::int32_t skcomp,
           rt::farray_view<std::int32_t, 1> comps, bool chkbig, char bigval, rt::farray_view<std::int32_t, 1> bgcomp,
           rt::farray_view<std::int32_t, 1> sscomp, std::int32_t llinew, bool stvaav, std::int32_t mmnst,
           std::int32_t numst, rt::text_array_view stnam, std::int32_t dvcnin, rt::farray_view<std::int32_t, 1> vcnind,
           std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn, std::int32_t mmarg,
           rt::farray_view<std::int32_t, 1> arg, bool remord, std::int32_t dvord,
           rt::farray_view<std::int32_t, 1> vord, std::int32_t& nvch, bool ssinav,
           rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<char, 1> stelst, rt::farray_view<char, 1> sttp,
           rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel, rt::text_array_view stel, std::int32_t mmnss,
           std::int32_t numss, rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
           rt::farray_view<std::int64_t, 1> ssios, rt::farray_view<std::int64_t, 1> ssmpst, std::int64_t dssmp,
           std::int64_t nssmp, rt::farray_view<std::int64_t, 1> ssmp, rt::text_ref errmes);
