// The headers that name the variables of a Solution, Equations or
// Environment file: names and numbers of components (VARS, VNCP), arguments
// and labels (VCNA, VCAR, VCLB), status (VCST) and type (VCTP).
//
// Every writer works in the header form ("ha": one Header Array header per
// item) or the older sequential form ("4b": a name record holding the
// four-character name, then "4b" data records with the fill "    "); any
// other write type stops the run. `whichvar` says which variables are
// described and chooses the words added to the long names: "c" the condensed
// variables, "b" the condensed and backsolved ones, "?" the variables of a
// closure (no words). It is checked only in the header form.
//
//   wrvars(unit, "ha", "?", nvar, nvar, names, counts, errmes);
//   rdvars(unit, false, "  ", mmvnme, "MMVNME", maxle, nvar, names, counts, errmes);
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// VARS (names of 15 characters) and VNCP (the numbers of components) for
// variables 1..nvar of arrays of `mmnvar` entries.
void wrvars(std::int32_t unit, std::string_view writetype, std::string_view whichvar, std::int32_t mmnvar,
            std::int32_t nvar, rt::text_array_view var, rt::farray_view<std::int32_t, 1> vectle, rt::text_ref errmes);

// Reads VARS and VNCP into `var` and `vectle` (room for `mmvnme`, named
// `name1` when the file holds more). The read type is `readtype` when
// `knowreadtype`, else the file's own. `nvar` is the number of variables
// read, `mmaxle` the largest number of components (0 when there are none).
void rdvars(std::int32_t unit, bool knowreadtype, std::string_view readtype, std::int32_t mmvnme,
            std::string_view name1, std::int32_t& mmaxle, std::int32_t& nvar, rt::text_array_view var,
            rt::farray_view<std::int32_t, 1> vectle, rt::text_ref errmes);

// VCNA (number of arguments of each of `numvc` variables), VCAR (their
// argument set numbers one variable after another, in `vcstn` of `dvcstn`
// entries) and VCLB (labels of 80 characters). Too small a `dvcstn` is the
// user's error "DVCSTN < NVCSTN".
void wrvcal(std::int32_t lunit, std::string_view writetype, std::string_view whichvar, std::int32_t numvc,
            rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn,
            rt::text_array_view vclb, rt::text_ref errmes);

// VCST: one status letter per variable ("c" condensed, "b" backsolved).
void wrvcst(std::int32_t wrunit, std::string_view writetype, std::int32_t numbvc, rt::text_array_view vcstat,
            rt::text_ref errmes);

// VCTP: one type letter per variable ("p" percentage change, "c" change),
// written with the header echo off; the run's echo setting is kept.
void wrvctp(std::int32_t wrunit, std::string_view writetype, std::string_view whichvar, std::int32_t numbvc,
            rt::text_array_view bvctp, rt::text_ref errmes);
