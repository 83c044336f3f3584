/*
 * Prints how many components of a group of variables are chosen, then a line per variable with any
 * chosen, followed by the component numbers if only some are. chwch works from one letter per
 * component and whichc from a pointer list; they share the heading and the "All" or "Just" line
 * but step through their data differently.
 */
#include "solver/closure/component_listing.h"

#include <string>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/model/components/prcmp.h"

namespace {

using m_str::str_from_int;

void heading(std::int32_t unit, std::string_view lead, std::string_view des, std::string_view mid, std::int32_t total) {
  kx_output::kx_to_out_5('u', unit, lead, rt::trim(des), mid, str_from_int(total),
                         R"(.\\n    THEY ARE AS FOLLOWS:\\n)");
}

// The "All" line, or the "Just" line that the component numbers follow.
void variable_line(std::int32_t unit, std::int32_t k, std::int32_t size, std::string_view name) {
  // A count of 0 must not get here, as it would print "Just 0"; both callers pass over such
  // variables.
  if (k == size) {
    kx_output::kx_to_out_5('u', unit, " All ", str_from_int(k), " components of '", name, "'");
  } else {
    kx_output::kx_to_out_7('u', unit, " Just ", str_from_int(k), " of the ", str_from_int(size), " components of '",
                           name, "' -- namely components:");
  }
}

}  // namespace

void chwch(std::int32_t unit, std::int32_t nvar, rt::text_array_view vnam, rt::farray_view<const std::int32_t, 1> ncomp,
           rt::farray_view<const std::int32_t, 1> scomp, std::int32_t /*dsset*/, std::int32_t sksset,
           rt::farray_view<const char, 1> sset, std::string_view setdes, char setch, std::int32_t linwid,
           rt::text_ref errmes) {
  kx_callinfo::scope ci("CHWCH");
  std::int32_t total = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) total += scomp(i);
  heading(unit, R"(\\n  TOTAL NUMBER OF )", setdes, " VARIABLES (SO FAR) IS ", total);
  std::int32_t before = 0;  // letters of the variables before i
  for (std::int32_t i = 1; i <= nvar; ++i) {
    const std::int32_t k = scomp(i);
    const std::int32_t size = ncomp(i);
    if (k != 0) {
      tstlei(0, k, "E 1 110", errmes);
      tstlei(k, size, "E 1 120", errmes);
      variable_line(unit, k, size, vnam(i).trimmed());
      if (k != size) {
        // These hold the unfinished line and range between calls of kxlstc, so they are set afresh
        // for each variable but not for each component.
        rt::ftext<200> line;
        bool islast = false;
        std::int32_t last = 0, rngst = 0, curend = 0;
        for (std::int32_t j = 1; j <= size; ++j) {
          // With sksset 0 and sizes 4, 1 and 3, component 2 of the third variable is read at 0 + 5
          // + 2 = 7.
          if (sset(sksset + before + j) == setch) kxlstc(unit, linwid, line, true, j, islast, last, rngst, curend, errmes);
        }
        // The closing call carries no component; it comes after the last one to finish the pending
        // line.
        kxlstc(unit, linwid, line, false, 0, islast, last, rngst, curend, errmes);
      }
    }
    // Done for variables with nothing chosen too, because their letters still take up room in
    // sset.
    before += size;
  }
}

void whichc(std::int32_t unit, std::int32_t nvar, rt::text_array_view var, rt::farray_view<const std::int32_t, 1> len1,
            rt::farray_view<const std::int32_t, 1> numcom, std::int32_t mmlist, std::int32_t /*totlis*/,
            rt::farray_view<std::int32_t, 1> list, std::string_view descri, std::int32_t llinew, rt::text_ref errmes) {
  kx_callinfo::scope ci("WHICHC");
  tstlei(0, unit, "E 1 100", errmes);
  std::int32_t total = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) total += numcom(i);
  heading(unit, R"(\\n  TOTAL NUMBER OF )", descri, " VARIABLES IS ", total);
  std::int32_t skip = 0;  // list entries of the earlier variables
  for (std::int32_t i = 1; i <= nvar; ++i) {
    const std::int32_t k = numcom(i);
    if (k == 0) continue;
    variable_line(unit, k, len1(i), var(i).trimmed());
    if (k != len1(i)) {
      prcmp(unit, mmlist, list, k, skip, llinew, errmes);
      // Moves on only for partly chosen variables, since full ones have no entries in list. With
      // counts 2, 1, 2 and sizes 4, 1, 3, the third variable's entries start after the first 2,
      // not after 3.
      skip += k;
    }
  }
}
