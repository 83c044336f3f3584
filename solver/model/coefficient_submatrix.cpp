/*
 * Takes one submatrix description from the Auxiliary Statement file and passes it to ngcsm2
 * together with the values it refers to. The records are read in file order and their numbers
 * checked before they index a table. For a coefficient, the storage callbacks fill pointer
 * holders, the coefficient's rank picks one array from them, and that array is viewed as a flat
 * span of float, double or integer. For a constant no storage is fetched, and ngcsm2 gets
 * one-element spans with all three type flags off. The spans own nothing, so the holders have to
 * stay alive until ngcsm2 returns.
 */
#include "solver/model/coefficient_submatrix.h"

#include <array>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/steps/ngcsm2.h"
#include "solver/model/axs_splitting.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/ngcvsiz.h"
#include "solver/model/statement_record.h"
#include "solver/base/kxbas1_variables.h"

namespace {

constexpr std::string_view kCoefficientSubmatrixName = "NGCSM2W";

// A record of the statement file whose tag the run keeps in tfilpb.
struct record : statement_record {
  // The base class reads the record first, so tag() already belongs to it here. Each new record
  // overwrites tfilpb, which therefore names the last one read through this type.
  record(std::int32_t unit, std::string_view what, rt::text_ref errmes)
      : statement_record(kCoefficientSubmatrixName, unit, what, errmes) {
    kxbas1_variables::state.tfilpb = tag();
  }
};

// The values of the holder of rank `pointerdim` as one block.
template <class T, class H>
std::span<const T> block_of(const H& h, std::int32_t pointerdim) {
  // Flattens an array of whatever rank into its elements in storage order; nothing is copied.
  const auto as_span = [](const auto& v) { return std::span<const T>(v.data(), static_cast<std::size_t>(v.size())); };
  switch (pointerdim) {
    case 1: return as_span(h.template get<1>());
    case 2: return as_span(h.template get<2>());
    case 3: return as_span(h.template get<3>());
    case 4: return as_span(h.template get<4>());
    case 5: return as_span(h.template get<5>());
    case 6: return as_span(h.template get<6>());
    case 7: return as_span(h.template get<7>());
    case 8: return as_span(h.template get<8>());
    case 9: return as_span(h.template get<9>());
    case 10: return as_span(h.template get<10>());
    // Stands for rank 11: ngcsm2w stops on a larger rank before it gets here.
    default: return as_span(h.template get<11>());
  }
}

// Rank-indexed access to the members of one numeric holder.
template <class H, class... M>
struct ranks {
  // Held by reference, so this object must not outlive the holder. It is used as a temporary
  // inside one call.
  const H& h;
  std::tuple<M...> m;
  template <int R>
  const auto& get() const {
    // Ranks count from 1 and tuple positions from 0: get<2>() reads the second member pointer
    // given.
    return h.*std::get<R - 1>(m);
  }
};
// The member pointers must be listed in order of rank, since position is all that links a rank to
// its array.
template <class H, class... M>
ranks<H, M...> ranks_of(const H& h, M... m) {
  return {h, {m...}};
}

}  // namespace

