// A small stand-in for the generated program's storage, for tests of the
// services that reach coefficient and variable arrays only through the
// storage callbacks. Each object gets its own argument sets, sized by the
// extents given, so that the model tables (and ngcvsizi8) agree with the
// arrays; ranks 0 to 7; real (single or double), integer and string.
//
//   fake_storage::model m;
//   const auto a = m.coefficient("A", 'r', {3, 2});          // real, rank 2
//   m.install();                                            // tables + callbacks
//   ngctp(a, cvrp, cvdp, cvip, cscp, errmes);               // cvrp.prvalues2 -> A
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcallbacks.h"

namespace fake_storage {

struct object {
  std::string name;
  char type = 'r';                   // 'r', 'i', 's'
  std::vector<std::int64_t> extents;  // rank = size (0 .. 7)
  std::int32_t chlen = 0;             // string length of an 's' coefficient
  bool allocated = true;
  bool updated = false;               // has an update array
  std::vector<float> r, ur;
  std::vector<double> d, ud;
  std::vector<std::int32_t> i;
  std::vector<char> c;

  std::int64_t count() const {
    std::int64_t n = 1;
    for (auto e : extents) n *= e;
    return n;
  }
};

// Points member R of a holder at `p` with the object's extents (rank 0
// counts as rank 1 of one element).
template <class T, class H>
void point(H& h, T* p, const std::vector<std::int64_t>& e) {
  auto x = [&](std::size_t k) { return k < e.size() ? e[k] : std::int64_t{1}; };
  switch (e.size() <= 1 ? 1 : e.size()) {
    case 1: h.template get<1>() = rt::farray_view<T, 1>(p, x(0)); break;
    case 2: h.template get<2>() = rt::farray_view<T, 2>(p, x(0), x(1)); break;
    case 3: h.template get<3>() = rt::farray_view<T, 3>(p, x(0), x(1), x(2)); break;
    case 4: h.template get<4>() = rt::farray_view<T, 4>(p, x(0), x(1), x(2), x(3)); break;
    case 5: h.template get<5>() = rt::farray_view<T, 5>(p, x(0), x(1), x(2), x(3), x(4)); break;
    case 6: h.template get<6>() = rt::farray_view<T, 6>(p, x(0), x(1), x(2), x(3), x(4), x(5)); break;
    default: h.template get<7>() = rt::farray_view<T, 7>(p, x(0), x(1), x(2), x(3), x(4), x(5), x(6)); break;
  }
}

// Rank-indexed access to the members of the three numeric holders.
template <class T, class H, class... M>
struct holder_ref {
  H& h;
  std::tuple<M...> members;
  template <int R>
  auto& get() {
    return h.*std::get<R - 1>(members);
  }
};
template <class H, class... M>
holder_ref<void, H, M...> members_of(H& h, M... m) {
  return {h, {m...}};
}

// Parks the four holders at the dummy targets, as the callbacks do first.
inline void park(ngbas1::tpcsvcrpointers& r, ngbas1::tpcsvcdpointers& d, ngbas1::tpcsvcipointers& i,
                 ngbas1::tpcscpointers& c, rt::text_ref errmes) {
  ngbas1::nginitspv3(r, errmes);
  ngbas1::nginitdpv3(d, errmes);
  ngbas1::nginitipv3(i, errmes);
  ngbas1::nginitcp(c, errmes);
}

class model {
 public:
  // Adds a coefficient; returns its number.
  std::int32_t coefficient(std::string name, char type, std::vector<std::int64_t> extents, std::int32_t chlen = 0,
                           bool dbl = false) {
    object o{std::move(name), type, std::move(extents), chlen};
    size(o, dbl);
    cs_.push_back(std::move(o));
    cs_dbl_.push_back(dbl);
    return static_cast<std::int32_t>(cs_.size());
  }
  std::int32_t variable(std::string name, std::vector<std::int64_t> extents, bool dbl = false) {
    object o{std::move(name), 'r', std::move(extents)};
    size(o, dbl);
    vc_.push_back(std::move(o));
    vc_dbl_.push_back(dbl);
    return static_cast<std::int32_t>(vc_.size());
  }
  object& cs(std::int32_t n) { return cs_.at(static_cast<std::size_t>(n - 1)); }
  // Calls of the storage callbacks that allocated, filled and freed.
  std::int32_t allocations = 0, fills = 0, frees = 0;
  object& vc(std::int32_t n) { return vc_.at(static_cast<std::size_t>(n - 1)); }
  // Gives coefficient n an update array (same precision rule as ngbas1::usedoubleu).
  void give_update(std::int32_t n) {
    object& o = cs(n);
    o.updated = true;
    o.ur.assign(static_cast<std::size_t>(o.count()), 0.0f);
    o.ud.assign(static_cast<std::size_t>(o.count()), 0.0);
  }

