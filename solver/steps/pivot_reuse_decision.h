// The decision of a pivot-reuse attempt after the scan of the step's LHS.
//
// With the arrangement made by ngsim3pr and filled by the scan (kept
// pattern with this step's values at 1..lhsnzpivot, the step's own entries
// from copyskippos+1, the stored new entries from the three new-entry
// bases), `ngsim3cl` either modifies the kept pivot information so that the
// new entries fit ("6600", refactorise with the kept pivots) or gives the
// reuse up ("6499", full analysis). On giving up, the triplets hold the
// union of the kept pattern and the new entries (when new entries are kept,
// optionally widened to their whole submatrices) or the step's own matrix
// as it came, column-sorted with consistent eqcol and fvinc5::colptr.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

void ngsim3cl(std::int32_t totrow, std::int32_t& lhsnz, std::int32_t& lhsnzpivot, std::int32_t numbernewentries,
              std::int32_t kmstsl, std::int32_t kstepa, std::int32_t blockskipiww, std::int32_t iptro,
              std::int32_t iptrd, std::int32_t pwkun, std::int32_t nblock, std::int32_t mblock,
              std::int32_t numdiagblocks, rt::farray_view<std::int32_t, 1> newfoundindiagblock,
              bool keepaddingtorupivlhsma48, bool rcpu, std::string_view pivath, std::int32_t nkeep1,
              std::int32_t lhsnzorig, bool checkallnewpos, std::int32_t maxnewsubmat, std::int32_t numnewsubmat,
              rt::farray_view<std::int32_t, 1> newsubmatcvcno, rt::farray_view<std::int32_t, 1> newsubmateqno,
              bool rupivaddsubmatfornewentry, bool& storedsubmatentriesok, bool ludecomposetranspose,
              bool storednewentriesok, bool maymodifypivotinfo, bool nomodifyasblocknolongertriang,
              bool modifypivotinfoonlyifallabove, bool checknewpermutedpos, bool islastlhsentry,
              bool& modifypivotinfo, bool& modifypivotinfoallabove, std::int32_t numnewabovediag,
              std::int32_t numnewindiag, std::int32_t numnewbelowdiag, std::int32_t maxposuse,
              std::int32_t copyskippos, std::int32_t newskipeqcoef, std::int32_t newskipeqrow,
              std::int32_t newskipeqcol, rt::farray_view<std::int32_t, 1> numnewincol,
              rt::farray_view<std::int32_t, 1> wherenewincol, rt::farray_view<std::int32_t, 1> wherenewinoffdiagcol,
              rt::farray_view<std::int32_t, 1> wherenewindiagcol, rt::farray_view<std::int32_t, 1> eqcoladdindiag,
              rt::farray_view<std::int32_t, 1> eqcoladdoffdiag,
              rt::farray_view<std::int32_t, 1> numnewindiagpermcol,
              rt::farray_view<std::int32_t, 1> numnewoffdiagpermcol, std::int32_t& eqcolskipforeqrow,
              rt::text_ref gotostring, rt::text_ref errmes);
