// The generated program's storage callbacks answered from the library's own
// typed value store: coefficients live in the store's vectors (made and
// freed by nbngcom1::all1fvvec), string coefficients in the character
// memory at their cschwkst, update arrays in the update store, variables in
// vectors kept here. The holders are parked at the dummy targets and the
// one of the object's type is pointed at its values with the extents of its
// argument sets, as the generated callbacks do. For tests of the routines
// that reach values through ngctp, ngal1c and ngvtp over model tables that
// a fixture (or the test) has filled; `coefficients` makes a small
// coefficient table for such tests.
//
//   typed_storage::coefficients({{"V", 'r', {1, 2}}, {"N", 'i', {}}}, errmes);
//   typed_storage::storage s;
//   s.install();                       // after the tables exist
//   ngal1c(csno, errmes);              // makes the vector, csisallocated true
//   ngctp(csno, cvrp, cvdp, cvip, cscp, errmes);
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/model/fvinc4.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbngcom1_typed_store.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/ngcvsiz.h"
#include "solver/model/psimmod2.h"
#include "solver/model/testsupport/fake_storage.h"

namespace typed_storage {

// The extents of an object's stored array: its argument sets' sizes, rank 1
// for none or one argument (and for string coefficients: the caller sees
// one run of characters).
inline std::vector<std::int64_t> extents(const rt::farray<std::int32_t, 1>& pool, std::int32_t start,
                                         std::int32_t nind) {
  std::vector<std::int64_t> e;
  for (std::int32_t k = 1; k <= std::min(nind, 7); ++k) e.push_back(nbngcom1::ssz(pool(start + k - 1)));
  return e;
}

// One coefficient of a test model: name, value type ("r", "i", "s"),
// argument sets, string length.
struct coefficient {
  std::string name;
  char type = 'r';
  std::vector<std::int32_t> sets;
  std::int32_t chlen = 0;
};

// Makes the coefficient table (allcs) with `list`, their argument sets laid
// end to end in csstn; not post-simulation, no update statements, none
// allocated.
inline void coefficients(const std::vector<coefficient>& list, rt::text_ref errmes) {
  namespace t = nbngcom1;
  const auto n = static_cast<std::int32_t>(list.size());
  t::allcs(n, errmes);
  t::numcs = n;
  std::vector<std::int32_t> pool;
  for (const auto& c : list) pool.insert(pool.end(), c.sets.begin(), c.sets.end());
  t::csstn.allocate(std::max<std::int64_t>(static_cast<std::int64_t>(pool.size()), 1));
  for (std::size_t k = 0; k < pool.size(); ++k) t::csstn(static_cast<std::int64_t>(k + 1)) = pool[k];
  std::int32_t next = 1;
  for (std::int32_t c = 1; c <= n; ++c) {
    const coefficient& x = list[static_cast<std::size_t>(c - 1)];
    t::csnam(c) = x.name, t::cstp(c) = x.type, t::csnind(c) = static_cast<std::int32_t>(x.sets.size());
    t::csstnp(c) = next, t::cschlen(c) = x.chlen, t::cspostsim(c) = 'n', t::csiufm(c) = 'n';
    next += static_cast<std::int32_t>(x.sets.size());
  }
}

class storage {
 public:
  void install() {
    namespace t = nbngcom1;
    auto& cb = ngcallbacks::callbacks;
    cb.ngal1cv2 = [](bool doalloc, bool doinit, std::int32_t c, rt::text_ref errmes) {
      if (!doalloc && !t::csisallocated(c))
        model_stops::stop("NGAL1CV2", errmes, "E-Expect CSNO to be allocated", termination::prog_err_id);
      if (doalloc && t::csisallocated(c)) return;
      t::all1fvvec("p", doalloc, doinit, c, errmes);
      if (t::cstp(c) == 's' && doalloc) {
        // String values stay in the character memory laid out at start-up.
        std::int64_t n = 0;
        ngcvsizi8("cs", c, n, errmes);
        t::csisallocated(c) = true;
        t::cssize(c) = n;
      }
    };
    cb.ngda1c = [](std::int32_t c, rt::text_ref errmes) {
      if (!t::csisallocated(c)) return;
      if (t::cstp(c) == 's') {
        t::csisallocated(c) = false;
        return;
      }
      t::all1fvvec("d", false, false, c, errmes);
    };
    cb.ngctp = [](std::int32_t c, ngbas1::tpcsvcrpointers& r, ngbas1::tpcsvcdpointers& d,
                  ngbas1::tpcsvcipointers& i, ngbas1::tpcscpointers& ch, rt::text_ref errmes) {
      fake_storage::park(r, d, i, ch, errmes);
      if (!t::csisallocated(c)) {
        kx_output::kx_to_out_3('t', 0, R"(\\n %% Coeff number )", m_str::str_from_int(c),
                               " \"" + std::string(t::csnam(c).trimmed()) +
                                   R"(" is not allocated yet are about to use it.\\n)");
        model_stops::stop("NGCTP", errmes, "E-Coeff not allocated", termination::prog_err_id);
      }
      const auto e = extents(t::csstn, t::csstnp(c), t::csnind(c));
      switch (t::cstp(c)) {
        case 's': {
          auto& mem = t::cspostsim(c) == 'n' ? fvinc4::chcsmem : psimmod2::chcsmemps;
          const std::int64_t k = t::cschwkst(c);
          ch.pcvalues1 = rt::farray_view<char, 1>(&mem(k), mem.size() - k + 1);
          break;
        }
        case 'i':
          point_i(i, t::fvintvectargetarr(c).vec.data(), e);
          break;
        default:
          if (ngbas1::usedoublec)
            point_d(d, t::fvdoublevectargetarr(c).vec.data(), e);
          else
            point_r(r, t::fvsinglevectargetarr(c).vec.data(), e);
      }
    };
    cb.ngutp = [](std::int32_t c, ngbas1::tpcsvcrpointers& r, ngbas1::tpcsvcdpointers& d, rt::text_ref errmes) {
      ngbas1::nginitspv3(r, errmes);
      ngbas1::nginitdpv3(d, errmes);
      if (!t::csucisallocated(c)) model_stops::stop("NGUTP", errmes, "E-No update array", termination::prog_err_id);
      const auto e = extents(t::csstn, t::csstnp(c), t::csnind(c));
      if (ngbas1::usedoubleu)
        point_d(d, t::fvucdoublevectargetarr(c).vec.data(), e);
      else
        point_r(r, t::fvucsinglevectargetarr(c).vec.data(), e);
    };
    cb.ngvtp = [this](std::int32_t v, ngbas1::tpcsvcrpointers& r, ngbas1::tpcsvcdpointers& d,
                      ngbas1::tpcsvcipointers& i, ngbas1::tpcscpointers& ch, rt::text_ref errmes) {
      fake_storage::park(r, d, i, ch, errmes);
      variable& x = variable_values(v, errmes);
      const auto e = extents(t::vcstn, t::vcstnp(v), t::vcnind(v));
      if (ngbas1::usedoublev)
        point_d(d, x.d.data(), e);
      else
        point_r(r, x.r.data(), e);
    };
  }