  // Fills the model tables (coefficients, variables, one set per argument)
  // and the storage callbacks.
  void install() {
    namespace t = nbngcom1;
    std::vector<std::int64_t> sets;
    for (auto& o : cs_) sets.insert(sets.end(), o.extents.begin(), o.extents.end());
    for (auto& o : vc_) sets.insert(sets.end(), o.extents.begin(), o.extents.end());
    const auto nst = static_cast<std::int32_t>(std::max<std::size_t>(sets.size(), 1));
    t::numst = t::mmnst = nst;
    t::ssz.allocate(nst);
    for (std::size_t k = 0; k < sets.size(); ++k) t::ssz(static_cast<std::int64_t>(k + 1)) = static_cast<std::int32_t>(sets[k]);
    const auto ncs = static_cast<std::int32_t>(cs_.size()), nvc = static_cast<std::int32_t>(vc_.size());
    t::numcs = t::mmncs = ncs;
    t::numvc = t::mmnvc = nvc;
    const std::int32_t cap = std::max(ncs, 1), vcap = std::max(nvc, 1);
    t::csnam.allocate(cap);
    t::cspostsim.allocate(cap);
    t::cstp.allocate(cap);
    t::csnind.allocate(cap);
    t::csstnp.allocate(cap);
    t::cschlen.allocate(cap);
    t::csstn.allocate(nst);
    t::vcnam.allocate(vcap);
    t::vcnind.allocate(vcap);
    t::vcstnp.allocate(vcap);
    t::vcstn.allocate(nst);
    std::int32_t next = 1;
    for (std::int32_t n = 1; n <= ncs; ++n) {
      const object& o = cs(n);
      t::csnam(n) = o.name;
      t::cspostsim(n) = 'n';
      t::cstp(n) = o.type;
      t::csnind(n) = static_cast<std::int32_t>(o.extents.size());
      t::csstnp(n) = next;
      t::cschlen(n) = o.chlen;
      for (std::size_t k = 0; k < o.extents.size(); ++k, ++next) t::csstn(next) = next;
    }
    std::int32_t vnext = 1;
    for (std::int32_t n = 1; n <= nvc; ++n) {
      const object& o = vc(n);
      t::vcnam(n) = o.name;
      t::vcnind(n) = static_cast<std::int32_t>(o.extents.size());
      t::vcstnp(n) = vnext;
      for (std::size_t k = 0; k < o.extents.size(); ++k, ++vnext, ++next) t::vcstn(vnext) = next;
    }
    auto& cb = ngcallbacks::callbacks;
    cb.ngctp = [this](std::int32_t n, ngbas1::tpcsvcrpointers& r, ngbas1::tpcsvcdpointers& d,
                      ngbas1::tpcsvcipointers& i, ngbas1::tpcscpointers& c, rt::text_ref errmes) {
      park(r, d, i, c, errmes);
      object& o = cs(n);
      if (!o.allocated) model_stops::stop("NGCTP", errmes, "E-Coeff not allocated", termination::prog_err_id);
      point_at(o, cs_dbl_.at(static_cast<std::size_t>(n - 1)), o.r.data(), o.d.data(), r, d, i, c);
    };
    cb.ngvtp = [this](std::int32_t n, ngbas1::tpcsvcrpointers& r, ngbas1::tpcsvcdpointers& d,
                      ngbas1::tpcsvcipointers& i, ngbas1::tpcscpointers& c, rt::text_ref errmes) {
      park(r, d, i, c, errmes);
      object& o = vc(n);
      point_at(o, ngbas1::usedoublev, o.r.data(), o.d.data(), r, d, i, c);
    };
    cb.ngutp = [this](std::int32_t n, ngbas1::tpcsvcrpointers& r, ngbas1::tpcsvcdpointers& d, rt::text_ref errmes) {
      object& o = cs(n);
      if (!o.updated) model_stops::stop("NGUTP", errmes, "E-No update array", termination::prog_err_id);
      ngbas1::tpcsvcipointers i;
      ngbas1::tpcscpointers c;
      point_at(o, ngbas1::usedoubleu, o.ur.data(), o.ud.data(), r, d, i, c);
    };
    cb.ngal1cv2 = [this](bool doalloc, bool doinit, std::int32_t n, rt::text_ref errmes) {
      object& o = cs(n);
      if (!doalloc && !o.allocated)
        model_stops::stop("NGAL1CV2", errmes, "E-Expect CSNO to be allocated", termination::prog_err_id);
      if (doalloc && !o.allocated) ++allocations;
      if (doinit) {
        // The fill rule of a new array: zeros (the values of a freed
        // array are gone).
        ++fills;
        std::fill(o.r.begin(), o.r.end(), 0.0f);
        std::fill(o.d.begin(), o.d.end(), 0.0);
        std::fill(o.i.begin(), o.i.end(), 0);
        std::fill(o.c.begin(), o.c.end(), ' ');
      }
      o.allocated = true;
      record(n);
    };
    cb.ngda1c = [this](std::int32_t n, rt::text_ref) {
      if (cs(n).allocated) ++frees;
      cs(n).allocated = false;
      record(n);
    };
    // The columns the generated program keeps for the library, where the
    // test has made them: allocated flag, recorded size and extents.
    for (std::int32_t n = 1; n <= ncs; ++n) record(n);
  }

