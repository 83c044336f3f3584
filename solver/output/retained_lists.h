// What the user states about a simulation before the top of its Solution
// file is written: the cumulatively-retained endogenous components (the CND
// list), the XAC-retained components (whose extrapolation accuracy is
// reported) and the verbal description. Each comes from the Command file
// ("cumulatively-retained endogenous ... ;", "XAC-retained ... ;",
// "verbal description = ... ;") or, without one, from the terminal.
//
// Both lists are component pointer lists over the condensed-plus-backsolved
// variables (fvinc1 numbvc, bvcnam, bvcncp, bvcnin, bvcstn, bvclvn), with
// room for fvinc5::mmlist entries.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// The endogenous list the choices start from: counts bndcmp (a backsolved
// variable wholly endogenous), list fvinc5::endlst with tndlst entries.
struct endogenous_list {
  rt::farray_view<std::int32_t, 1> bndcmp;
  std::int32_t tndlst = 0;
};

// The lists chosen. slxmade: the XAC-retained list was made.
struct retained_lists {
  rt::farray<std::int32_t, 1> cumrespointer, cndlst;  // CND list (fvinc5::tcnlst entries)
  std::int32_t tcend = 0;                             // components in it
  bool slxmade = false;
  rt::farray<std::int32_t, 1> slxcmp, slxlst;  // XAC-retained list (fvinc5::tsxlst entries)
  std::int32_t tslx = 0;
};

// Whether the XAC-retained list is made: the number of multi-step solutions
// as the Command file stated it (nmsts0) is above 1, or debug option 1 is on.
bool xac_list_wanted(std::int32_t nmsts0);

// Chooses both lists; sets fvinc5::tcnlst and fvinc5::tsxlst. nmsts0: see
// xac_list_wanted; svslx: option SVX ("Select variables on XAC file"), which
// asks for the XAC-retained list at the terminal; mmcomp: the work room for
// the components of one variable.
void ngssim_retained_lists(const endogenous_list& endo, std::int32_t nmsts0, bool svslx, std::int32_t mmcomp,
                           retained_lists& out, rt::text_ref errmes);

// The values of a method line of the verbal description.
struct method_values {
  std::string_view method;
  std::int32_t nmstsl = 1;
  rt::farray_view<const std::int32_t, 1> mstsl;
  std::int32_t nsint = 1;
  bool autacc = false;
};

// Reads the verbal description into module verbal_description: from the
// Command file with the method line of the values as the Command file stated
// them (`stated`, saved before a complementarity run changes the method), or
// at the terminal with the current values (`current`).
void ngssim_verbal_description(const method_values& stated, const method_values& current, rt::text_ref errmes);
