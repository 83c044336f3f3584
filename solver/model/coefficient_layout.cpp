// Coefficient totals and layout of one phase before the memory set-up.
#include "solver/model/coefficient_layout.h"
#include "solver/model/model_size.h"

#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc4.h"
#include "solver/model/fvinc6.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngcvsiz.h"
#include "solver/model/psimmod2.h"

void ngapr1(bool prelim, bool& didpre, rt::text_ref errmes) {
  namespace t = nbngcom1;
  constexpr std::string_view kApr1 = "NGAPR1";
  kx_callinfo::scope ci(kApr1);
  const std::int32_t maxint = model_size_maxint(kApr1, errmes);
  didpre = true;
  std::int64_t reals = 0, ints = 0, chars = 0;
  for (std::int32_t cs = 1; cs <= t::numcs; ++cs) {
    if (t::cspostsim(cs) != (prelim ? 'n' : 'y')) continue;
    const std::int32_t nind = t::csnind(cs);
    if (nind < 0 || nind > t::maxargs) model_stops::stop(kApr1, errmes, "E-Too many arguments", termination::prog_err_id);
    for (std::int32_t i = 1; i <= nind; ++i) {
      const std::int64_t at = static_cast<std::int64_t>(t::csstnp(cs)) + i - 1;
      if (at < 1 || at > t::csstn.size() || t::csstn(at) < 1 || t::csstn(at) > t::ssz.size()) {
        model_stops::stop(kApr1, errmes, "E-Argument set out of range", termination::prog_err_id);
      }
      t::csdim(cs, i) = t::ssz(t::csstn(at));
    }
    std::int64_t size = 0;
    ngcvsizi8("cs", cs, size, errmes);
    switch (t::cstp(cs)) {
      case 'r': reals += size; break;
      case 'i': ints += size; break;
      case 's':
        // The position is a 4-byte column: the store must stay addressable.
        if (chars + 1 > maxint) {
          model_stops::stop(kApr1, errmes, "E-Too many characters in string coefficients", termination::user_err_id);
        }
        t::cschwkst(cs) = static_cast<std::int32_t>(chars + 1);
        chars += size;
        break;
      default:
        model_stops::stop(kApr1, errmes, "E-Unexpected CSTP: " + std::string(1, t::cstp(cs)), termination::prog_err_id);
    }
  }
  // The 4-byte totals hold the counts only up to the largest 4-byte integer.
  if (ints > maxint || (!prelim && reals > maxint)) {
    model_stops::stop(kApr1, errmes, "E-Too many coefficient elements", termination::user_err_id);
  }
  if (prelim) {
    fvinc1::tprcm = reals;
    fvinc4::tprcmdouble = static_cast<double>(reals);
    fvinc1::tpicm = static_cast<std::int32_t>(ints);
    fvinc4::tpicmdouble = static_cast<double>(ints);
    fvinc4::tpchcsmem = chars;
  } else {
    psimmod2::tprcmps = static_cast<std::int32_t>(reals);
    psimmod2::tprcmpsdouble = static_cast<double>(reals);
    psimmod2::tpicmps = static_cast<std::int32_t>(ints);
    psimmod2::tpicmpsdouble = static_cast<double>(ints);
    psimmod2::tpchcsmemps = chars;
  }

  t::ssmpst(static_cast<std::int64_t>(t::numss) + 1) = fvinc6::nssmp + 1;

  if (prelim) {
    if (t::mfvaluesarray.empty()) {
      termination::fatal_stop(kApr1, errmes.view(), termination::dealloc_err_id, 1);
    }
    t::mfvaluesarray.deallocate();
  } else if (!psimmod1::postsimpass1) {
    return;
  }
  std::int64_t needed = 0;
  for (std::int32_t ig = 1; ig <= t::numig; ++ig) {
    if (!(t::igtp(ig) == "mf")) continue;
    if (prelim && t::igpostsim(ig) != 'n') continue;
    const std::int32_t mf = t::igtbn(ig);
    if (mf < 1 || mf > t::nummf) model_stops::stop(kApr1, errmes, "E-Unexpected IGTBN", termination::prog_err_id);
    if (t::mfneededforngorfv(mf) != 't') continue;
    const std::int32_t domain = t::mfdomain(mf);
    if (domain < 1 || domain > t::ssz.size()) {
      model_stops::stop(kApr1, errmes, "E-Argument set out of range", termination::prog_err_id);
    }
    needed += t::ssz(domain);
  }
  if (t::haveconvertediinstosums) needed = 1;
  if (needed > maxint) model_stops::stop(kApr1, errmes, "E-Too many membership function values", termination::user_err_id);
  if (prelim) {
    t::ngallmfval("p", static_cast<std::int32_t>(needed), errmes);
    t::topmfvaluesarray = 0;
    for (auto& v : t::mfvaluesarray) v = -1;
    for (auto& v : t::mfskippos) v = -1;
    t::mfalldonefstpas = t::nummf == 0;
  } else {
    t::ngallmfval("d", static_cast<std::int32_t>(needed), errmes);
  }
}
