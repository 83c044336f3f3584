// The text name of one component of a coefficient or variable: its name
// followed by the element names of the component in parentheses, for the
// result writers and the multi-step driver.
//
//   ngcvac("cs", 4, false, 0, 2, 0, 0, 0, 0, 0, 0, ",", false, text, len, errmes);   // "SHARE(south)"
//   ngcvac("va", 1, true, 0, 0, 0, 0, 0, 0, 0, 0, ",", false, text, len, errmes);    // "p_x(REG,COM)"
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// `csvctp` names the table: "cs" coefficient, "va" variable of the model,
// "vc" variable of the condensed model, "vb" backsolved variable; `csvcno`
// the object's number there. With `usecmpno` the component is `cmpno`
// (first argument fastest; 0 gives the argument sets' names instead of
// elements), else the element numbers `argno1` .. `argno7`. Element names
// are joined by `sep` and quoted with `addquo`. `chstr` receives the text
// (blank padded or cut), `lchstr` its whole length. Unknown tables, numbers
// outside them and components beyond the object's size stop (15300).
void ngcvac(std::string_view csvctp, std::int32_t csvcno, bool usecmpno, std::int32_t cmpno, std::int32_t argno1,
            std::int32_t argno2, std::int32_t argno3, std::int32_t argno4, std::int32_t argno5,
            std::int32_t argno6, std::int32_t argno7, std::string_view sep, bool addquo, rt::text_ref chstr,
            std::int32_t& lchstr, rt::text_ref errmes);

namespace component_names {
// Checks the arguments of a component before their names are looked up:
// the set numbers of the first `narg` arguments name sets of the model, and
// in a set whose elements are known the element number lies in the set.
// A fault stops the run (15300) under `routine`.
void check_arguments(std::string_view routine, std::int32_t narg, rt::farray_view<std::int32_t, 1> arg,
                     rt::farray_view<std::int32_t, 1> argset, rt::text_ref errmes);
}  // namespace component_names
