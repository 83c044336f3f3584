/*
 * Builds the text name of a component in three steps: find the object and its argument sets, turn
 * the request into element numbers, and join the element names to the object's name. The tables of
 * coefficients, model variables, condensed and backsolved variables are brought into one common
 * form first, so the later steps need not know which was asked for. A component number is split
 * into element numbers, while given element numbers are taken as they are; both then pass the same
 * check before names are looked up. Component 0 skips the elements and gives set names.
 */
#include "solver/model/component_names.h"

#include <algorithm>
#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/kxcnta.h"
#include "solver/base/kxcxsz.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc3.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"

namespace {

constexpr std::string_view kComponentNamesName = "NGCVAC";

// Marked as not returning, so callers can go on as if the tested condition holds.
[[noreturn]] void component_names_internal_error(rt::text_ref errmes, const std::string& message) {
  model_stops::stop(kComponentNamesName, errmes, message, termination::prog_err_id);
}

std::string component_names_number(std::int64_t n) { return std::string(m_str::str_from_int8(n).view()); }

// What names one object: its name, argument count and argument sets (set 0
// in the unused positions).
struct object {
  std::string name;
  std::int32_t nind = 0;
  rt::farray<std::int32_t, 1> sets{rt::farray<std::int32_t, 1>(7)};
};

// The argument sets of an object whose sets are pool(first .. first+nind-1),
// each checked against the pool and the set table before it is used.
void take_sets(object& o, const rt::farray<std::int32_t, 1>& pool, std::int64_t first, rt::text_ref errmes) {
  // Seven is the length of o.sets, so this has to come before the loop that fills it.
  if (o.nind < 0 || o.nind > 7)
    component_names_internal_error(errmes, "E-Unexpected number of arguments " + component_names_number(o.nind));
  // With no arguments the last position is first - 1, so an object whose start lies just past the
  // end of the list still passes.
  if (first < 1 || first + o.nind - 1 > pool.size())
    component_names_internal_error(errmes, "E-Argument sets outside their list");
  for (std::int32_t k = 1; k <= o.nind; ++k) {
    const std::int32_t s = pool(first + k - 1);
    if (s < 1 || s > nbngcom1::numst)
      component_names_internal_error(errmes, "E-Unexpected set number " + component_names_number(s));
    o.sets(k) = s;
  }
}

object object_of(std::string_view csvctp, std::int32_t no, rt::text_ref errmes) {
  using namespace nbngcom1;
  // Run before the name and the argument count are read, as the number subscripts those tables
  // directly.
  const auto in_range = [&](std::int32_t count) {
    if (no < 1 || no > count)
      component_names_internal_error(errmes, "E-Unexpected CSVCNO=" + component_names_number(no));
  };
  object o;
  if (csvctp == "cs") {
    in_range(numcs);
    o.name = rt::trim(csnam(no).view());
    o.nind = csnind(no);
    take_sets(o, csstn, csstnp(no), errmes);
  } else if (csvctp == "va") {
    in_range(numvc);
    o.name = rt::trim(vcnam(no).view());
    o.nind = vcnind(no);
    take_sets(o, vcstn, vcstnp(no), errmes);
  } else if (csvctp == "vc" || csvctp == "vb") {
    // The sets of condensed and backsolved variables follow one another
    // in variable order.
    const bool condensed = csvctp == "vc";
    in_range(condensed ? fvinc1::numcvc : fvinc1::numbvc);
    const auto& nin = condensed ? fvinc1::cvcnin : fvinc1::bvcnin;
    // No start position is stored for these, so it is summed from the variables before. With
    // argument counts 2, 0 and 1 the third variable starts at 2 + 0 + 1 = 3.
    std::int64_t inttot = 0;
    for (std::int32_t v = 1; v < no; ++v) inttot += std::max(nin(v), 0);
    o.name = rt::trim(condensed ? fvinc1::cvcnam(no).view() : fvinc1::bvcnam(no).view());
    o.nind = nin(no);
    take_sets(o, condensed ? fvinc1::cvcstn : fvinc1::bvcstn, inttot + 1, errmes);
  } else {
    component_names_internal_error(errmes, "E-Unexpected CSVCTP:" + std::string(csvctp));
  }
  // A nameless object gets one blank, so the resulting text is never empty.
  if (o.name.empty()) o.name = " ";
  return o;
}

}  // namespace

