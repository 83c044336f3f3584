// Coefficient totals and layout of one phase before the memory set-up.
#pragma once

#include "solver/base/fixed_text.h"

// Totals of the coefficients of one phase (`prelim`: before the simulation,
// else after it) by value type into fvinc1::tprcm / tpicm and fvinc4 (or the
// psimmod2 totals), with the extents `csdim` and the positions `cschwkst`
// of the string coefficients in their store; closes the subset-map starts;
// makes (or, in the first post-simulation pass, grows) the membership
// functions' values array. Sets `didpre`.
void ngapr1(bool prelim, bool& didpre, rt::text_ref errmes);
