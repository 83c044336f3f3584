// Sets and set mappings the run adds itself: intersections of two sets,
// system set names and set mappings.
#include "solver/model/table_setops.h"

#include <algorithm>
#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"

namespace table {

namespace {

using namespace nbngcom1;

[[noreturn]] void table_setops_internal(std::string_view routine, rt::text_ref errmes, std::string_view message) {
  model_stops::stop(routine, errmes, message, termination::prog_err_id);
}

// Whether one of sets 1 .. n bears `name`, letter case ignored.
bool name_taken(std::string_view name, std::int32_t mmnst, rt::text_array_view names, std::int32_t n,
                rt::text_ref errmes) {
  if (n < 1) return false;
  bool found = false;
  std::int32_t pos = 0;
  gicfd(name, mmnst, names, 1, n, found, pos, errmes);
  return found;
}

// The sum of the term counts of sets 1 .. k-1: where the terms of set k start.
std::int32_t terms_before(std::int32_t k) {
  std::int64_t s = 0;
  for (std::int32_t j = 1; j < k; ++j) s += ngbas1::ntermssetexp(j);
  return static_cast<std::int32_t>(s);
}

// A set's name in the label: up to its last non-blank, at least one character.
std::string label_name(std::string_view name) {
  const std::string_view t = rt::trim(name);
  return t.empty() ? std::string(1, ' ') : std::string(t);
}

}  // namespace

void nbfindsetint(std::int32_t setno1, std::int32_t setno2, bool& found, std::int32_t& setnofound,
                  rt::text_ref errmes) {
  found = false;
  setnofound = 0;
  const std::int32_t c = ngbas1::ngsetopasint(ngbas1::intersectchar, errmes);
  std::int64_t s = 0;
  for (std::int32_t k = 1; k <= numst; ++k) {
    const std::int32_t n = ngbas1::ntermssetexp(k);
    if (stelst(k) == 'E' && n == 3 && ngbas1::setexparray(s + 1) == setno1 && ngbas1::setexparray(s + 2) == c &&
        ngbas1::setexparray(s + 3) == setno2) {
      found = true;
      setnofound = k;
      return;
    }
    s += n;
  }
}

void nbaddsetint(std::int32_t setno1, std::int32_t setno2, rt::text_ref errmes) {
  constexpr std::string_view r = "NBADDSetINT";
  if (numst >= mmnst) nbalst("d", 2 * mmnst + 1, mmnst + 1, errmes);
  numst = numst + 1;
  const std::int32_t k = numst;
  sttp(k) = 'n';

  const std::string t1 = std::to_string(setno1), t2 = std::to_string(setno2);
  const rt::ftext<12> candidate("S" + t1 + "INTS" + t2);
  if (!name_taken(candidate.view(), mmnst, stnam, k - 1, errmes)) {
    stnam(k) = candidate.view();
  } else {
    rt::ftext<12> sys;
    nbfindsyssetname(mmnst, k - 1, stnam, sys, errmes);
    stnam(k) = sys.view();
  }
  stnamedby(k) = 's';
  stlb(k) = "Intersection of set " + t1 + " \"" + label_name(stnam(setno1).view()) + "\" and set " + t2 + " \"" +
            label_name(stnam(setno2).view()) + "\"";

  // The count arrays grow with the set table; both must reach the new set.
  if (ngbas1::dimntermssetexp < k || ngbas1::dimnumsetsingleton < k) {
    kx_output::kx_to_out_1('t', 0,
                           m_str::str_from_line_char("NUMST=" + std::to_string(k) + ", DimNTermsSetExp=" +
                                                     std::to_string(ngbas1::dimntermssetexp)));
    table_setops_internal(r, errmes, "E-DimNTermsSetExp is too small");
  }
  ngbas1::ntermssetexp(k) = 3;
  const std::int32_t s = terms_before(k);
  if (ngbas1::dimsetexparray < s + 3) ngbas1::ngrasetexparray(2 * s + 6, errmes);
  ngbas1::setexparray(s + 1) = setno1;
  ngbas1::setexparray(s + 2) = ngbas1::ngsetopasint(ngbas1::intersectchar, errmes);
  ngbas1::setexparray(s + 3) = setno2;
  ngbas1::numsetsingleton(k) = 0;
  stszst(k) = 'e';
  stelst(k) = 'E';
  stiscn(k) = ngbas1::setexpressionint;
  stiecn(k) = ngbas1::setexpressionint;
  stszcn(k) = 0;

  if (numss + 1 >= mmnss) {
    // Room for the two new entries even when the table was empty.
    const std::int32_t least = std::max(mmnss + 1, numss + 2);
    nbalss("d", std::max(2 * mmnss + 1, least), least, errmes);
  }
  for (const std::int32_t big : {setno1, setno2}) {
    numss = numss + 1;
    sstp(numss) = 'e';
    ssltsn(numss) = k;
    ssbgsn(numss) = big;
    ssenhd(numss) = "    ";
    ssenfn(numss) = 0;
  }
}

void nbfindsyssetname(std::int32_t mmnst, std::int32_t numst, rt::text_array_view stnam, rt::text_ref newsetname,
                      rt::text_ref errmes) {
  newsetname = "";
  for (std::int32_t j = 1; j <= 999999999; ++j) {
    const std::string candidate = "SYS" + std::to_string(j);
    if (!name_taken(candidate, mmnst, stnam, numst, errmes)) {
      newsetname = candidate;
      return;
    }
  }
  table_setops_internal("NBFindSYSSetName", errmes, "E-Did not find new set name");
}

void nbaddmf(std::string_view neededfor, std::int32_t domsetno, std::int32_t codomsetno, rt::text_ref errmes) {
  const std::string_view code = rt::trim(neededfor);
  if (code != "n" && code != "f") {
    table_setops_internal("NBADDMF", errmes, "E-Unexpected NeededFor: " + std::string(neededfor));
  }
  bool found = false;
  std::int32_t mfno = 0;
  findmfnumber(domsetno, codomsetno, neededfor, found, mfno, errmes);
  if (found) return;
  if (nummf >= mmnmf) nbalmf("d", 2 * mmnmf + 1, mmnmf + 1, errmes);
  nummf = nummf + 1;
  mfdomain(nummf) = domsetno;
  mfcodomain(nummf) = codomsetno;
  mfneededforngorfv(nummf) = code.front();
}

}  // namespace table