  // Variable v's values (both precisions), made on first use with the size
  // of its argument sets.
  struct variable {
    std::vector<float> r;
    std::vector<double> d;
  };
  variable& variable_values(std::int32_t v, rt::text_ref errmes) {
    if (vc_.size() < static_cast<std::size_t>(v)) vc_.resize(static_cast<std::size_t>(v));
    variable& x = vc_[static_cast<std::size_t>(v - 1)];
    std::int64_t n = 0;
    ngcvsizi8("vc", v, n, errmes);
    x.r.resize(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)));
    x.d.resize(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)));
    return x;
  }

 private:
  static void point_r(ngbas1::tpcsvcrpointers& h, float* p, const std::vector<std::int64_t>& e) {
    using R = ngbas1::tpcsvcrpointers;
    auto m = fake_storage::members_of(h, &R::prvalues1, &R::prvalues2, &R::prvalues3, &R::prvalues4, &R::prvalues5,
                                      &R::prvalues6, &R::prvalues7);
    fake_storage::point(m, p, e);
  }
  static void point_d(ngbas1::tpcsvcdpointers& h, double* p, const std::vector<std::int64_t>& e) {
    using D = ngbas1::tpcsvcdpointers;
    auto m = fake_storage::members_of(h, &D::pdvalues1, &D::pdvalues2, &D::pdvalues3, &D::pdvalues4, &D::pdvalues5,
                                      &D::pdvalues6, &D::pdvalues7);
    fake_storage::point(m, p, e);
  }
  static void point_i(ngbas1::tpcsvcipointers& h, std::int32_t* p, const std::vector<std::int64_t>& e) {
    using I = ngbas1::tpcsvcipointers;
    auto m = fake_storage::members_of(h, &I::pivalues1, &I::pivalues2, &I::pivalues3, &I::pivalues4, &I::pivalues5,
                                      &I::pivalues6, &I::pivalues7);
    fake_storage::point(m, p, e);
  }

  std::vector<variable> vc_;
};

}  // namespace typed_storage
