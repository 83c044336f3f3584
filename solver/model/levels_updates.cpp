#include "solver/model/levels_updates.h"

#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/har/direct_access_vectors.h"
#include "solver/model/alloc_protocol.h"
#include "solver/model/ngdebg.h"

namespace {

template <class T>
void update(std::string_view rname, std::int32_t dwkun, std::int64_t dwkpos, std::int32_t kstep,
            std::int32_t nstep, std::string_view method, std::int64_t n, std::span<const T> cx, std::span<T> ux,
            bool pcshm, char udtype, rt::text_ref errmes) {
  kx_callinfo::scope ci(rname);
  if (!pcshm) {
    errmes = "E-Expect PCSHM true";
    termination::error_stop(rname, errmes.view(), termination::prog_err_id);
    return;
  }
  // The arrays must hold the elements the update walks over.
  if (n < 0 || static_cast<std::uint64_t>(n) > cx.size() || static_cast<std::uint64_t>(n) > ux.size()) {
    errmes = "E-Coefficient arrays shorter than TotalSizeCoeff";
    termination::error_stop(rname, errmes.view(), termination::prog_err_id);
    return;
  }
  const std::string_view m = rt::trim(method);
  const bool twostep = kstep >= 2 && (m == "gragg" || m == "midpt");
  const bool floored = udtype == 'p' && ngdebg::debg(11) != 0;
  const T* c = cx.data();
  T* u = ux.data();
  const T hundred = 100;
  if (!twostep) {
    if (floored) {
      for (std::int64_t i = 0; i < n; ++i) {
        const T t = c[i] + u[i];
        u[i] = t >= 0 ? t : c[i] / hundred;  // not a number counts as negative
      }
    } else {
      for (std::int64_t i = 0; i < n; ++i) u[i] = c[i] + u[i];
    }
    return;
  }
  std::vector<T> px;
  try {
    px.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    alloc_protocol::allocation_failed(rname, errmes);
  }
  if constexpr (std::is_same_v<T, float>) {
    rdvda(dwkun, dwkpos, n, true, n, px, false, 0, {}, errmes);
  } else {
    rdvda(dwkun, dwkpos, n, false, 0, {}, true, n, px, errmes);
  }
  const T* p = px.data();
  const T half = static_cast<T>(0.5);
  if (kstep <= nstep) {
    if (floored) {
      for (std::int64_t i = 0; i < n; ++i) {
        const T t = p[i] + 2 * u[i];
        u[i] = t >= 0 ? t : c[i] / hundred;
      }
    } else {
      for (std::int64_t i = 0; i < n; ++i) u[i] = p[i] + 2 * u[i];
    }
  } else if (floored) {
    for (std::int64_t i = 0; i < n; ++i) {
      const T t = (p[i] + c[i] + u[i]) * half;
      u[i] = t >= 0 ? t : c[i] / hundred;
    }
  } else {
    for (std::int64_t i = 0; i < n; ++i) u[i] = (c[i] + p[i] + u[i]) * half;
  }
}

}  // namespace

void nguda2(std::int32_t dwkun, std::int64_t dwkpos, std::int32_t kstep, std::int32_t nstep,
            std::string_view method, std::int64_t totalsizecoeff, std::span<const float> cx, std::span<float> ux,
            bool pcshm, char udtype, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGUDA2";
  update<float>(kRname, dwkun, dwkpos, kstep, nstep, method, totalsizecoeff, cx, ux, pcshm, udtype, errmes);
}

void nguda2dbl(std::int32_t dwkun, std::int64_t dwkpos, std::int32_t kstep, std::int32_t nstep,
               std::string_view method, std::int64_t totalsizecoeff, std::span<const double> cx,
               std::span<double> ux, bool pcshm, char udtype, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGUDA2DBL";
  update<double>(kRname, dwkun, dwkpos, kstep, nstep, method, totalsizecoeff, cx, ux, pcshm, udtype, errmes);
}