void component_names::check_arguments(std::string_view routine, std::int32_t narg,
                                      rt::farray_view<std::int32_t, 1> arg, rt::farray_view<std::int32_t, 1> argset,
                                      rt::text_ref errmes) {
  using namespace nbngcom1;
  // Both arrays must hold narg entries, since the loop reads them together. The stop carries the
  // caller's routine name, not one of this function.
  if (narg > arg.size() || narg > argset.size()) {
    model_stops::stop(routine, errmes, "E-Unexpected number of arguments " + component_names_number(narg),
                      termination::prog_err_id);
  }
  for (std::int32_t k = 1; k <= narg; ++k) {
    const std::int32_t s = argset(k);
    if (s < 1 || s > numst) {
      model_stops::stop(routine, errmes, "E-Unexpected set number " + component_names_number(s),
                        termination::prog_err_id);
    }
    // Element names are read at the element's position in its set.
    if (stelst(s) == 'k' && (arg(k) < 1 || arg(k) > ssz(s))) {
      model_stops::stop(routine, errmes, "E-Unexpected element number " + component_names_number(arg(k)),
                        termination::prog_err_id);
    }
  }
}

void ngcvac(std::string_view csvctp, std::int32_t csvcno, bool usecmpno, std::int32_t cmpno, std::int32_t argno1,
            std::int32_t argno2, std::int32_t argno3, std::int32_t argno4, std::int32_t argno5,
            std::int32_t argno6, std::int32_t argno7, std::string_view sep, bool addquo, rt::text_ref chstr,
            std::int32_t& lchstr, rt::text_ref errmes) {
  using namespace nbngcom1;
  const object o = object_of(csvctp, csvcno, errmes);
  rt::farray<std::int32_t, 1> arg(7), setsz(7);
  // Unused positions count as size 1, which leaves the splitting of a component number unaffected.
  setsz.fill(1);
  for (std::int32_t k = 1; k <= o.nind; ++k) setsz(k) = ssz(o.sets(k));
  // Element names of up to seven arguments, with quotes and separators.
  std::string text(1024, ' ');
  std::int32_t ltext = 0;
  bool setnames = false;
  if (usecmpno && cmpno == 0) {
    setnames = true;
    // The separator here is a fixed comma; sep and addquo apply to element names only.
    kxagst(o.nind, 7, o.sets, 1, mmnst, stnam, ",", text, ltext, errmes);
  } else {
    if (usecmpno && cmpno < 0) component_names_internal_error(errmes, "E-Unexpected Cmpno()");
    if (usecmpno) {
      // Starts at 1, so an object without arguments has exactly one component, number 1. The
      // product is formed in 64 bits because several large sets can exceed 32.
      std::int64_t size = 1;
      for (std::int32_t k = 1; k <= o.nind; ++k) size *= setsz(k);
      if (size < cmpno) {
        // The stop message gives no names or numbers, so the object and its size are written out
        // before it.
        kx_output::kx_to_out_1('t', 0,
                               "ThisName=" + o.name + ", cmpno=" + component_names_number(cmpno) +
                                   ", ThisSize=" + component_names_number(size));
        kx_output::kx_to_out_1(
            't', 0, "CSVCNO=" + component_names_number(csvcno) + ", CSVCTP=" + std::string(rt::trim(csvctp)));
        component_names_internal_error(errmes, "E-CMPNO out of range");
      }
      // The first argument runs fastest. For component 5 of a 3 x 2 object, 5 - 1 = 4 = 1 + 1 x 3,
      // which gives elements 2 and 2.
      kxcnta(cmpno, o.nind, 7, setsz, arg, errmes);
    } else {
      // All seven are copied, but only the first o.nind are checked and used; the others may hold
      // anything.
      const std::int32_t given[7] = {argno1, argno2, argno3, argno4, argno5, argno6, argno7};
      for (std::int32_t k = 1; k <= 7; ++k) arg(k) = given[k - 1];
    }
    component_names::check_arguments(kComponentNamesName, o.nind, arg, o.sets, errmes);
    // Without arguments text stays blank and ltext 0, so the name stands alone, with no
    // parentheses.
    if (o.nind >= 1) {
      kxatc2(o.nind, 7, arg, o.sets, mmnst, stelst, stadd, fvinc3::mmel, fvinc3::stel, sep, addquo, text, ltext,
             errmes);
    }
  }
  // A negative length would become a huge count when converted and take in the whole blank buffer,
  // hence the lower limit of 0.
  const std::string args = text.substr(0, static_cast<std::size_t>(std::max(ltext, 0)));
  std::string result = o.name;
  // Only a single element name comes without parentheses and needs them added. Two or more
  // elements, and set names of any number, already have them: "south" becomes C(south), while
  // "(east,mfg)" is appended as it is.
  if (o.nind == 1 && !setnames) {
    result += "(" + args + ")";
  } else if (o.nind >= 1) {
    result += args;
  }
  chstr = result;
  // Taken from the full text, not from chstr: "A(east,mfg)" gives 11 even where chstr has room for
  // 4 characters, so a caller can tell that it was cut.
  lchstr = static_cast<std::int32_t>(result.size());
}
