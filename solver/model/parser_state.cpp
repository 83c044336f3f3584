// Error reports of the extra-statement parsers.
#include "solver/model/parser_state.h"

#include "solver/cmtext/cmrdf.h"
#include "solver/base/model_stops.h"

namespace {

void report(std::int32_t secpos, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, bool extras, rt::text_ref errmes) {
  // Both kinds are shown as the Command-file reader shows a semantic error.
  if (extras) cmsep("sm", mmcm, cmdnum, cmst, cmen, mmcmch, secpos, cmch, errmes);
  // Both flags are cleared whether or not the error was shown, so `extras` governs just the
  // display. Callers find out about the error from these flags, as nothing is returned.
  nbsdec::state.kxok = false;
  nbpflags::state.semok = false;
}

}  // namespace

// The first argument is not used. This entry has no precondition, unlike nbsme2, and otherwise
// reports in the same way.
void nbsse2(std::int32_t, std::int32_t secpos, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, bool extras, rt::text_ref errmes) {
  report(secpos, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, extras, errmes);
}

void nbsme2(std::int32_t, std::int32_t secpos, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, bool extras, rt::text_ref errmes) {
  // A semantic error makes sense just while semantic checking is on. The test stands before the
  // report, so a call made with it off stops the run with neither flag touched.
  if (!nbpflags::state.semchk) {
    model_stops::stop("NBSME2", errmes, "E-Cannot be semantic error if SEMCHK is FALSE", termination::prog_err_id);
  }
  report(secpos, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, extras, errmes);
}
