// The arithmetic-error report's parts: the failing sub-expression and the
// values written to the values file.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/model/aritherror.h"
#include "solver/model/formula_rewriter.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/model/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbstack.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngdebg.h"
#include "solver/model/ngier.h"
#include "solver/model/statement_text.h"
#include "solver/output/value_writers.h"

namespace {

constexpr std::string_view kRname = "NGIER";

void say(const std::string& line) { kx_output::kx_to_out_1('t', 0, line); }

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

[[noreturn]] void internal_error(rt::text_ref errmes, const std::string& message) {
  model_stops::stop(kRname, errmes, message, termination::prog_err_id);
}

// The kind of operation that failed, by error code: the rewriter's name of
// it, the counter of `aritherror` that numbers it, and its name in the debug
// line.
struct failing_kind {
  std::string_view type;
  std::int32_t aritherror::State::*counter;
  std::string_view label;
};

const failing_kind* failing_kind_of(std::int32_t ier) {
  using S = aritherror::State;
  static constexpr failing_kind divz{"divz", &S::errordivno, "ErrorDivNo"};
  static constexpr failing_kind power{"power", &S::errorpowerno, "ErrorPowerNo"};
  static constexpr failing_kind sqrt{"sqrt", &S::errorsqrtno, "ErrorSqrtNo"};
  static constexpr failing_kind loge{"loge", &S::errorlogeno, "ErrorLogeNo"};
  static constexpr failing_kind log10{"log10", &S::errorlog10no, "ErrorLog10No"};
  static constexpr failing_kind logn{"logn", &S::errorlognormalno, "ErrorLogNormalNo"};
  static constexpr failing_kind clogn{"clogn", &S::errorcumlognormalno, "ErrorCumLogNormalNo"};
  switch (ier) {
    case 2: case 3: case 4: return &divz;
    case 11: case 12: case 13: case 14: case 21: case 22: case 23: case 24: return &power;
    case 31: return &sqrt;
    case 32: return &loge;
    case 33: return &log10;
    case 34: return &logn;
    case 35: return &clogn;
    default: return nullptr;
  }
}

}  // namespace

void ngier_print_tokens(rt::text_array_view array, std::int32_t maxsiz, std::int32_t first, std::int32_t last,
                        rt::text_ref errmes) {
  using namespace nbngcom1;
  nbcndm2("ngfv", 0, maxsiz, array, first, last, "TER", 0, mmncs, numcs, csnam, csnind, mmnvc, numvc, vcnam, vcnind,
          mmnst, numst, stnam, stelst, ssz, stadd, fvinc3::mmel, fvinc3::stel, fvinc5::mmnin, fvinc5::numin,
          fvinc5::innam, errmes);
}

void ngiersubexpr(std::int32_t ier, rt::text_array_view tokens, std::int32_t n, rt::text_ref errmes) {
  using namespace nbngcom1;
  const failing_kind* kind = failing_kind_of(ier);
  if (kind == nullptr) internal_error(errmes, "E-Unexpected ier");
  if (n < 1 || n > tokens.size()) internal_error(errmes, "E-Unexpected number of statement records");

  // The statement's records at vesk(1..n), with room for the rewriter's
  // output (computed in 8 bytes: a huge statement must not wrap).
  const std::int64_t room = std::min<std::int64_t>(10 * static_cast<std::int64_t>(n), INT32_MAX);
  nbstack::nbavek("p", static_cast<std::int32_t>(room), static_cast<std::int32_t>(room), errmes);
  for (std::int32_t k = 1; k <= n; ++k) nbstack::vesk(k) = tokens(k).view();
  const std::string vkeep(static_cast<std::size_t>(std::max(mmnvc, 0)), 'k');

  std::string igtp(aritherror::state.currentigtp.view());
  if (igtp == "as" || igtp == "br" || igtp == "cy" || igtp == "st") igtp = "fm";

  auto& a = aritherror::state;
  bool isdvbz = false, errorfound = false;
  std::int32_t anxst = 0, anxend = 0, nquant = 0, errorexpend = 0, len1 = 0, len2 = 0;
  nbrwov2("ngfv", a.currentigno, igtp, 0, false, "check", 1, n, numvc, vkeep, false, isdvbz, 1, anxst, anxend, 1,
          nquant, mmncs, csnind, cstp, mmnvc, vcnind, mmnst, numst, stelst, ssz, stnam, false, true, kind->type,
          a.errordivno, a.errorpowerno, a.errorlog10no, a.errorlogeno, a.errorsqrtno, a.errorlognormalno,
          a.errorcumlognormalno, errorfound, errorexpend, len1, len2, errmes);

  if (!errorfound) {
    say(" [Extra info about the error not found in NBRWOV2]");
    if (ngdebg::debg(45) != 0) {
      say(" [" + std::string(kind->label) + "=" + std::string(m_str::str_from_int(a.*(kind->counter)).view()) + "]");
    }
    return;
  }
  const std::int32_t second = errorexpend - len2 + 1;
  const std::int32_t first = second - len1;
  const auto operand = [&](std::int32_t from, std::int32_t to) {
    ngier_print_tokens(nbstack::vesk, nbstack::mmvesk, from, to, errmes);
  };
  if (kind->type == "divz" || kind->type == "power") {
    const bool div = kind->type == "divz";
    say(div ? R"(\\n    Expression for numerator is:\\n)" : R"(\\n    Expression for value being raised to power is:\\n)");
    operand(first, second - 1);
    say(div ? R"(\\n    Expression for the denominator is:\\n)" : R"(\\n    Expression for the power is:\\n)");
  } else {
    say(R"(\\n    Expression for the function argument is:\\n)");
  }
  operand(second, errorexpend);
}

