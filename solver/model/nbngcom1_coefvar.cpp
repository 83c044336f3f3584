// Allocators and lookups of the variable and coefficient tables.
#include "solver/model/nbngcom1_coefvar.h"

#include <limits>
#include <string>

#include "solver/base/termination.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1_columns.h"
#include "solver/model/ngcvsiz.h"

namespace nbngcom1 {

namespace c = columns;
namespace ap = alloc_protocol;

namespace {

// Every variable column that nbngalvc does not make, brought to the new
// capacity after it ran (they keep what fits: a table's columns always have
// the same extent).
void vc_followers(std::string_view routine, rt::text_ref errmes) {
  const std::int64_t n = mmnvc;
  c::follow(routine, ncp, n, 0, errmes);
  c::follow(routine, vcwkst, n, 0, errmes, 1);
  c::follow(routine, colbf, n, 0, errmes);
  c::follow(routine, c::wide(vcdim, maxargs), n, 0, errmes);
  c::follow(routine, c::wide(vcmult, maxargs), n, std::int64_t{0}, errmes);
  c::follow(routine, vcpgch, n, ' ', errmes);
  c::follow(routine, smnd, n, ' ', errmes);
  c::follow(routine, vcbseq, n, 0, errmes);
  c::follow(routine, vclsbn, n, 0, errmes);
  c::follow(routine, vcbsor, n, 0, errmes);
  c::follow(routine, vcsm, n, false, errmes);
}

// The marks allcs gives a coefficient, for entries from..to.
void mark_new_coefficients(std::int64_t from, std::int64_t to) {
  c::fill_range(csisallocated, from, to, false);
  c::fill_range(cssize, from, to, std::int64_t{-1});
  c::fill_range(cschwkst, from, to, 0);
  c::fill_range(csucisallocated, from, to, false);
}

// Every coefficient column that nbngalcs does not make, brought to the new
// capacity. On "d" entries 1 to `kept` keep their values, the rest get the
// marks of a new coefficient; on "dnc" nothing is kept.
void cs_followers(std::string_view routine, std::int64_t kept, rt::text_ref errmes) {
  const std::int64_t n = mmncs;
  if (kept == 0) {
    c::renew_all(routine, n, errmes, cschwkst, c::wide(csdim, maxargs), dwkpos, c::wide(csmult, maxargs), cssmch,
                 cscalc, csnud, csrangecheckedthisstep, fvsinglevectargetarr, fvdoublevectargetarr,
                 fvintvectargetarr, fvcharvectargetarr, csisallocated, cssize, fvucsinglevectargetarr,
                 fvucdoublevectargetarr, csucisallocated, cslsbn, cslmdn, cssm);
  }
  c::follow(routine, cschwkst, n, 0, errmes);
  c::follow(routine, c::wide(csdim, maxargs), n, 0, errmes);
  c::follow(routine, dwkpos, n, std::int64_t{0}, errmes);
  c::follow(routine, c::wide(csmult, maxargs), n, std::int64_t{0}, errmes);
  for (auto* a : {&cssmch, &cscalc, &csnud, &csrangecheckedthisstep}) c::follow(routine, *a, n, ' ', errmes);
  c::follow(routine, fvsinglevectargetarr, n, {}, errmes);
  c::follow(routine, fvdoublevectargetarr, n, {}, errmes);
  c::follow(routine, fvintvectargetarr, n, {}, errmes);
  c::follow(routine, fvcharvectargetarr, n, {}, errmes);
  c::follow(routine, csisallocated, n, false, errmes);
  c::follow(routine, cssize, n, std::int64_t{-1}, errmes);
  c::follow(routine, fvucsinglevectargetarr, n, {}, errmes);
  c::follow(routine, fvucdoublevectargetarr, n, {}, errmes);
  c::follow(routine, csucisallocated, n, false, errmes);
  c::follow(routine, cslsbn, n, 0, errmes);
  c::follow(routine, cslmdn, n, 0, errmes);
  c::follow(routine, cssm, n, false, errmes);
  mark_new_coefficients(kept + 1, n);
}

// Position from the element positions and the steps of the second and
// later arguments, in 8-byte arithmetic.
std::int64_t position(std::int32_t nind, const rt::farray_view<std::int32_t, 1>& argarray,
                      const rt::farray<std::int64_t, 2>& mult, std::int32_t no) {
  if (nind <= 0) return 1;
  std::int64_t pos = argarray(1);
  for (std::int32_t k = 2; k <= nind; ++k) pos += (static_cast<std::int64_t>(argarray(k)) - 1) * mult(no, k);
  return pos;
}

}  // namespace

void nbngalvc(std::string_view action, std::int32_t desval, rt::text_ref errmes) {
  constexpr std::string_view r = "NBNGALVC";
  const bool d = ap::parse_action(action) == ap::action::d;
  if (d) {
    c::drop_all(r, errmes, vcnam, vcnind, vctp, vcstnp, vcstat, vclb, ncsmvc, vclev, vclevc, vcvpqtype, vchasios);
  }
  mmnvc = desval;
  c::make_all(r, mmnvc, errmes, vcnam, c::plus(vcnind, 1), vctp, vcstnp, vcstat, vclb, ncsmvc, vclev, vclevc,
              vcvpqtype, vchasios);
  if (d) vc_followers(r, errmes);
}

void allvc(std::int32_t n1, rt::text_ref errmes) {
  nbngalvc("p", n1, errmes);
  c::make_all("ALLVC ", mmnvc, errmes, ncp, c::plus(vcwkst, 1), colbf, c::wide(vcdim, maxargs),
              c::wide(vcmult, maxargs), vcpgch, smnd, vcbseq, vclsbn, vcbsor, vcsm);
}

void nbalvc(std::string_view action, std::int32_t desval, rt::text_ref errmes) {
  constexpr std::string_view r = "NBALVC";
  nbngalvc(action, desval, errmes);
  const bool d = ap::parse_action(action) == ap::action::d;
  if (d) c::drop_all(r, errmes, vclsbn, vcbseq, vcbsor, vcsm);
  c::make_all(r, mmnvc, errmes, vclsbn, vcbseq, vcbsor, vcsm);
}

void nbngalcs(std::string_view action, std::int32_t desval, rt::text_ref errmes) {
  constexpr std::string_view r = "NBNGALCS";
  const ap::action act = ap::parse_action(action);
  const std::int32_t old = mmncs;
  // No fall-back size: a second attempt at the same size fails as the first.
  ap::keeping_resize(r, action, desval, desval, mmncs, errmes, csnam, csnind, csstnp, cschlen, cslb, cstp, csiufm,
                     csmpdm, csmpcd, csmptp, cspostsim, csas, csvrp, csdif, csow, csvpqtype);
  if (act != ap::action::p) cs_followers(r, act == ap::action::d ? std::min(old, mmncs) : 0, errmes);
}

void allcs(std::int32_t n1, rt::text_ref errmes) {
  nbngalcs("p", n1, errmes);
  c::make_all("ALLCS ", mmncs, errmes, cschwkst, c::wide(csdim, maxargs), dwkpos, c::wide(csmult, maxargs), cssmch,
              cscalc, csnud, csrangecheckedthisstep, fvsinglevectargetarr, fvdoublevectargetarr, fvintvectargetarr,
              fvcharvectargetarr, csisallocated, cssize, fvucsinglevectargetarr, fvucdoublevectargetarr,
              csucisallocated, cslsbn, cslmdn, cssm);
  mark_new_coefficients(1, mmncs);
}

void nbalcs(std::string_view action, std::int32_t desval, std::int32_t, rt::text_ref errmes) {
  constexpr std::string_view r = "NBALCS";
  const ap::action act = ap::parse_action(action);
  // A resize of columns that were never made is the freeing error.
  if ((act == ap::action::d || act == ap::action::dnc) && !cslsbn.allocated()) ap::deallocation_failed(r, errmes);
  nbngalcs(action, desval, errmes);
  // On "d" and "dnc" nbngalcs has brought them to the new capacity already.
  if (act == ap::action::p) c::make_all(r, mmncs, errmes, cslsbn, cslmdn, cssm);
  csow.fill(false);
}

void vcarrpos(std::int32_t thisvcno, const rt::farray_view<std::int32_t, 1>& argarray, std::int64_t& arrposition,
              rt::text_ref) {
  arrposition = position(vcnind(thisvcno), argarray, vcmult, thisvcno);
}

void csarrpos(std::int32_t thiscsno, const rt::farray_view<std::int32_t, 1>& argarray, std::int64_t& arrposition,
              rt::text_ref) {
  arrposition = position(csnind(thiscsno), argarray, csmult, thiscsno);
}

void setupvcwkst(rt::text_ref errmes) {
  // Kept in 8 bytes so that a model too big for the 4-byte starts is refused
  // rather than given starts that wrapped around.
  std::int64_t curtop = 0;
  const auto place = [&](std::int64_t v, std::int64_t start) {
    if (start > std::numeric_limits<std::int32_t>::max()) {
      model_stops::stop("SETUPVCWKST", errmes,
                        "E-Variables too large for the results array, variable " + std::to_string(v),
                        termination::user_err_id);
    }
    vcwkst(v) = static_cast<std::int32_t>(start);
  };
  for (std::int32_t v = 1; v <= numvc; ++v) {
    const char s = vcstat(v);
    if (s == 'b' || s == 'c' || s == 'B') {
      std::int64_t size = 0;
      ngcvsizi8("vc", v, size, errmes);
      place(v, curtop + 1);
      curtop += size;
    } else {
      vcwkst(v) = 0;
    }
  }
  place(static_cast<std::int64_t>(numvc) + 1, curtop + 1);
}

void reset_coefvar() {
  numvc = mmnvc = numcs = mmncs = 0;
  for (auto* a : {&vcnind, &vcstnp, &ncsmvc, &vclev, &ncp, &vcwkst, &colbf, &vcbseq, &vclsbn, &vcbsor, &vcstn,
                  &csnind, &csstnp, &cschlen, &csmpdm, &csmpcd, &csvrp, &csdif, &cschwkst, &cslsbn, &cslmdn, &csstn}) {
    a->deallocate();
  }
  for (auto* a : {&vctp, &vcstat, &vcvpqtype, &vchasios, &vcpgch, &smnd, &cstp, &csiufm, &cspostsim, &csas,
                  &csvpqtype, &cssmch, &cscalc, &csnud, &csrangecheckedthisstep}) {
    a->deallocate();
  }
  for (auto* a : {&vcsm, &csow, &csisallocated, &csucisallocated, &cssm}) a->deallocate();
  for (auto* a : {&dwkpos, &cssize}) a->deallocate();
  vcnam.deallocate();
  vclb.deallocate();
  cslb.deallocate();
  vclevc.deallocate();
  csnam.deallocate();
  csmptp.deallocate();
  vcdim.deallocate();
  csdim.deallocate();
  vcmult.deallocate();
  csmult.deallocate();
  fvsinglevectargetarr.deallocate();
  fvdoublevectargetarr.deallocate();
  fvintvectargetarr.deallocate();
  fvcharvectargetarr.deallocate();
  fvucsinglevectargetarr.deallocate();
  fvucdoublevectargetarr.deallocate();
}

}  // namespace nbngcom1
