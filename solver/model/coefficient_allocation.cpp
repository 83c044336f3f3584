// The coefficients of the model as a whole.
#include "solver/model/coefficient_allocation.h"

#include <algorithm>

#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/ngcvsiz.h"

namespace t = nbngcom1;

void ngbpre(rt::text_ref /*errmes*/) {
  fvinc1::tprcm = 0;
  fvinc1::tpicm = 0;
  for (auto& e : t::csdim) e = 1;
  for (std::int32_t cs = 1; cs <= t::numcs; ++cs) {
    const std::int32_t nind = std::clamp(t::csnind(cs), 0, t::maxargs);
    for (std::int32_t i = 1; i <= nind; ++i) t::csdim(cs, i) = -1;
  }
  fvinc6::nssmp = 0;
  const std::int64_t nss = std::min<std::int64_t>(t::numss, t::ssmpst.size());
  for (std::int64_t ss = 1; ss <= nss; ++ss) t::ssmpst(ss) = 0;
}

void ngalanpc(rt::text_ref errmes) { ngalanpcv2(true, true, errmes); }

void ngalanpcv2(bool doalloc, bool doinit, rt::text_ref errmes) {
  for (std::int32_t cs = 1; cs <= t::numcs; ++cs) {
    if (t::cspostsim(cs) != 'n') continue;
    if (doalloc) {
      // The fill rule always applies to a newly allocated coefficient.
      if (!t::csisallocated(cs)) ngal1c(cs, errmes);
    } else {
      ngal1cv2(false, doinit, cs, errmes);
    }
  }
}

void ngdaac(rt::text_ref errmes) {
  for (std::int32_t cs = 1; cs <= t::numcs; ++cs) {
    if (t::csisallocated(cs)) ngda1c(cs, errmes);
  }
}

void ngcsmem(rt::text_ref /*errmes*/) {
  t::totucmem = t::totprecsmemnow = t::totpostcsmemnow = 0;
  for (std::int32_t cs = 1; cs <= t::numcs; ++cs) {
    if (t::cssize(cs) <= 0 || !t::csisallocated(cs)) continue;
    (t::cspostsim(cs) == 'y' ? t::totpostcsmemnow : t::totprecsmemnow) += ngcssizebytes(cs);
  }
  t::maxprecsmem = std::max(t::maxprecsmem, t::totprecsmemnow);
  t::maxpostcsmem = std::max(t::maxpostcsmem, t::totpostcsmemnow);
}