  // After install: the set table's names ("SET1" ...), elements not known
  // by name, all sets of the passes before the simulation.
  static void describe_sets() {
    namespace t = nbngcom1;
    t::stnam.allocate(t::numst), t::stelst.allocate(t::numst), t::stadd.allocate(t::numst);
    t::stpostsim.allocate(t::numst);
    for (std::int32_t st = 1; st <= t::numst; ++st) {
      t::stnam(st) = "SET" + std::to_string(st), t::stelst(st) = 'u', t::stadd(st) = 0, t::stpostsim(st) = 'n';
    }
  }

 private:
  void record(std::int32_t n) {
    namespace t = nbngcom1;
    const object& o = cs(n);
    if (t::csisallocated.size() >= n) t::csisallocated(n) = o.allocated;
    if (o.allocated && t::cssize.size() >= n) t::cssize(n) = o.count() * (o.type == 's' ? o.chlen : 1);
    if (o.allocated && t::csdim.size() > 0 && t::csdim.extent(1) >= n) {
      for (std::size_t k = 0; k < o.extents.size() && k < 7; ++k) {
        t::csdim(n, static_cast<std::int64_t>(k + 1)) = static_cast<std::int32_t>(o.extents[k]);
      }
    }
  }
  static void size(object& o, bool dbl) {
    const auto n = static_cast<std::size_t>(o.count());
    if (o.type == 's') {
      o.c.assign(n * static_cast<std::size_t>(o.chlen), ' ');
    } else if (o.type == 'i') {
      o.i.assign(n, 0);
    } else if (dbl) {
      o.d.assign(n, 0.0);
    } else {
      o.r.assign(n, 0.0f);
    }
    // A variable's values are there in both precisions; the holder used
    // follows ngbas1::usedoublev.
    if (o.type == 'r') {
      o.r.resize(n);
      o.d.resize(n);
    }
  }
  static void point_at(object& o, bool dbl, float* rp, double* dp, ngbas1::tpcsvcrpointers& r,
                       ngbas1::tpcsvcdpointers& d, ngbas1::tpcsvcipointers& i, ngbas1::tpcscpointers& c) {
    using R = ngbas1::tpcsvcrpointers;
    using D = ngbas1::tpcsvcdpointers;
    using I = ngbas1::tpcsvcipointers;
    if (o.type == 's') {
      c.pcvalues1 = rt::farray_view<char, 1>(o.c.data(), static_cast<std::int64_t>(o.c.size()));
    } else if (o.type == 'i') {
      auto h = members_of(i, &I::pivalues1, &I::pivalues2, &I::pivalues3, &I::pivalues4, &I::pivalues5,
                          &I::pivalues6, &I::pivalues7);
      point(h, o.i.data(), o.extents);
    } else if (dbl) {
      auto h = members_of(d, &D::pdvalues1, &D::pdvalues2, &D::pdvalues3, &D::pdvalues4, &D::pdvalues5,
                          &D::pdvalues6, &D::pdvalues7);
      point(h, dp, o.extents);
    } else {
      auto h = members_of(r, &R::prvalues1, &R::prvalues2, &R::prvalues3, &R::prvalues4, &R::prvalues5,
                          &R::prvalues6, &R::prvalues7);
      point(h, rp, o.extents);
    }
  }

  std::vector<object> cs_, vc_;
  std::vector<bool> cs_dbl_, vc_dbl_;
};

}  // namespace fake_storage
