/*
 * Copies, clears and filters component pointer lists and converts them to and from status letters.
 * Such a list is a count for each variable plus the component numbers of partly covered variables;
 * a count equal to the variable's size stands for all of it and takes no list entries. ssltc2
 * turns a list into letters and ssctl goes the other way, both walking the variables in the same
 * order, one block of letters each.
 */
#include "solver/closure/pointer_lists.h"

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"

using closure_lists::chars;
using closure_lists::ints;

void eqptr(std::int32_t nvar, ints oldnum, std::int32_t /*mmlist*/, std::int32_t totold, ints oldlis, ints newnum,
           std::int32_t& totnew, ints newlis, rt::text_ref /*errmes*/) {
  for (std::int32_t i = 1; i <= nvar; ++i) newnum(i) = oldnum(i);
  totnew = totold;
  for (std::int32_t k = 1; k <= totold; ++k) newlis(k) = oldlis(k);
}

// The list itself needs no clearing, as no entry belongs to a variable whose count is 0.
void zroptr(std::int32_t nvar, ints newcom, std::int32_t& totnew, rt::text_ref /*errmes*/) {
  for (std::int32_t i = 1; i <= nvar; ++i) newcom(i) = 0;
  totnew = 0;
}

void mcptr(std::int32_t nvar, ints vectle, ints oldnum, ints newnum, std::int32_t& totnew, std::int32_t& navmac,
           rt::text_ref /*errmes*/) {
  totnew = 0;
  navmac = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) {
    if (vectle(i) == 1 && oldnum(i) == 1) {
      newnum(i) = 1;
      ++navmac;
    } else {
      newnum(i) = 0;
    }
  }
}

void ssltc(char ch1, char ch2, ints scomp, ints list, ints ncomp, std::int32_t ncol, std::int32_t nvar,
           std::int32_t mmlist, std::int32_t dchlst, std::int32_t schlst, chars chlst, rt::text_ref errmes) {
  ssltc2(false, ch1, ch2, scomp, list, ncomp, ncol, nvar, mmlist, dchlst, schlst, chlst, errmes);
}

void ssltc2(bool justspecial, char ch1, char ch2, ints scomp, ints list, ints ncomp, std::int32_t ncol,
            std::int32_t nvar, std::int32_t /*mmlist*/, std::int32_t dchlst, std::int32_t schlst, chars chlst,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("SSLTC2");
  tstlei(schlst + ncol - 1, dchlst, "E 1 110", errmes);
  // With justspecial the letters already there stay, and just the components in the list are
  // overwritten with ch1.
  if (!justspecial) {
    for (std::int32_t k = schlst; k <= schlst + ncol - 1; ++k) chlst(k) = ch2;
  }
  std::int32_t pos = schlst;
  std::int32_t cursor = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) {
    if (scomp(i) == ncomp(i)) {
      for (std::int32_t j = 0; j < ncomp(i); ++j) chlst(pos + j) = ch1;
    } else {
      // Component numbers start at 1, hence the - 1: with pos 3, entries 1, 2, 4 set letters 3, 4
      // and 6. The cursor moves in this branch alone, since whole variables own no entries.
      for (std::int32_t j = 1; j <= scomp(i); ++j) chlst(pos + list(cursor + j) - 1) = ch1;
      cursor += scomp(i);
    }
    pos += ncomp(i);
  }
}

void ssctl(char ch1, std::int32_t /*dchlst*/, std::int32_t schlst, chars chlst, std::int32_t nvar, ints ncomp,
           std::int32_t /*dscomp*/, std::int32_t scskip, ints scomp, std::int32_t dslist, std::string_view dslnam,
           std::int32_t slskip, ints slist, std::int32_t& tslist, rt::text_ref errmes) {
  kx_callinfo::scope ci("SSCTL");
  tslist = 0;
  std::int32_t pos = schlst;
  for (std::int32_t i = 1; i <= nvar; ++i) {
    const std::int32_t n = ncomp(i);
    if (n <= 0) continue;
    const char first = chlst(pos);
    bool same = true;
    for (std::int32_t j = 1; j < n && same; ++j) same = chlst(pos + j) == first;
    std::int32_t count = 0;
    // Letters all alike mean the whole variable or none of it; either way nothing goes into slist.
    if (same) {
      count = first == ch1 ? n : 0;
    } else {
      for (std::int32_t j = 1; j <= n; ++j) {
        if (chlst(pos + j - 1) != ch1) continue;
        ++tslist;
        incpar(slskip + tslist, dslist, dslnam, errmes);
        slist(slskip + tslist) = j;
        ++count;
      }
    }
    // scomp is checked here, not set: the caller must have kept it in step with the letters. Three
    // ch1 letters out of six against a count of 2 end the run.
    if (count != scomp(scskip + i)) {
      errmes = "E-Count mismatch";
      termination::error_stop("SSCTL", errmes.view(), termination::kInternalError);
      return;
    }
    pos += n;
  }
}