void ngcsm2w(bool doeq, std::int32_t axsun, std::int32_t kstepa, bool echo1, std::int32_t ewkun, bool kzc, bool ndewk,
             bool svef, bool strhs, std::int32_t& strhnz, bool calcnewterr, std::int32_t delnewtvcno,
             rt::text_ref errmes) {
  kx_callinfo::scope ci(kCoefficientSubmatrixName);
  namespace t = nbngcom1;
  // With this flag set a mark record stands in front of the submatrix record and has to be
  // consumed first, or it would be taken for the submatrix itself.
  if (ngbas1::isngprog) {
    record mark(axsun, "mark", errmes);
    const std::string kind = mark.text(2);
    if (kind != "sf") model_stops::stop(kCoefficientSubmatrixName, errmes, "E-Expected SF", termination::prog_err_id);
  }
  record r(axsun, "submatrix", errmes);
  // The fields are taken in the order they have in the record: equation, variable, kind,
  // coefficient. The coefficient number is read for "rc" as well, where it is not used.
  const std::int32_t eqno = r.integer(), vnum = r.integer();
  const std::string sttype = r.text(2);
  const std::int32_t csno = r.integer();
  if (sttype != "cf" && sttype != "rc") {
    model_stops::stop(kCoefficientSubmatrixName, errmes, "E-Unexpected STTYPE: " + sttype, termination::prog_err_id);
  }
  // Numbers read from the file index the tables only once checked.
  if (eqno < 1 || eqno > t::numeq || eqno > t::rowbf.size()) r.damaged("the equation number " + std::to_string(eqno));
  // Both the model's count and the extents of the arrays are tested, because vnum subscripts colbf
  // and smnd in the call at the end.
  if (vnum < 1 || vnum > t::numvc || vnum > t::colbf.size() || vnum > t::smnd.size()) {
    r.damaged("the variable number " + std::to_string(vnum));
  }

  std::array<std::int32_t, 15> dimarray;
  // Positions without an argument keep extent 1, so a coefficient with no arguments counts as one
  // element.
  dimarray.fill(1);
  bool usesingle = false, usedouble = false, useint = false;
  std::int64_t sizesingle = 1, sizedouble = 1, sizeint = 1;
  // One-element spans stand in for the value types that are not used, so that ngcsm2 receives a
  // valid span for each.
  std::span<const float> single(ngbas1::tempra1.data(), 1);
  std::span<const double> dbl(ngbas1::tempda1.data(), 1);
  std::span<const std::int32_t> ints(ngbas1::tempia1.data(), 1);
  // Declared at function level and not in the branch below, because the spans may point into what
  // these holders show.
  ngbas1::tpcsvcrpointers cvrp;
  ngbas1::tpcsvcdpointers cvdp;
  ngbas1::tpcsvcipointers cvip;
  ngbas1::tpcscpointers cscp;
  if (sttype == "cf") {
    if (csno < 1 || csno > t::numcs) r.damaged("the coefficient number " + std::to_string(csno));
    ngctp(csno, cvrp, cvdp, cvip, cscp, errmes);
    std::int32_t pointerdim = 1;
    ngptrdim("cs", csno, pointerdim, errmes);
    if (pointerdim > 11) {
      model_stops::stop(kCoefficientSubmatrixName, errmes, "E-Not yet implemented for PointerDim > 11",
                        termination::prog_err_id);
    }
    // The size comes from the coefficient table, the array from storage; take compares the two
    // before ngcsm2 relies on them. A 2 x 3 coefficient has size 6 and needs an array of at least
    // 6 values.
    const std::int64_t size = t::cssize(csno);
    const auto take = [&](auto values, std::int64_t& sz, auto& to) {
      // The recorded size must lie within the array the holder shows.
      if (size < 0 || size > static_cast<std::int64_t>(values.size())) {
        model_stops::stop(kCoefficientSubmatrixName, errmes, "E-Coefficient size beyond its array",
                          termination::prog_err_id);
      }
      // The count passed on is the recorded size, while the span keeps the full length of the
      // array, which may be greater.
      sz = size;
      to = values;
    };
    using R = ngbas1::tpcsvcrpointers;
    using D = ngbas1::tpcsvcdpointers;
    using I = ngbas1::tpcsvcipointers;
    const char tp = t::cstp(csno);
    // A real coefficient is held in double or single precision according to usedoublec, so the
    // flag chooses both the holder and the span to fill.
    if (tp == 'r' && ngbas1::usedoublec) {
      usedouble = true;
      take(block_of<double>(ranks_of(cvdp, &D::pdvalues1, &D::pdvalues2, &D::pdvalues3, &D::pdvalues4, &D::pdvalues5,
                                     &D::pdvalues6, &D::pdvalues7, &D::pdvalues8, &D::pdvalues9, &D::pdvalues10,
                                     &D::pdvalues11),
                            pointerdim),
           sizedouble, dbl);
    } else if (tp == 'r') {
      usesingle = true;
      take(block_of<float>(ranks_of(cvrp, &R::prvalues1, &R::prvalues2, &R::prvalues3, &R::prvalues4, &R::prvalues5,
                                    &R::prvalues6, &R::prvalues7, &R::prvalues8, &R::prvalues9, &R::prvalues10,
                                    &R::prvalues11),
                           pointerdim),
           sizesingle, single);
    } else if (tp == 'i') {
      useint = true;
      take(block_of<std::int32_t>(ranks_of(cvip, &I::pivalues1, &I::pivalues2, &I::pivalues3, &I::pivalues4,
                                           &I::pivalues5, &I::pivalues6, &I::pivalues7, &I::pivalues8, &I::pivalues9,
                                           &I::pivalues10, &I::pivalues11),
                                  pointerdim),
           sizeint, ints);
    }
    // 15 is the length of dimarray, and the loop also stays within the columns of csdim. For a 2 x
    // 3 coefficient dimarray becomes 2, 3, 1, 1 and so on; without csdim it stays all ones.
    const std::int32_t nind = std::min(t::csnind(csno), 15);
    const std::int64_t recorded = t::csdim.allocated() ? t::csdim.extent(2) : 0;
    for (std::int32_t k = 1; k <= nind && k <= recorded; ++k) {
      dimarray[static_cast<std::size_t>(k - 1)] = t::csdim(csno, k);
    }
  }
  // ngcsm2 reads on from the same unit, so nothing may be read from axsun between the submatrix
  // record and this call.
  ngcsm2(doeq, axsun, kstepa, t::smnd(vnum), echo1, t::rowbf(eqno), t::colbf(vnum), ewkun, dimarray, usesingle,
         sizesingle, single, usedouble, sizedouble, dbl, useint, sizeint, ints, kzc, ndewk, svef, strhs, strhnz,
         calcnewterr, delnewtvcno, errmes);
}
