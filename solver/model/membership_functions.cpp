// The membership functions of the condensation.
#include "solver/model/membership_functions.h"

#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/words.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc3.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"

namespace {

namespace t = nbngcom1;
constexpr std::string_view kName = "NG1MF";

[[noreturn]] void membership_functions_stop(rt::text_ref errmes, std::string_view message) {
  model_stops::stop(kName, errmes, message, termination::prog_err_id);
}

// A set whose element names are used must have them, inside the name store.
void check_names(std::int32_t setno, rt::text_ref errmes) {
  // The range test comes first because the set number indexes the tables read below.
  if (setno < 1 || setno > t::numst) membership_functions_stop(errmes, "E-Set number out of range");
  if (t::stelst(setno) != 'k') membership_functions_stop(errmes, "E-Expect known elements");
  const std::int64_t first = t::stadd(setno), size = t::ssz(setno);
  // An empty set passes whatever its start position is, since no name of it is read. The sum is
  // formed in 64 bits, so a large start cannot wrap round and slip through.
  if (size < 0 || (size > 0 && (first < 1 || first + size - 1 > fvinc3::stel.size()))) {
    membership_functions_stop(errmes, "E-Element names outside the name store");
  }
}

}  // namespace

void ng1mf(std::int32_t igno, bool fstpas, rt::text_ref errmes) {
  // Tested before the statement number, so after the conversion even a number that is not an "mf"
  // statement returns quietly.
  if (t::haveconvertediinstosums) return;
  if (igno < 1 || igno > t::numig || !(t::igtp(igno) == "mf")) membership_functions_stop(errmes, "E-Expect MF");
  if (!(fvinc1::prelim || fstpas) || t::igpostsim(igno) != 'n') return;

  const std::int32_t mfno = t::igtbn(igno);
  if (mfno < 1 || mfno > t::nummf) membership_functions_stop(errmes, "E-Unexpected IGTBN");
  const std::int32_t domain = t::mfdomain(mfno), codomain = t::mfcodomain(mfno);
  if (domain < 1 || domain > t::numst || codomain < 1 || codomain > t::numst)
    membership_functions_stop(errmes, "E-Set number out of range");
  kx_output::kx_to_out_1('t', 0,
                         " Membership function from \"" + std::string(rt::trim(t::stnam(domain).view())) + "\" to \"" +
                             std::string(rt::trim(t::stnam(codomain).view())) + "\"");
  check_names(domain, errmes);
  if (codomain != domain) check_names(codomain, errmes);

  const std::int32_t n = t::ssz(domain);
  // The offset stands just before the first value: element j is found at mfskippos + j. It is set
  // even for an empty domain.
  t::mfskippos(mfno) = t::topmfvaluesarray;
  // Added in 64 bits so the limit test sees the true sum; it also keeps the narrowing of needed +
  // 20 below lossless.
  const std::int64_t needed = static_cast<std::int64_t>(t::topmfvaluesarray) + n;
  if (needed + 20 > INT32_MAX) membership_functions_stop(errmes, "E-Too many membership function values");
  if (t::dimmfvaluesarray < needed) t::ngallmfval("d", static_cast<std::int32_t>(needed + 20), errmes);

  const std::int32_t from = t::stadd(domain), to = t::stadd(codomain), tosize = t::ssz(codomain);
  for (std::int32_t j = 1; j <= n; ++j) {
    // A function from a set to itself keeps this value, the identity, without any name search.
    std::int32_t value = j;
    if (codomain != domain && tosize == 0) {
      value = 0;
    } else if (codomain != domain) {
      bool found = false;
      std::int32_t pos = 0;
      // The position found counts from the start of the whole name store, hence the shift below.
      // With the codomain at 4..6 holding c, X, a, element A is found at 6 and gives 6 - 4 + 1 =
      // 3, while B is not found and gives 0.
      gicfd(fvinc3::stel(from + j - 1).view(), static_cast<std::int32_t>(fvinc3::stel.size()), fvinc3::stel, to, tosize,
            found, pos, errmes);
      value = found ? pos - to + 1 : 0;
    }
    t::mfvaluesarray(t::topmfvaluesarray + j) = value;
  }
  // Moved only after all values are stored, as the loop indexes from the old top. Computing a
  // statement again therefore appends a second copy and leaves the first in place.
  t::topmfvaluesarray += n;
}
