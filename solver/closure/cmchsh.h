// The shock reader: the shock-type statements of the Command file (shock,
// final_level, change, percent_change, the ashock and tshock families) turned
// into the shock tables of the simulation.
//
// Statements are taken by keyword kind (every "shock" statement first, then
// final_level, change, percent_change, then the additional and the target
// kinds), each in file order. For each the reader finds the variable and its
// components, checks they are exogenous and not yet shocked, and reads the
// values (from the statement, a text shock file, a header or slice of a
// Header Array file, or a coefficient) into the value area at the end of the
// shock array; the values are then converted and merged into the tables
// (shock_values.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"
#include "solver/closure/cmchsh_state.h"

// The whole routine, called once per run when a Command file is in use.
void cmchsh(std::string_view caller, std::int32_t numcvc, rt::text_array_view cvcnam,
            rt::farray_view<std::int32_t, 1> cvcncp, rt::farray_view<char, 1> cvctp,
            rt::farray_view<char, 1> cvcvpqtype, char autohomosimtodo, std::int32_t mmnvc, std::int32_t numvc,
            rt::farray_view<std::int32_t, 1> vclev, rt::text_array_view vcnam, rt::text_array_view vclevc,
            std::int32_t mmncs, std::int32_t numcs, std::int32_t numucs, rt::text_array_view csnam,
            rt::farray_view<std::int64_t, 1> cssize, rt::farray_view<char, 1> cscalc,
            rt::farray_view<char, 1> cspostsim, rt::farray_view<std::int32_t, 1> csnind,
            rt::farray_view<std::int32_t, 1> csstnp, std::int32_t dcsstn, rt::farray_view<std::int32_t, 1> csstn,
            std::int32_t mmlist, std::string_view name1, rt::farray_view<std::int32_t, 1> exocom,
            std::int32_t texlis, rt::farray_view<std::int32_t, 1> exolis, rt::farray_view<std::int32_t, 1> shkcmp,
            std::int32_t& tshlis, rt::farray_view<std::int32_t, 1> shockl, std::int32_t& tshock, std::int32_t mmshk,
            std::string_view name2, rt::farray_view<float, 1> shock, std::int32_t shkun, rt::text_ref shfile,
            std::int32_t dbset, rt::farray_view<char, 1> bset, std::int32_t dsset, rt::farray_view<char, 1> sset,
            std::int32_t mmcomp, std::string_view name3, rt::farray_view<std::int32_t, 1> comps,
            std::int32_t mmcmch, rt::farray_view<char, 1> cmch, std::int32_t mmcm,
            rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen, std::int32_t ncm,
            bool ssinav, rt::farray_view<std::int32_t, 1> cvcnin, std::int32_t dcvcsn,
            rt::farray_view<std::int32_t, 1> cvcstn, std::int32_t mmnst, std::int32_t numst,
            rt::farray_view<std::int32_t, 1> ssz, rt::text_array_view stnam, rt::farray_view<char, 1> stelst,
            rt::farray_view<char, 1> sttp, rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel,
            rt::text_array_view stel, std::int32_t mmnss, std::int32_t numss,
            rt::farray_view<std::int64_t, 1> ssios, rt::farray_view<std::int32_t, 1> ssltsn,
            rt::farray_view<std::int32_t, 1> ssbgsn, rt::farray_view<std::int64_t, 1> ssmpst, std::int64_t dssmp,
            std::int64_t nssmp, rt::farray_view<std::int64_t, 1> ssmp, bool autshk, bool levok,
            rt::text_array_view cvclvn, std::int32_t mmdebg, rt::farray_view<std::int32_t, 1> debg,
            rt::text_ref errmes);

// The reading half, as the routine runs it (the tests drive it directly):

// Entry checks: the caller code and the program kind; tshock 0, no shock
// file open, every heading still to print.
void cmchsh_begin(cmchsh_data::state& s);

// Finds and takes the next shock-type statement in keyword order, prints its
// heading when it is the first of its kind, and sets the statement's number,
// family, value kind and status letter in s.st. False when none is left.
bool cmchsh_next_statement(cmchsh_data::state& s);

// Reads the statement s.st.cmdnum (family and value kind already set): the
// set-up of the first statement, the variable and its components, "=",
// "select from" and the values into the value area.
void cmchsh_read_statement(cmchsh_data::state& s);

// The set-up at the first statement (status strings, offsets and the
// automatic shock of the complementarity variable); done once per state.
void cmchsh_first_statement(cmchsh_data::state& s);

// Closes the shock file when one is open (at the end of the statements).
void cmchsh_close_file(cmchsh_data::state& s);
