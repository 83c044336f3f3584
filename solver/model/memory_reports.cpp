// Memory reports of the generated program.
#include "solver/model/memory_reports.h"

#include <algorithm>
#include <optional>
#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/numfmt.h"
#include "solver/base/termination.h"
#include "solver/model/memory_report_text.h"
#include "solver/base/model_stops.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/base/named_settings.h"

namespace {

// Status of a number that could not be formatted (the run-time's code for a
// descriptor that does not suit the value).
constexpr std::int32_t kFormatFailed = 5006;

// Fills one descriptor and leaves the conversion to rt::format_real. The exponent width e is
// stored for the exponent forms only, so an F request ignores it. kind must already be trimmed and
// be one of the six names ngr2dnc accepts, since an unknown one would leave desc.kind unset here.
std::optional<std::string> format_as(std::string_view kind, float value, int w, int d, int e) {
  rt::edit_desc desc;
  desc.w = w;
  desc.d = d;
  if (kind == "F") {
    desc.kind = rt::edit_kind::F;
  } else {
    desc.e = e;
    if (kind == "E") desc.kind = rt::edit_kind::E;
    if (kind == "D") {
      desc.kind = rt::edit_kind::D;
      desc.exp_letter = 'D';
    }
    if (kind == "G") desc.kind = rt::edit_kind::G;
    // No caller asks for engineering form; it is written in scientific form.
    if (kind == "ES" || kind == "EN") desc.kind = rt::edit_kind::ES;
  }
  return rt::format_real(desc, static_cast<double>(value));
}

}  // namespace

void ngr2dnc(float inreal, std::string_view formattype, std::int32_t nfieldwidth, std::int32_t ndecimal,
             std::int32_t nexponent, rt::text_ref charstring, std::int32_t& lencharstring, rt::text_ref errmes) {
  constexpr std::string_view kName = "NGR2DNC";
  auto stop = [&](std::string_view message) {
    model_stops::stop(kName, errmes, message, termination::prog_err_id);
  };
  // The size is compared as a signed 8-byte value, so a negative width does not turn into a huge
  // unsigned one. This check and the two after it run before charstring is written, so a refused
  // request leaves the caller's text as it was.
  if (static_cast<std::int64_t>(charstring.size()) < nfieldwidth) stop("E-char string too small for field width");
  // At least three characters must remain beyond the decimals and the exponent: width 10 takes 7
  // decimals without an exponent width (10 > 9) but not 8 (10 <= 10).
  if (nfieldwidth <= ndecimal + nexponent + 2) stop("E-ndecimal+nexponents too big");
  const std::string_view kind = rt::trim(formattype);
  if (!(kind == "F" || kind == "E" || kind == "D" || kind == "G" || kind == "EN" || kind == "ES")) {
    stop("E-illegal formattype");
  }
  const auto field = format_as(kind, inreal, nfieldwidth, ndecimal, nexponent);
  // A value too wide for the field comes back as nfieldwidth asterisks and passes as a normal
  // result. Only a missing field or one of another length ends the run.
  if (!field || static_cast<std::int32_t>(field->size()) != nfieldwidth) {
    termination::fatal_stop(kName, errmes.view(), termination::int_write_err_id, kFormatFailed);
  }
  charstring = rt::strip(*field);
  lencharstring = static_cast<std::int32_t>(rt::len_trim1(charstring.view()));
  if (lencharstring > nfieldwidth) stop("E-charstring too long");
}

using namespace memory_report_text;

void ngmem2(std::string_view caller, bool doeq, bool pgdsim, std::int32_t tcsmvc, std::int32_t xnumig,
            std::int32_t xcsrig, std::int32_t xnumst, std::int32_t xnumss, std::int32_t numcs, std::int32_t ncsstn,
            std::int32_t xnumwr, std::int32_t numrd, std::int32_t xnumfl, std::int32_t numvc, std::int32_t nvcstn,
            std::int32_t numeq, std::int32_t neqstn, std::int32_t numcvc, std::int32_t numbvc, std::int32_t xcvcsn,
            std::int32_t xbvcsn, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
            std::int32_t, std::int32_t, std::int32_t mmdebg, const rt::farray_view<std::int32_t, 1>& debg,
            rt::text_ref errmes) {
  check_caller("NGMEM2", caller, errmes);
  const float I = bytes_of("chpi", errmes);
  // Counted in 8 bytes: the sums of large tables must not wrap.
  using i8 = std::int64_t;
  // ni counts integers. The leading i8 operand makes each addition from left to right an 8-byte
  // one, and each product widens its count first; keep that when adding a term.
  i8 ni = i8{tcsmvc} + xnumig + xcsrig + 8 * i8{xnumst} + 4 * i8{xnumss} + 16 * i8{numcs} + ncsstn + xnumwr +
          10 * i8{numrd} + 2 * i8{xnumfl};
  // nc is already in bytes, so the weights here are not scaled by the integer size.
  i8 nc = 3 * i8{xnumig} + 104 * i8{xnumst} + 96 * i8{numcs} + 4 * i8{xnumwr} + 72 * i8{numrd} + 1231 * i8{xnumfl};
  if (doeq) {
    ni += 14 * i8{numvc} + nvcstn + 4 * i8{numeq} + neqstn + 7 * i8{numcvc};
    nc += 114 * i8{numvc} + 102 * i8{numeq} + 31 * i8{numcvc};
  }
  if (pgdsim) {
    ni += i8{xcvcsn} + 3 * i8{numbvc} + xbvcsn;
    nc += 29 * i8{numbvc};
  }
  // Stored before the debug test below, so the estimate is available even when nothing is printed.
  ngmemwf::tmem2 = static_cast<float>(ni) * I + static_cast<float>(nc);

  // The size test must stand before debg(kDetails), because a shorter array has no such entry to
  // read.
  if (mmdebg < kDetails || debg.size() < kDetails || debg(kDetails) == 0) return;
  // The switch is at a decimal million while the factors are powers of two, so 1000000 bytes read
  // as 0.95 MB and 999999 as 976.56 KB.
  const bool in_mb = ngmemwf::tmem2 > 999999.0f;
  const float shown = ngmemwf::tmem2 * (in_mb ? kMB : kKB);
  say(R"(\\n Memory required for arrays whose size is \\n   determined by the Nimro file and condensation\\n  (the NGMEM2 part) in this program will be approximately )" +
      headline(shown, errmes) + (in_mb ? " MB (megabytes)." : " KB (kilobytes)."));
  if (doeq) say("  [This does NOT include memory related to MMNZ,MMNZ1.]");
  say(R"(  [Some of the associated arrays may not have been allocated memory at this\\n   point.])");
}

