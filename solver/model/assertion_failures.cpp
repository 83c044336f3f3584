/*
 * Reports failed assertions in two stages and writes the values behind them. ngasf1 runs once per
 * failing element and raises the shared count ngbas1::numassfailpos, which ngasf2 reads afterwards
 * to say how many lines were held back. ngasf2 then calls ngasfcv for the values and finally
 * either stops the run or counts a warning and lets it go on. The statement is identified by
 * aritherror::state.currentigno, so that must be set before either stage runs.
 */
#include "solver/model/assertion_failures.h"

#include <algorithm>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/warning_count.h"
#include "solver/model/aritherror.h"
#include "solver/model/component_names.h"
#include "solver/base/kxcnta.h"
#include "solver/model/failure_values.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"

namespace {

using kx_output::say;
std::string assertion_failures_trimmed(std::string_view s) { return std::string(rt::trim(s)); }
std::string number(std::int64_t n) { return std::string(m_str::str_from_int8(n).view()); }

// The NRO line of the statement being computed.
std::string line_of_current_statement(std::string_view routine, rt::text_ref errmes) {
  // Checked against 1 to numig before it indexes iglno; a number outside that range is treated as
  // a program error, not a user error.
  const std::int32_t igno = aritherror::state.currentigno;
  if (igno < 1 || igno > nbngcom1::numig) {
    model_stops::stop(routine, errmes, "E-Unexpected statement number " + number(igno), termination::prog_err_id);
  }
  return number(nbngcom1::iglno(igno));
}

}  // namespace

void ngasf1(bool& assok, std::int32_t asnarg, std::string_view aslab, rt::farray_view<std::int32_t, 1> argarray,
            rt::farray_view<std::int32_t, 1> argsetnoarray, std::int32_t mmnst, rt::farray_view<std::int32_t, 1> elad,
            rt::text_array_view stnm, std::int32_t mmel, rt::text_ref errmes) {
  constexpr std::string_view kRname = "NGASF1";
  kx_callinfo::scope ci(kRname);
  // Counted before the suppression test, so that ngasf2 can work out how many positions went
  // unreported.
  ++ngbas1::numassfailpos;
  assok = false;
  const char doasch = ngbas1::doasch;
  // Under 'w' the element lines also end once enough warnings were given: with a limit of 5, the
  // seventh failed assertion finds naswn at 6 and prints none. When doasch is neither 'w' nor 'y',
  // no position is suppressed.
  const bool suppressed = (doasch == 'w' && ngbas1::naswn > ngbas1::mxaswn) ||
                          ((doasch == 'w' || doasch == 'y') && ngbas1::numassfailpos > ngbas1::mxassfailpos);
  if (suppressed) return;
  const std::string label = assertion_failures_trimmed(aslab);
  if (!label.empty()) {
    say(R"(\\n %% Assertion ")" + label + R"(" does not hold)");
  } else {
    say(R"(\\n %% The assertion at line number )" + line_of_current_statement(kRname, errmes) + " does not hold");
  }
  // An assertion without quantifiers has no element to name, so the first line is all it gets.
  if (asnarg <= 0) return;
  component_names::check_arguments(kRname, asnarg, argarray, argsetnoarray, errmes);
  // kxatc3i4 writes the element names into this blank buffer and sets lchar to the length used;
  // only that part is printed.
  std::string text(1024, ' ');
  std::int32_t lchar = 0;
  kxatc3i4(asnarg, argarray, true, argsetnoarray, mmnst, nbngcom1::stelst, elad, mmel, 12, stnm, ",", false, false,
           stnm, text, lchar, errmes);
  say(std::string("  when ") + (asnarg == 1 ? "quantifier is" : "quantifiers are") + " " +
      text.substr(0, static_cast<std::size_t>(std::max(lchar, 0))) + ".");
}

