#include "solver/model/levels_updates.h"

#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/har/direct_access_vectors.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/base/ngdebg.h"
#include "solver/model/solution_method.h"

namespace {

// The element loops, each a function of its own. A streaming loop of a few
// instructions runs markedly slower on some processors when it straddles a
// 64-byte code line; in a function of its own the loop is the hottest block,
// so the compiler's loop alignment (see this folder's build list) applies to
// it whatever surrounds the call, and its speed no longer depends on where
// the link happens to place it. The arithmetic is that of the update rules.

// u = c + u
template <class T>
[[gnu::noinline]] void add_change(const T* c, T* u, std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i) u[i] = c[i] + u[i];
}

// u = p + 2 u
template <class T>
[[gnu::noinline]] void add_double_change(const T* p, T* u, std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i) u[i] = p[i] + 2 * u[i];
}

// u = (c + p + u) / 2
template <class T>
[[gnu::noinline]] void close_gragg(const T* c, const T* p, T* u, std::int64_t n) {
  const T half = static_cast<T>(0.5);
  for (std::int64_t i = 0; i < n; ++i) u[i] = (c[i] + p[i] + u[i]) * half;
}

// The floored forms (debug option 11, percentage change): a negative result
// (not a number counts as negative) becomes c / 100.
template <class T>
[[gnu::noinline]] void add_change_floored(const T* c, T* u, std::int64_t n) {
  const T hundred = 100;
  for (std::int64_t i = 0; i < n; ++i) {
    const T t = c[i] + u[i];
    u[i] = t >= 0 ? t : c[i] / hundred;
  }
}

template <class T>
[[gnu::noinline]] void add_double_change_floored(const T* c, const T* p, T* u, std::int64_t n) {
  const T hundred = 100;
  for (std::int64_t i = 0; i < n; ++i) {
    const T t = p[i] + 2 * u[i];
    u[i] = t >= 0 ? t : c[i] / hundred;
  }
}

template <class T>
[[gnu::noinline]] void close_gragg_floored(const T* c, const T* p, T* u, std::int64_t n) {
  const T hundred = 100;
  const T half = static_cast<T>(0.5);
  for (std::int64_t i = 0; i < n; ++i) {
    const T t = (p[i] + c[i] + u[i]) * half;
    u[i] = t >= 0 ? t : c[i] / hundred;
  }
}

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
  const bool twostep = kstep >= 2 && solution_method::two_step(method);
  const bool floored = udtype == 'p' && ngdebg::debg(11) != 0;
  const T* c = cx.data();
  T* u = ux.data();
  if (!twostep) {
    if (floored) {
      add_change_floored(c, u, n);
    } else {
      add_change(c, u, n);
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
  if (kstep <= nstep) {
    if (floored) {
      add_double_change_floored(c, p, u, n);
    } else {
      add_double_change(p, u, n);
    }
  } else if (floored) {
    close_gragg_floored(c, p, u, n);
  } else {
    close_gragg(c, p, u, n);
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
