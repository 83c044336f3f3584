/*
 * Turns a row or column number of the condensed system into a readable name by walking the
 * equation blocks or variables in order and adding up the sizes of those passed. What remains is a
 * position inside one block or variable, from which kxcta2 builds the name with its element names.
 * When the tables for that are not available, both functions give a plain numbered text instead. A
 * number outside the walk fills errmes and stops the run.
 */
#include "solver/print/lhs_texts.h"

#include <algorithm>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/base/kxcnta.h"

void kxeqn0(std::int32_t eqnum, bool stav, std::int32_t mmnst, std::int32_t /*numst*/,
            rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<char, 1> stelst,
            rt::farray_view<std::int32_t, 1> elad, bool stelav, std::int32_t mmel, rt::text_array_view stel, bool eqav,
            std::int32_t mmneq, std::int32_t numeq, rt::text_array_view eqnam,
            rt::farray_view<std::int32_t, 1> eqnind, rt::farray_view<char, 1> eqstat, bool useqst,
            std::int32_t deqstn, rt::farray_view<std::int32_t, 1> eqstn, rt::text_ref chr, std::int32_t& lchar,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("KXEQN0");
  if (!(stav && stelav && eqav)) {
    const std::string text = "number " + std::to_string(eqnum);
    chr = text;
    lchar = static_cast<std::int32_t>(text.size());
    return;
  }
  const auto not_found = [&] {
    errmes = "E-EQBLNO problem no 1";
    termination::error_stop("KXEQN0", errmes, termination::kInternalError);
  };
  std::int64_t before = 0;  // rows of the counted blocks before block i
  std::int64_t pos = 0;     // position of block i's quantifiers in eqstn
  std::int32_t block = 0, within = 0;
  for (std::int32_t i = 1; i <= numeq && block == 0; ++i) {
    // A skipped block adds no rows but still owns its entries in eqstn, so pos moves on while
    // before stays. With quantifier counts 1, 0, 1, 2 and the third block skipped, the fourth
    // block's quantifiers still start after pos 2.
    if (useqst && eqstat(i) != 'c') {
      pos += eqnind(i);
      continue;
    }
    std::int64_t size = 1;
    // A block without quantifiers keeps the size 1, so a scalar equation takes one row.
    for (std::int32_t j = 1; j <= eqnind(i); ++j) size *= ssz(eqstn(pos + j));
    // An eqnum of 0 or less also matches here, at the first counted block, but gives within < 1,
    // which the test after the loop rejects.
    if (before + size >= eqnum) {
      block = i;
      within = static_cast<std::int32_t>(eqnum - before);
    } else {
      before += size;
      pos += eqnind(i);
    }
  }
  if (block == 0 || within < 1) {
    not_found();
    return;
  }
  kxcta2(block, within, mmneq, numeq, eqnam, eqnind, deqstn, eqstn, mmnst, stelst, ssz, elad, mmel, stel, ",", true,
         chr, lchar, errmes);
}

void eqdvlh(std::int32_t colno, std::int32_t mmnvar, std::int32_t nvar, rt::text_array_view vnam,
            rt::farray_view<std::int32_t, 1> ncomp, rt::farray_view<std::int32_t, 1> endcmp, std::int32_t mmlist,
            rt::farray_view<std::int32_t, 1> endlst, bool vcarav, rt::farray_view<std::int32_t, 1> vcnind,
            std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn, bool stav, std::int32_t mmnst,
            std::int32_t /*numst*/, rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<char, 1> stelst,
            rt::farray_view<std::int32_t, 1> elad, bool stelav, std::int32_t mmel, rt::text_array_view stel,
            rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes) {
  kx_callinfo::scope ci("EQDVLH");
  std::int64_t before = 0;  // columns of the variables before variable i
  std::int64_t used = 0;    // entries of endlst taken by those variables
  std::int32_t var = 0, comp = 0;
  for (std::int32_t i = 1; i <= nvar && var == 0; ++i) {
    const std::int32_t nend = endcmp(i);
    if (colno > before && colno <= before + nend) {
      const auto p = static_cast<std::int32_t>(colno - before);
      var = i;
      if (nend == ncomp(i)) {
        comp = p;
      } else {
        // A list shorter than the counts promise is the caller's defect:
        // never read past it.
        if (used + p > mmlist) break;
        comp = endlst(static_cast<std::int32_t>(used + p));
      }
    } else {
      before += nend;
      // Only a partly endogenous variable has entries in endlst; a wholly endogenous or wholly
      // exogenous one must not move used.
      if (nend > 0 && nend < ncomp(i)) used += nend;
    }
  }
  // Leaving the loop because endlst is too short has set var but not comp, so both are tested.
  if (var == 0 || comp == 0) {
    errmes = "E-variable number not found";
    termination::error_stop("EQDVLH", errmes, termination::kInternalError);
    return;
  }
  if (vcarav && stav && stelav) {
    kxcta2(var, comp, mmnvar, nvar, vnam, vcnind, dvcstn, vcstn, mmnst, stelst, ssz, elad, mmel, stel, ",", true,
           chr, lchar, errmes);
    return;
  }
  std::string name(rt::trim(vnam(var).view()));
  if (name.empty()) name = " ";
  const std::string text = "Variable \"" + name + "\", component number " + std::to_string(comp);
  chr = text;
  // The length is taken from chr, not from text, so it describes what the caller's field really
  // holds.
  lchar = std::max<std::int32_t>(1, static_cast<std::int32_t>(rt::len_trim(chr.view())));
}
