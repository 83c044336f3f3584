/*
 * Picks the variables with the wanted status out of the full variable table and copies their names
 * and component counts, in table order, into two parallel lists. It goes over the table twice with
 * the same test: the first pass only counts, the second stores.
 */
#include "solver/output/condensed_lists.h"

#include <string>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"

void ngcvc(std::string_view action, std::int32_t numvc, rt::text_array_view vcnam,
           rt::farray_view<std::int32_t, 1> ncp, rt::farray_view<char, 1> vcstat, std::int32_t numcvc,
           rt::text_array_view cvcnam, rt::farray_view<std::int32_t, 1> cvcncp, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGCVC";
  kx_callinfo::scope ci(kRname);
  const std::string_view act = rt::trim(action);
  if (act != "b" && act != "c") {
    errmes = "E-Unexpected ACTION";
    termination::error_stop(kRname, errmes.view(), termination::prog_err_id);
    return;
  }
  const bool with_backsolved = act == "b";
  // The comparison is exact, so an upper-case status letter selects nothing.
  auto selected = [&](std::int32_t i) {
    const char s = vcstat(i);
    return s == 'c' || (with_backsolved && s == 'b');
  };
  // The count is proved before anything is stored, so that a status table
  // that does not match the lists' size never writes past their end.
  std::int32_t n = 0;
  for (std::int32_t i = 1; i <= numvc; ++i)
    if (selected(i)) ++n;
  tsteqi(n, numcvc, "E 1 100", errmes);
  if (errmes.view().starts_with("E")) {
    termination::error_stop(kRname, errmes.view(), termination::prog_err_id);
    return;
  }
  // The counter now serves as the position in the lists. For statuses c, b, c and action "c",
  // variables 1 and 3 land at positions 1 and 2.
  n = 0;
  for (std::int32_t i = 1; i <= numvc; ++i) {
    if (!selected(i)) continue;
    ++n;
    cvcnam(n) = vcnam(i).view();
    cvcncp(n) = ncp(i);
  }
}
