/*
 * Prints which components of each variable belong to a set, given either as a pointer list or as
 * an array of letters. Both entry points add up the per-variable counts for the total line, then
 * go through the variables in order, skip those with a zero count and let one shared helper print
 * the "All" or "Just" line. Component numbers follow only when that helper returns true. The two
 * keep different offsets: list entries used so far in one, components of the earlier variables in
 * the other.
 */
#include "solver/closure/component_listings.h"

#include <string>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/print/prcmp.h"

namespace {

// The total line of a listing.
void say_total(std::int32_t unit, std::string_view desc, std::string_view middle, std::int32_t total) {
  kx_output::kx_to_out_5('u', unit, R"(\\n  TOTAL NUMBER OF )", rt::trim(desc), middle, std::to_string(total),
                         R"(.\\n    THEY ARE AS FOLLOWS:\\n)");
}

// The All or Just line of one variable; true when just some are listed.
bool say_variable(std::int32_t unit, std::string_view name, std::int32_t k, std::int32_t size, rt::text_ref errmes) {
  // The count must lie between 0 and the size: position 110 reports a negative count, position 120
  // one above the size.
  tstlei(0, k, "E 1 110", errmes);
  tstlei(k, size, "E 1 120", errmes);
  if (k == size) {
    kx_output::kx_to_out_5('u', unit, " All ", std::to_string(k), " components of '", rt::trim(name), "'");
    return false;
  }
  kx_output::kx_to_out_7('u', unit, " Just ", std::to_string(k), " of the ", std::to_string(size),
                         " components of '", rt::trim(name), "' -- namely components:");
  return true;
}

}  // namespace

void whichc(std::int32_t unit, std::int32_t nvar, rt::text_array_view var, rt::farray_view<std::int32_t, 1> len1,
            rt::farray_view<std::int32_t, 1> numcom, std::int32_t mmlist, std::int32_t,
            rt::farray_view<std::int32_t, 1> list, std::string_view descri, std::int32_t llinew,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("WHICHC");
  tstlei(0, unit, "E 1 100", errmes);
  std::int32_t total = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) total += numcom(i);
  say_total(unit, descri, " VARIABLES IS ", total);
  std::int32_t skip = 0;  // list entries of the earlier variables
  for (std::int32_t i = 1; i <= nvar; ++i) {
    if (numcom(i) == 0) continue;
    if (say_variable(unit, var(i).view(), numcom(i), len1(i), errmes)) {
      prcmp(unit, mmlist, list, numcom(i), skip, llinew, errmes);
      // An "All" variable has no list entries and must not move the offset. With sizes 3, 10, 2
      // and counts 3, 4, 1, the second variable starts at 0 and the third at 4.
      skip += numcom(i);
    }
  }
}

void chwch(std::int32_t unit, std::int32_t nvar, rt::text_array_view vnam, rt::farray_view<std::int32_t, 1> ncomp,
           rt::farray_view<std::int32_t, 1> scomp, std::int32_t, std::int32_t sksset, rt::farray_view<char, 1> sset,
           std::string_view setdes, char setch, std::int32_t linwid, rt::text_ref errmes) {
  kx_callinfo::scope ci("CHWCH");
  std::int32_t total = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) total += scomp(i);
  say_total(unit, setdes, " VARIABLES (SO FAR) IS ", total);
  std::int32_t before = 0;  // letters of the earlier variables
  // The offset is advanced in the loop header so that both continue paths advance it too; letters
  // exist for unlisted components as well.
  for (std::int32_t i = 1; i <= nvar; before += ncomp(i), ++i) {
    if (scomp(i) == 0) continue;
    if (!say_variable(unit, vnam(i).view(), scomp(i), ncomp(i), errmes)) continue;
    rt::ftext<200> line;
    bool islast = false;
    std::int32_t last = 0, rngst = 0, curend = 0;
    const std::int32_t width = linwid < 200 ? linwid : 200;
    for (std::int32_t k = 1; k <= ncomp(i); ++k)
      if (sset(sksset + before + k) == setch) kxlstc(unit, width, line, true, k, islast, last, rngst, curend, errmes);
    kxlstc(unit, width, line, false, 0, islast, last, rngst, curend, errmes);
  }
}
