// The report that points at the likely faults of a closure that is not
// valid: the equations and variables of the condensed system grouped by
// argument type (the ordered list of the sets they range over), with, per
// type, the equations against the endogenous components, and the types
// where these differ listed at the end. The lines that describe a type
// begin with "!" and every variable list has the form of an exogenous or
// endogenous statement, so the report can be pasted into a Command file.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Variables 1..numcvc of the condensed system: names cvcnam, numbers of
// components cvcncp, numbers of arguments cvcnin and their set numbers one
// variable after another in cvcstn (length dcvcsn). Equation blocks
// 1..numeq: numbers of arguments eqnind, status eqstat (only "c" blocks take
// part; eqnam is not used) and their set numbers one block after another in
// eqstn (length deqstn). Sets 1..numst: names stnam, sizes ssz. The closure:
// per variable excmp/endcmp, and the lists exlst (length texlst) and endlst
// (length tndlst). Prints the report (terminal and log) and changes nothing;
// only a failed allocation of its work arrays stops the run.
void enecl(std::int32_t mmncvc, std::int32_t numcvc, rt::text_array_view cvcnam,
           rt::farray_view<std::int32_t, 1> cvcncp, rt::farray_view<std::int32_t, 1> cvcnin, std::int32_t dcvcsn,
           rt::farray_view<std::int32_t, 1> cvcstn, std::int32_t mmneq, std::int32_t numeq, rt::text_array_view eqnam,
           rt::farray_view<std::int32_t, 1> eqnind, rt::farray_view<char, 1> eqstat, std::int32_t deqstn,
           rt::farray_view<std::int32_t, 1> eqstn, std::int32_t mmnst, std::int32_t numst, rt::text_array_view stnam,
           rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<std::int32_t, 1> excmp,
           rt::farray_view<std::int32_t, 1> endcmp, std::int32_t mmlist, std::int32_t texlst,
           rt::farray_view<std::int32_t, 1> exlst, std::int32_t tndlst, rt::farray_view<std::int32_t, 1> endlst,
           rt::text_ref errmes);
