// Opening and filling the Closure Information file ("cli") or the
// Set/Variable Information file ("svi"): the routine takes a unit, opens the
// file, builds the table of the variables the solution reports (those of
// status "c" and "b", in table order), writes the sets, those variables and
// the subsets with `enwcli`, reports the file's name and leaves the file
// open for the caller to append the other variables (`vncsvi`) and close.
//
// While the table is built the labels `vclb` and statuses `vcstat` are
// packed so that entry J belongs to the J-th reported variable; when some
// variable was not reported they are read back afterwards from the
// Auxiliary Table file on `axtun` (headers "VCLB" and "VCST").
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// `numbvc` gives on entry the room of the reported-variable table (it sizes
// the work list of exogenous counts) and returns the number of entries
// filled; `mmnbvc` is the table's capacity. `excmp` holds the exogenous
// counts of the condensed variables in their order, `exlst` the exogenous
// components. `szub`, `dvcstn` and `mmncvc` are not read. Every failure
// stops the run.
void ngwcli(std::string_view action, std::int32_t axtun, std::string_view clifil, std::int32_t& cliun,
            std::int32_t mmnst, std::int32_t numst, rt::text_array_view stnam, rt::farray_view<std::int32_t, 1> ssz,
            rt::text_array_view stlb, rt::farray_view<std::int32_t, 1> szub, rt::farray_view<char, 1> stelst,
            rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel, rt::text_array_view stel, std::int32_t mmnvc,
            std::int32_t numvc, rt::text_array_view vcnam, rt::farray_view<std::int32_t, 1> ncp,
            rt::farray_view<char, 1> vcstat, rt::farray_view<std::int32_t, 1> vcnind, rt::text_array_view vclb,
            std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn, std::int32_t mmncvc,
            rt::farray_view<std::int32_t, 1> excmp, std::int32_t mmnbvc, std::int32_t& numbvc,
            rt::text_array_view bvcnam, rt::farray_view<std::int32_t, 1> bvcncp, rt::farray_view<std::int32_t, 1> bvcnin,
            rt::farray_view<char, 1> bvctp, std::int32_t dbvcsn, rt::farray_view<std::int32_t, 1> bvcstn,
            std::int32_t mmlist, rt::farray_view<std::int32_t, 1> exlst, bool wrss, std::int32_t mmnss,
            std::int32_t numss, rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
            rt::text_ref errmes);
