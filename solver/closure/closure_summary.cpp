/*
 * Compares the number of exogenous components with the number the model needs, prints the verdict
 * and returns it in enok. It judges only the totals, not which components were chosen, and does
 * not stop the run itself.
 */
#include "solver/closure/closure_summary.h"

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"

void ensum(std::int32_t ncol, std::int32_t nequat, std::int32_t nvar, rt::farray_view<std::int32_t, 1> exog,
           bool& enok, rt::text_ref /*errmes*/) {
  kx_callinfo::scope ci("ENSUM");
  std::int32_t texog = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) texog += exog(i);
  const std::int32_t tendog = ncol - texog;
  // Each equation determines one endogenous component. With 50 components and 30 equations, 20
  // must be exogenous: 18 asks for 2 more exogenous, while 23 leaves 27 endogenous and asks for 3
  // more.
  const std::int32_t rexog = ncol - nequat;
  using m_str::str_from_int;
  if (texog == rexog) {
    enok = true;
    kx_output::kx_to_out_5('t', 0, R"(\\n [ Current closure is valid, namely,\\n   there are )", str_from_int(texog),
                           " exogenous and ", str_from_int(tendog), " endogenous.]");
  } else {
    enok = false;
    kx_output::kx_to_out_5('t', 0, R"(\\n [ Closure is not yet valid.\\n   Current closure : )", str_from_int(texog),
                           " exog, ", str_from_int(tendog), " endog.");
    kx_output::kx_to_out_5('t', 0, "   You require     : ", str_from_int(rexog), " exog, ", str_from_int(nequat),
                           " endog.  ]");
    if (texog < rexog) {
      kx_output::kx_to_out_3('t', 0, "   (You require ", str_from_int(rexog - texog), " more exogenous.)");
    } else {
      kx_output::kx_to_out_3('t', 0, "   (You require ", str_from_int(nequat - tendog), " more endogenous.)");
    }
  }
  kx_output::kx_to_out_1('t', 0, std::string_view(""));
}