void ngasf2(std::string_view caller, std::string_view aslab, bool& assok, rt::text_ref errmes) {
  constexpr std::string_view kRname = "NGASF2";
  kx_callinfo::scope ci(kRname);
  model_stops::check_caller(kRname, caller, errmes);
  using ngbas1::doasch, ngbas1::mxassfailpos, ngbas1::mxaswn, ngbas1::naswn, ngbas1::numassfailpos;
  // With 25 failing positions and a limit of 20, this reports 5. Under 'w' it is left out once
  // naswn has passed mxaswn, because then no element lines were printed at all.
  if (numassfailpos > mxassfailpos && (doasch != 'w' || naswn <= mxaswn)) {
    say(R"(\\n [Suppressed another )" + number(numassfailpos - mxassfailpos) + " positions where assertion failed.]");
  }
  const std::string label = assertion_failures_trimmed(aslab), line = line_of_current_statement(kRname, errmes);
  const std::string nro = assertion_failures_trimmed(ngbas1::nrofilename.view());
  if (!label.empty()) {
    say(R"(\\n Assertion ")" + label + R"(" does not hold.)");
    say(" This Assertion is at line number " + line + R"( in the NRO file\\b  ")" + nro + R"(".)");
  } else {
    say(R"(\\n Assertion at line number )" + line + R"( does not hold. NRO file is\\b  ")" + nro + R"(".)");
  }
  // Must come before the choice below, since the stop would end the run with no values written.
  ngasfcv(caller, aritherror::state.currentigno, aslab, errmes);
  // Setting assok back to true tells the caller to carry on. naswn is raised here, after the
  // reports, so the current assertion is judged by the warnings given before it.
  if (doasch == 'w') {
    assok = true;
    ++naswn;
    termination::kxwrn("in", 1, "failed assertion");
    return;
  }
  model_stops::stop(kRname, errmes, "E-Assertion does not hold", termination::user_err_id);
}

void ngasfcv(std::string_view caller, std::int32_t thisigno, std::string_view assertlabel, rt::text_ref errmes) {
  constexpr std::string_view kRname = "NGASFCV";
  kx_callinfo::scope ci(kRname);
  model_stops::check_caller(kRname, caller, errmes);
  using namespace nbngcom1;
  if (thisigno < 1 || thisigno > numig) {
    model_stops::stop(kRname, errmes, "E-Unexpected statement number " + number(thisigno), termination::prog_err_id);
  }
  // The statement's list follows those of the statements before it; the
  // counts are summed in 8 bytes and the list checked against the pool.
  std::int64_t start = 0;
  // The lists lie end to end in csrig. If statement 2 has one entry and statement 7 has four, with
  // the others empty, statement 7 starts after 1 entry: its marker is csrig(2) and its quantities
  // are csrig(3) to csrig(5).
  for (std::int32_t ig = 1; ig < thisigno; ++ig) start += ncsrig(ig);
  const std::int64_t count = ncsrig(thisigno);
  if (start < 0 || count < 0 || start + count > csrig.size()) {
    model_stops::stop(kRname, errmes, "E-Statement list outside CSRIG", termination::prog_err_id);
  }
  // The count is tested first, so the marker of an empty list is not looked up; that position
  // would belong to the next list or lie past the pool.
  if (count < 1 || csrig(start + 1) != ngbas1::fmassertionlhscsn) {
    say(R"( %%  [Unable to write values - the formula is NOT\\n     an assertion OR no information yet in csrig()])");
    return;
  }
  std::string label = assertion_failures_trimmed(assertlabel);
  if (label.empty()) label = " ";
  std::string first, last;
  std::int32_t written = 0;
  bool sorry = false;
  // Starts at start + 2 to step over the marker.
  for (std::int64_t k = start + 2; k <= start + count; ++k) {
    const std::int32_t entry = csrig(k);
    const std::string name = failure_values::name_of(entry, kRname, errmes);
    const std::string header =
        failure_values::write_next(entry, "Values of " + name + " in assertion " + label, errmes);
    // An empty header name means no value was written for this entry. The apology is printed once,
    // for the first such entry, but the loop still visits the rest and so still checks their
    // numbers.
    if (header.empty()) {
      if (!sorry) say(R"( [Sorry unable to write values of ")" + name + R"(" - have run out of headers])");
      sorry = true;
      continue;
    }
    // first and last are the ends of the range named below; with a single header only first is
    // used.
    if (++written == 1) first = header;
    last = header;
  }
  const std::string file = assertion_failures_trimmed(ngbas1::assertfailfilename.view());
  if (written == 1) {
    say(R"( Have written coeff/var values to header ")" + first + R"("\\n  of file ")" + file + R"(".)");
  } else if (written > 1) {
    say(R"( Have written coeff/var values to headers ")" + first + R"(" to ")" + last + R"("\\n  of file ")" + file +
        R"(".)");
  }
}
