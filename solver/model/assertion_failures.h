// Failed assertions. A generated assertion routine tests its condition
// element by element; it reports each failing element with `ngasf1` (the
// first few only) and, after the test, the failure of the statement with
// `ngasf2`, which writes the values of the quantities the assertion uses to
// the run's values file (`ngasfcv`) and then stops the run or, when the
// run only warns about assertions, counts a warning.
//
//   ngbas1::numassfailpos = 0;  assok = true;
//   ... for each failing element: ngasf1(assok, 2, label, args, sets, ...);
//   ... frame: timing stop, ngier, kxaprw2 ...
//   if (!assok) ngasf2("ng", label, assok, errmes);
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// One failing element: the element numbers `argarray` of the `asnarg`
// quantifier indices, in the sets `argsetnoarray`, named from the element
// names `stnm` (`mmel` of them) at the sets' first positions `elad`. Sets
// `assok` false; reports the element unless the limits suppress it.
void ngasf1(bool& assok, std::int32_t asnarg, std::string_view aslab, rt::farray_view<std::int32_t, 1> argarray,
            rt::farray_view<std::int32_t, 1> argsetnoarray, std::int32_t mmnst, rt::farray_view<std::int32_t, 1> elad,
            rt::text_array_view stnm, std::int32_t mmel, rt::text_ref errmes);

// Ends a failed assertion: its lines, its values, then the stop (15500,
// "E-Assertion does not hold") or, under "warn", a warning of kind "failed
// assertion" and `assok` true.
void ngasf2(std::string_view caller, std::string_view aslab, bool& assok, rt::text_ref errmes);

// Writes the values of the coefficients and variables of statement
// `thisigno`'s list (after its assertion marker) to the values file.
void ngasfcv(std::string_view caller, std::int32_t thisigno, std::string_view assertlabel, rt::text_ref errmes);