void ngierupdatelist(std::int32_t updatecsno, std::vector<std::int32_t>& coefvar, std::int32_t& numcoefvar,
                     rt::text_ref errmes) {
  using namespace nbngcom1;
  numcoefvar = 0;
  coefvar.clear();
  // Counts are summed in 8 bytes so that damaged counts cannot wrap.
  std::int64_t bound = 0;
  for (std::int32_t u = 1; u <= numud; ++u) {
    if (udlscn(u) == updatecsno) bound += std::max(udncvi(u), 0);
  }
  if (bound == 0) return;
  coefvar.assign(static_cast<std::size_t>(bound), 0);
  std::int64_t skip = 0;
  for (std::int32_t u = 1; u <= numud; ++u) {
    if (udncvi(u) < 0 || skip + udncvi(u) > dimudcvi) internal_error(errmes, "E-UDCVISkip problem");
    if (udlscn(u) == updatecsno) {
      for (std::int64_t k = skip + 1; k <= skip + udncvi(u); ++k) {
        const std::int32_t entry = udcvi(k);
        const auto used = coefvar.begin() + numcoefvar;
        if (std::find(coefvar.begin(), used, entry) != used) continue;
        if (numcoefvar >= bound) internal_error(errmes, "E-NumCoefVar problem");
        coefvar[static_cast<std::size_t>(numcoefvar++)] = entry;
      }
    }
    skip += udncvi(u);
  }
}

void ngiervalues(std::span<const std::int32_t> coefvar, std::int32_t numcoefvar, rt::text_ref errmes) {
  using namespace nbngcom1;
  if (numcoefvar < 0 || static_cast<std::size_t>(numcoefvar) > coefvar.size()) {
    internal_error(errmes, "E-NumCoefVar problem");
  }
  std::int32_t numheadwritten = 0, numcoefwritten = 0, numvarwritten = 0;
  std::string firstheader, lastheader;
  bool sorry = false;
  for (std::int32_t k = 0; k < numcoefvar; ++k) {
    const std::int32_t entry = coefvar[static_cast<std::size_t>(k)];
    if (entry == 0) internal_error(errmes, "E-Unexpected ThisCVNO=0");
    const bool coefficient = entry > 0;
    // A number outside the tables is a fault of the lists, not an index.
    const std::int64_t number = coefficient ? entry : -static_cast<std::int64_t>(entry);
    if (number > (coefficient ? numcs : numvc)) {
      internal_error(errmes, "E-Unexpected ThisCVNO=" + std::string(m_str::str_from_int(entry).view()));
    }
    const std::string name =
        coefficient ? trimmed(csnam(number).view()) : trimmed(vcnam(number).view());
    if (ngbas1::numheadassertfailwritten > 9998) {
      if (!sorry) say(R"( [Sorry unable to write values of ")" + name + R"(" - have run out of headers])");
      sorry = true;
      continue;
    }
    ++ngbas1::numheadassertfailwritten;
    const std::string header(m_str::str_from_int(ngbas1::numheadassertfailwritten, "I4.4").view());
    ++numheadwritten;
    ++(coefficient ? numcoefwritten : numvarwritten);
    if (numheadwritten == 1) firstheader = header;
    lastheader = header;
    const rt::ftext<70> longname("Values of " + name);
    ngwcuvv(coefficient ? "cs" : "vc", static_cast<std::int32_t>(number), "har", ngbas1::assertfailunit, header,
            longname.view(), false, true, errmes);
  }
  if (numheadwritten == 0) return;
  const std::string word = numcoefwritten != 0 && numvarwritten != 0 ? "Coeff/Variable"
                           : numcoefwritten != 0                     ? "Coefficient"
                                                                     : "Variable";
  if (numheadwritten == 1) {
    say(" [Have written " + word + R"( values to header ")" + firstheader + R"(")");
  } else {
    say(" [Have written " + word + R"( values to headers ")" + firstheader + R"(" to ")" + lastheader + R"(")");
  }
  say(R"(  of file ")" + trimmed(ngbas1::assertfailfilename.view()) + R"(".])");
}
